#pragma once

#include <optional>
#include <string>

#include "app/Options.h"

namespace app {

// What every run of the game does before its first scene, shared by the app and the
// walkthrough benchmark so both start the game the same way.
// The machine settings of the command line: headless, data folder, platform, language, assets.
void ApplyOptions(const Options& options);
// The engine's systems (their table, engine/types/EngineSystems.cpp), then every type, template
// and scene the game knows.
void RegisterGame();

// Loads the run's first scene. A scene other than the boot scene finds what the boot scene would
// have made there (saves, texts, settings, interface sounds, adverts), so a developer who starts
// the menu or the level directly sees what a player sees. False when the scene cannot load
// (logged).
bool LoadStartScene(const std::string& scene);

class PlaySession;
// The start of a run from its command line, up to its first scene loaded: the options read,
// the session prepared and started, the log file open, the game registered, the settings
// applied. Nothing when the run goes on to its frames; else the exit status of a run that ends
// here (--help, --version, the routes listed, a bad argument, a data folder another run has, a
// scene that cannot load).
std::optional<int> PrepareRun(int argc, const char* const* argv, Options& options, PlaySession& session);

// The exit status of a run refused because another run has its data folder, and the sentence
// that says so (the folder named).
constexpr int EXIT_DATA_FOLDER_IN_USE = 4;
std::string DataFolderInUse();

}  // namespace app
