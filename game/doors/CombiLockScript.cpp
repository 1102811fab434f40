/*
 * Turns one padlock ring per click and passes its new digit to the controller found among its
 * parents. Touch checks that controller first, because Rotate uses it unchecked.
 */
#include "game/doors/CombiLockScript.h"

#include "engine/core/Log.h"
#include "engine/ui/Button.h"
#include "game/doors/CombinationController.h"

namespace game {

void CombiLockScript::OnCreated() {
    combinationController = Object().GetComponentInParent<CombinationController>();
    if (engine::Button* button = buttonToRotate.Get()) {
        button->onClick.AddListener(this, &CombiLockScript::Touch);
    } else {
        engine::Log::Error("Null here: the padlock ring '" + Object().Name() + "' has no buttonToRotate");
    }
}

void CombiLockScript::OnDestroyed() {
    // The button may already be gone when the ring is destroyed, hence the test.
    if (engine::Button* button = buttonToRotate.Get()) button->onClick.RemoveListener(this, &CombiLockScript::Touch);
}

void CombiLockScript::Touch() {
    CombinationController* controller = combinationController.Get();
    if (controller == nullptr) {
        engine::Log::Error("Null here: the padlock ring '" + Object().Name() +
                           "' has no CombinationController above it");
        return;
    }
    GetTransform().Rotate(engine::Vector3{0.0f, 0.0f, DEGREES_PER_DIGIT});
    controller->SpinSound();
    Rotate();
}

void CombiLockScript::Rotate() {
    // With a limit of 9, 8 becomes 9 and 9 becomes 1; a number above the limit also returns to 1.
    combiNumber = combiNumber >= combiLimit ? 1 : combiNumber + 1;
    CombinationController& controller = *combinationController;
    // A ring with no row set still turns and counts, but reports nothing.
    if (row1) {
        controller.combinationRow1 = combiNumber;
    } else if (row2) {
        controller.combinationRow2 = combiNumber;
    } else if (row3) {
        controller.combinationRow3 = combiNumber;
    } else if (row4) {
        controller.combinationRow4 = combiNumber;
    }
}

}  // namespace game
