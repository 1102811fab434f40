/*
 * Handles the entry in one step: for the player the door is closed and made non-interactable, and
 * then the volume is destroyed.
 */
#include "game/triggers/FinalRoomCorridorTrigger.h"

#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"
#include "engine/data/Layers.h"
#include "engine/physics/Collider.h"
#include "game/doors/BaseDoor.h"

namespace game {

void FinalRoomCorridorTrigger::OnTriggerEntered(engine::Collider& other) {
    if (other.Object().Layer() == engine::Layers::NameToLayer("Player")) {
        if (BaseDoor* door = doorToCorridor.Get()) {
            door->Close();
            door->isInteractable = false;
        } else {
            engine::Log::Error("Null here: FinalRoomCorridorTrigger '" + Object().Name() + "' has no doorToCorridor");
        }
    }
    // Outside the layer check, so a body other than the player's removes the volume with the door
    // untouched.
    engine::SceneManager::Destroy(&Object());
}

}  // namespace game
