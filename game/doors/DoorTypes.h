#pragma once

namespace game {

// Makes the doors, cabinet doors and unlock volumes known to scene and template files.
void RegisterDoorTypes();

}  // namespace game
