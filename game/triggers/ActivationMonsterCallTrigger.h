#pragma once

#include <vector>

#include "engine/core/Ref.h"
#include "game/triggers/AbstractActionTrigger.h"

namespace engine {
class SceneObject;
}

namespace game {

class MonsterCallTrigger;

// Keeps the monster call volumes under its container switched off until the player walks
// through this volume, then switches them on.
class ActivationMonsterCallTrigger : public AbstractActionTrigger {
public:
    engine::Ref<engine::SceneObject> triggersContainer;
    // The call volumes on the container and its active descendants, collected when created.
    std::vector<engine::Ref<MonsterCallTrigger>> triggers;

protected:
    void OnCreated() override;
    void OnFirstFrame() override;
    void InvokeAction(engine::Collider& other) override;

private:
    void Initialize();
    void SetIsTriggerInteractable(bool canInteract);
};

}  // namespace game
