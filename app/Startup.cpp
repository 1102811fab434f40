#include "app/Startup.h"

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <vector>

#include "app/DesktopKeys.h"
#include "app/InstallLayout.h"
#include "app/LogFile.h"
#include "app/MenuNavigation.h"
#include "app/PlaySession.h"
#include "autoplay/Routes.h"
#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"
#include "engine/data/Resources.h"
#include "engine/data/SceneFile.h"
#include "engine/platform/Application.h"
#include "engine/types/EngineSystems.h"
#include "game/GameTypes.h"
#include "game/player/PlayerSettings.h"

using namespace engine;

namespace app {

namespace {

// The frame counter that --fps shows: a canvas of its own, from the assets.
constexpr const char* FPS_COUNTER_TEMPLATE = "FPSCounter";

}  // namespace

void ApplyOptions(const Options& options) {
    Application::SetHeadless(options.headless);
    if (!options.dataDir.empty()) Application::SetPersistentDataPath(options.dataDir);
    if (options.platform == "mobile") Application::SetPlatform(RuntimePlatform::Android);
    if (options.language == "ru") Application::SetLanguageForRun(SystemLanguage::Russian);
    if (options.language == "en") Application::SetLanguageForRun(SystemLanguage::English);
    if (!options.assets.empty()) {
        std::vector<std::filesystem::path> roots{options.assets};
        for (const auto& root : Resources::Roots()) roots.push_back(root);
        Resources::SetRoots(roots);
    }
}

void RegisterGame() {
    StartEngineSystems();
    game::RegisterGameTypes();
    RegisterDesktopKeys();
    SceneFile::RegisterAll();
}

bool LoadStartScene(const std::string& scene) {
    // The boot scene's managers are made as it loads and live across loads; the scene asked for
    // then replaces it before any frame, so its initializer never moves on to the menu. Nothing
    // of the boot scene is run for a scene name that does not exist.
    if (scene != BOOT_SCENE && SceneManager::HasScene(scene)) SceneManager::LoadScene(BOOT_SCENE);
    return SceneManager::LoadScene(scene);
}

std::optional<int> PrepareRun(int argc, const char* const* argv, Options& options, PlaySession& session) {
    std::string error;
    std::optional<Options> parsed = ParseOptions(argc, argv, error);
    if (!parsed) {
        // One line: what was wrong and where to look; the whole usage would bury it.
        std::fprintf(stderr, "nightward: %s; try --help\n", error.c_str());
        return 2;
    }
    options = *parsed;
    if (options.help) {
        std::fputs(UsageText().c_str(), stdout);
        return 0;
    }
    if (options.version) {
        std::fputs(VersionText(), stdout);
        return 0;
    }
    if (auto installed = InstalledAssetRoots(RunningProgram()); !installed.empty()) Resources::SetRoots(installed);
    // A mistyped folder would otherwise leave the game silently on its own assets.
    if (std::error_code code; !options.assets.empty() && !std::filesystem::is_directory(options.assets, code)) {
        const bool there = std::filesystem::exists(options.assets, code);
        std::fprintf(stderr, "nightward: --assets \"%s\": %s\n", options.assets.c_str(),
                     there ? "it is not a folder" : "there is no such folder");
        return 2;
    }
    if (!session.Prepare(options, error)) {
        std::fprintf(stderr, "nightward: %s\n", error.c_str());
        return 2;
    }
    ApplyOptions(options);
    // One run per data folder: a second would write the same save over the first's.
    if (Application::ClaimPersistentDataPath() == InstanceLock::Status::InUse) {
        std::fprintf(stderr, "nightward: %s\n", DataFolderInUse().c_str());
        return EXIT_DATA_FOLDER_IN_USE;
    }
    if (!StartLogFile(Application::StatePath() / "logs").empty()) {
        std::string commandLine;
        for (int i = 0; i < argc; ++i) commandLine += (i ? " " : "") + std::string(argv[i]);
        Log::Debug(std::string(VersionText(), std::strlen(VersionText()) - 1) + ": " + commandLine);
        std::string roots;
        for (const auto& root : Resources::Roots()) roots += (roots.empty() ? "" : ", ") + root.string();
        Log::Debug("Assets from " + roots);
    }
    RegisterGame();
    game::PlayerSettings::ApplyStored();
    if (options.autoplay && options.route.empty()) {
        std::fputs(autoplay::Routes::Listing(autoplay::Routes::All()).c_str(), stdout);
        return 0;
    }
    if (!session.Start(options, error)) {
        std::fprintf(stderr, "nightward: %s\n", error.c_str());
        return 2;
    }
    if (!LoadStartScene(options.scene)) {
        std::fprintf(stderr, "nightward: the scene '%s' could not be loaded (see above)\n", options.scene.c_str());
        return 1;
    }
    StartMenuNavigation();
    // The counter lives across scene loads, over every canvas of every scene.
    if (options.fps) {
        if (SceneObject* counter = SceneManager::Instantiate(FPS_COUNTER_TEMPLATE))
            SceneManager::KeepAcrossLoads(*counter);
    }
    return std::nullopt;
}

std::string DataFolderInUse() {
    return "the game already runs with the data folder " + Application::PersistentDataPath().string() +
           "; close it first, or give this run a folder of its own with --data-dir";
}

}  // namespace app
