#include "game/triggers/SoundTriggersController.h"

#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"
#include "game/persistence/SaveLoadManager.h"
#include "game/triggers/PlaySourceTrigger.h"

namespace game {

void SoundTriggersController::OnFirstFrame() {
    int autoSaveIndex = 0;
    if (const SaveLoadManager* manager = SaveLoadManager::Instance()) {
        autoSaveIndex = manager->savedData.autoSaveIndex;
    } else {
        // A level started on its own makes its save manager in this same moment: play it as a
        // new game rather than guess at a checkpoint.
        engine::Log::Warning(
            "SoundTriggersController: no save manager yet; the level plays from the start (checkpoint 0)");
    }
    if (autoSaveIndex < MORGUE_PASSED_CHECKPOINT) return;
    if (PlaySourceTrigger* knife = MorgueKnifeSoundTrigger.Get()) engine::SceneManager::Destroy(&knife->Object());
}

}  // namespace game
