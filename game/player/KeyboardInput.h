#pragma once

#include "game/player/MovementInput.h"

namespace game {

// Desktop controls: the "Horizontal" and "Vertical" axes walk, E and Q turn, R and T look.
class KeyboardInput : public MovementInput {
public:
    bool IsSupported() const override;
    void GetInput() override;

private:
    void MovementCalculating();
    void RotationCalculating();
};

}  // namespace game
