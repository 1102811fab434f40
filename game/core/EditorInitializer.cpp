#include "game/core/EditorInitializer.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/SceneManager.h"
#include "game/menus/AdmobController.h"
#include "game/menus/UISoundsController.h"
#include "game/persistence/SaveLoadManager.h"
#include "game/player/GlobalSettings.h"
#include "game/presentation/LocalizatonManager.h"

namespace game {

void EditorInitializer::OnFirstFrame() {
    using engine::SceneManager;
    if (!SaveLoadManager::Instance()) SceneManager::CreateObject("SaveLoadManager").AddComponent<SaveLoadManager>();
    // The object is spelt as the boot scene spells it, unlike the class.
    if (!LocalizatonManager::Instance()) {
        SceneManager::CreateObject("LocalizationManager").AddComponent<LocalizatonManager>();
    }
    // The level reads the sensitivity, its buttons play the interface sounds and its pause asks
    // for an advertisement: without these a level started on its own would be quieter and
    // stiffer than the one the player gets.
    if (!GlobalSettings::Instance()) SceneManager::CreateObject("GlobalSettings").AddComponent<GlobalSettings>();
    if (!UISoundsController::Instance()) {
        engine::SceneObject& sounds = SceneManager::CreateObject("UISoundsController");
        sounds.AddComponent<engine::AudioSource>().SetPlayOnEnable(false);
        sounds.AddComponent<UISoundsController>();
    }
    if (!AdmobController::Instance()) SceneManager::CreateObject("AdmobController").AddComponent<AdmobController>();
}

}  // namespace game
