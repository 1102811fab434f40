#pragma once

namespace game {

// Makes every component of the game known to scene and template files, after the engine's own.
void RegisterGameTypes();

}  // namespace game
