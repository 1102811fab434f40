/*
 * Turns the command line into engine settings and registers what the game needs before a scene can
 * load. Settings the options leave empty aren't touched, so the values already in place stand.
 * ApplyOptions comes first in main, and runs again when a route is started.
 */
#include "app/Startup.h"

#include <filesystem>
#include <vector>

#include "app/DemoScene.h"
#include "app/DesktopKeys.h"
#include "engine/data/Resources.h"
#include "engine/data/SceneFile.h"
#include "engine/input/InputSystem.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/platform/Application.h"
#include "game/GameTypes.h"

using namespace engine;

namespace app {

void ApplyOptions(const Options& options) {
    Application::SetHeadless(options.headless);
    if (!options.dataDir.empty()) Application::SetPersistentDataPath(options.dataDir);
    if (options.platform == "mobile") Application::SetPlatform(RuntimePlatform::Android);
    if (options.language == "ru") Application::SetSystemLanguage(SystemLanguage::Russian);
    if (options.language == "en") Application::SetSystemLanguage(SystemLanguage::English);
    if (!options.assets.empty()) {
        // The given folder goes in front and the existing roots stay behind it, so it can hold
        // just the files it replaces.
        std::vector<std::filesystem::path> roots{options.assets};
        for (const auto& root : Resources::Roots()) roots.push_back(root);
        Resources::SetRoots(roots);
    }
}

void RegisterGame() {
    InputSystem::Instance();
    PhysicsSystem::Instance();
    game::RegisterGameTypes();
    RegisterDesktopKeys();
    SceneFile::RegisterAll();
    RegisterDemoScene();
}

}  // namespace app
