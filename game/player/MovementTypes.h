#pragma once

namespace game {

// Makes the player's movement, input, camera and head-bob components known to level files.
void RegisterMovementTypes();

}  // namespace game
