#pragma once

#include "game/player/MovementInput.h"

namespace game {

// Desktop controls: the "Horizontal" and "Vertical" axes walk, the turn and look keys of the
// bindings (E and Q, R and T unless the player chose others) turn and tilt.
class KeyboardInput : public MovementInput {
public:
    bool IsSupported() const override;
    void GetInput() override;

private:
    void MovementCalculating();
    void RotationCalculating();
};

}  // namespace game
