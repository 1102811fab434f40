#pragma once

#include "game/monsters/MonsterSpawner.h"

namespace game {

// Puts the chasing monster "out" or "parked" for cases that only need the spawner's two flags
// (doors, the player's volume routing), without a level around a spawner. Sets both, as the
// spawner always does.
struct MonsterSpawnerTestAccess {
    static void SetMonsterOut(bool out) { MonsterSpawner::SetMonsterOut(out); }
};

}  // namespace game

namespace test {

inline void SetMonsterOut(bool out) { game::MonsterSpawnerTestAccess::SetMonsterOut(out); }

}  // namespace test
