/*
 * Brings a checkpoint to one of two endings. A player entering while it is armed leads to Save,
 * which raises the auto-save event, provided the stored index is lower; resuming past it leads to
 * Deactivate, which opens the way without raising that event. Both remove the object after
 * REMOVE_DELAY.
 */
#include "game/persistence/AutoSaveTrigger.h"

#include <string>

#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"
#include "engine/data/Layers.h"
#include "engine/physics/Collider.h"
#include "game/core/EventManager.h"
#include "game/doors/BaseDoor.h"
#include "game/persistence/SaveLoadManager.h"

namespace game {

void AutoSaveTrigger::OnCreated() {
    if (Index == 1) IsWorks = true;
}

void AutoSaveTrigger::OnTriggerEntered(engine::Collider& other) {
    if (other.Object().Layer() != engine::Layers::NameToLayer("Player") || !IsWorks) return;
    const SaveLoadManager* manager = SaveLoadManager::Instance();
    if (!manager) {
        // Without a manager nothing could be stored, and the other listeners (the checkpoint
        // icon, the first checkpoint's turn) would announce a save that never happened.
        engine::Log::Error("AutoSaveTrigger '" + Object().Name() + "': no save manager; checkpoint " +
                           std::to_string(Index) + " is not saved");
        return;
    }
    // Only a higher index saves: with 2 stored, checkpoint 3 fires while 1 and 2 do nothing, so
    // walking back cannot lower the progress. The test is made here and not in Save, so a direct
    // call of Save skips it.
    if (manager->savedData.autoSaveIndex < Index) Save();
}

void AutoSaveTrigger::Save() {
    EventManager::RaiseAutoSave(Index);
    engine::SceneManager::Destroy(&Object(), REMOVE_DELAY);
}

void AutoSaveTrigger::Activate() { IsWorks = true; }

void AutoSaveTrigger::Deactivate() {
    for (std::size_t i = 0; i < DoorsToUnlock.size(); ++i) {
        // An empty entry is logged and passed over, so the remaining doors are still unlocked.
        if (BaseDoor* door = DoorsToUnlock[i].Get()) {
            door->IsLocked = false;
        } else {
            engine::Log::Warning("AutoSaveTrigger '" + Object().Name() + "': DoorsToUnlock[" + std::to_string(i) +
                                 "] is empty; nothing to unlock there");
        }
    }
    for (std::size_t i = 0; i < ObjectsToDestroy.size(); ++i) {
        if (engine::SceneObject* object = ObjectsToDestroy[i].Get()) {
            engine::SceneManager::Destroy(object);
        } else {
            engine::Log::Warning("AutoSaveTrigger '" + Object().Name() + "': ObjectsToDestroy[" + std::to_string(i) +
                                 "] is empty or already removed");
        }
    }
    engine::SceneManager::Destroy(&Object(), REMOVE_DELAY);
}

}  // namespace game
