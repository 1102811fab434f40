#include "game/core/GeneralInitializer.h"

#include <string>

#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"
#include "engine/platform/Application.h"
#include "game/persistence/SaveLoadManager.h"
#include "game/presentation/LocalizatonManager.h"

namespace game {

namespace {

// A manager that is not there counts as not loaded; it is named once, not every frame.
template <class Manager>
bool IsManagerLoaded(const char* name, bool& missingLogged) {
    Manager* manager = Manager::Instance();
    if (!manager) {
        if (!missingLogged) {
            engine::Log::Error(std::string("GeneralInitializer: no ") + name +
                               " is registered; the menu waits for one");
            missingLogged = true;
        }
        return false;
    }
    return manager->IsLoaded;
}

}  // namespace

void GeneralInitializer::OnFirstFrame() { StartSequence("WaitForManagers", WaitForManagers()); }

engine::Sequence GeneralInitializer::WaitForManagers() {
    while (!IsManagerLoaded<SaveLoadManager>("SaveLoadManager", saveManagerMissingLogged)) co_await engine::NextFrame();
    while (!IsManagerLoaded<LocalizatonManager>("LocalizatonManager", localizationManagerMissingLogged)) {
        co_await engine::NextFrame();
    }
    LoadMainMenu();
}

void GeneralInitializer::LoadMainMenu() {
    // The boot scene shows nothing of its own: without the menu there is nothing to play.
    if (!engine::SceneManager::LoadScene(MENU_SCENE)) {
        engine::Application::ReportFatal(std::string("the scene \"") + MENU_SCENE + "\" is missing or damaged");
    }
}

}  // namespace game
