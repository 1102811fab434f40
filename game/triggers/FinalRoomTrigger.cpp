/*
 * Splits the entry in two: the event goes out during the physics callback, while the door waits in
 * a sequence for CLOSE_DOOR_DELAY.
 */
#include "game/triggers/FinalRoomTrigger.h"

#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"
#include "engine/data/Layers.h"
#include "engine/physics/Collider.h"
#include "game/core/EventManager.h"
#include "game/doors/SingleDoor.h"

namespace game {

void FinalRoomTrigger::OnTriggerEntered(engine::Collider& other) {
    if (entered || other.Object().Layer() != engine::Layers::NameToLayer("Player")) return;
    entered = true;
    StartSequence("WaitBeforeCloseDoor", WaitBeforeCloseDoor());
    EventManager::RaisePlayerEnteredFinalRoom();
}

engine::Sequence FinalRoomTrigger::WaitBeforeCloseDoor() {
    co_await engine::Seconds(CLOSE_DOOR_DELAY);
    if (SingleDoor* door = FinalDoor.Get()) {
        door->FastClose();
        door->isInteractable = false;
    } else {
        engine::Log::Error("Null here: FinalRoomTrigger '" + Object().Name() + "' has no FinalDoor");
    }
    // Comes last and runs on both branches, so a missing door is logged and the volume still goes.
    engine::SceneManager::Destroy(&Object());
}

}  // namespace game
