#pragma once

#include <cstdint>

#include "engine/core/Ref.h"

namespace engine {
class Button;
}

namespace game {

class CombinationController;

// One ring of the padlock: a click (or tap) of its button turns it a digit on and tells the
// controller above it which digit it now shows.
class CombiLockScript : public engine::Component {
public:
    static constexpr float DEGREES_PER_DIGIT = 40.0f;

    engine::Ref<engine::Button> buttonToRotate;
    // Every ring starts at digit 1, where the controller's rows start too.
    std::int32_t combiNumber = 1;
    // After this digit comes 1: nine 40-degree steps make a full turn.
    std::int32_t combiLimit = 9;
    // Which row of the controller this ring drives; the first one set wins.
    bool row1 = false;
    bool row2 = false;
    bool row3 = false;
    bool row4 = false;

protected:
    void OnCreated() override;
    void OnDestroyed() override;

private:
    void Touch();
    void Rotate();

    engine::Ref<CombinationController> combinationController;
};

}  // namespace game
