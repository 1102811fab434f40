#pragma once

namespace game {

// Makes the chasing monster, its zones and its spawner known to level data and templates.
void RegisterMonsterTypes();

}  // namespace game
