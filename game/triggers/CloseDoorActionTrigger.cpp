/*
 * Shuts its door on the player's first entry. The base class disarms before calling InvokeAction,
 * so a missing door is logged once and not retried.
 */
#include "game/triggers/CloseDoorActionTrigger.h"

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "game/doors/SingleDoor.h"

namespace game {

void CloseDoorActionTrigger::InvokeAction(engine::Collider& /*other*/) {
    SingleDoor* door = DoorToClose.Get();
    if (door == nullptr) {
        engine::Log::Error("Null here: CloseDoorActionTrigger '" + Object().Name() + "' has no DoorToClose");
        return;
    }
    door->FastClose();
}

}  // namespace game
