#pragma once

namespace game {

// Makes the level's action volumes known to scene and template files.
void RegisterTriggerTypes();

}  // namespace game
