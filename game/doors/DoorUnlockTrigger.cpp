/*
 * Answers the first collider on the Player layer by unlocking the listed doors, then running the
 * level calls, then removing the listed objects and finally its own.
 */
#include "game/doors/DoorUnlockTrigger.h"

#include "engine/core/SceneManager.h"
#include "engine/data/Layers.h"
#include "engine/physics/Collider.h"
#include "game/doors/BaseDoor.h"

namespace game {

namespace {

constexpr float SELF_DESTROY_DELAY = 0.5f;

}  // namespace

void DoorUnlockTrigger::OnTriggerEntered(engine::Collider& other) {
    if (fired || other.Object().Layer() != engine::Layers::NameToLayer("Player")) return;
    // Set before the calls below, so an entry that arrives while they run is already refused.
    fired = true;
    for (const engine::Ref<BaseDoor>& door : doorsToUnlock) {
        // This lifts the lock and no more: the door is not asked to open.
        if (BaseDoor* target = door.Get()) target->IsLocked = false;
    }
    OnUnlock.Invoke();
    for (const engine::Ref<engine::SceneObject>& object : objectsToDestroy) {
        if (engine::SceneObject* target = object.Get()) engine::SceneManager::Destroy(target);
    }
    engine::SceneManager::Destroy(&Object(), SELF_DESTROY_DELAY);
}

}  // namespace game
