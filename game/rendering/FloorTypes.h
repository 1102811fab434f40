#pragma once

namespace game {

// Makes the floor controller, its floor records and the floor volumes known to level data.
void RegisterFloorTypes();

}  // namespace game
