#pragma once

#include "engine/core/Component.h"

namespace engine {
class Collider;
}

namespace game {

// A level volume that runs its action once, when the player's body walks in. Other bodies pass
// unnoticed; a volume whose condition (IsWorks) does not hold yet stays armed for a later entry.
class AbstractActionTrigger : public engine::Component {
public:
    // True until the volume fires; spent volumes stay in the scene.
    bool IsArmed() const { return isActive; }

protected:
    virtual void InvokeAction(engine::Collider& other) = 0;
    virtual bool IsWorks() { return true; }

    void OnTriggerEntered(engine::Collider& other) final;

private:
    bool isActive = true;
};

}  // namespace game
