/*
 * Collects the call volumes under the container on creation, switches them off on the first frame
 * and back on when the player's entry reaches InvokeAction.
 */
#include "game/triggers/ActivationMonsterCallTrigger.h"

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "game/triggers/MonsterCallTrigger.h"

namespace game {

void ActivationMonsterCallTrigger::OnCreated() { Initialize(); }

void ActivationMonsterCallTrigger::Initialize() {
    engine::SceneObject* container = triggersContainer.Get();
    if (container == nullptr) {
        engine::Log::Error("Null here");
        return;
    }
    for (MonsterCallTrigger* found : container->GetComponentsInChildren<MonsterCallTrigger>())
        triggers.emplace_back(found);
}

// Must not move into OnCreated: each call volume sets canInteract to true in its own OnCreated,
// which could then undo the switching off.
void ActivationMonsterCallTrigger::OnFirstFrame() { SetIsTriggerInteractable(false); }

void ActivationMonsterCallTrigger::InvokeAction(engine::Collider& /*other*/) {
    // The base class disarms this volume before calling here, so returning early still spends it.
    if (!triggersContainer) {
        engine::Log::Info("Null here");
        return;
    }
    SetIsTriggerInteractable(true);
}

void ActivationMonsterCallTrigger::SetIsTriggerInteractable(bool canInteract) {
    if (triggers.empty()) {
        engine::Log::Error("Array is null");
        return;
    }
    for (const engine::Ref<MonsterCallTrigger>& trigger : triggers) {
        if (MonsterCallTrigger* volume = trigger.Get()) volume->canInteract = canInteract;
    }
}

}  // namespace game
