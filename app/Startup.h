#pragma once

#include "app/Options.h"

namespace app {

// What every run of the game does before its first scene, shared by the app and the
// walkthrough benchmark so both start the game the same way.
// The machine settings of the command line: headless, data folder, platform, language, assets.
void ApplyOptions(const Options& options);
// The engine's systems in their order, then every type, template and scene the game knows.
void RegisterGame();

}  // namespace app
