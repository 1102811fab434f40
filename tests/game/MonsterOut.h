#pragma once

#include "engine/math/Vector3.h"
#include "game/monsters/MonsterSpawner.h"

namespace game {

// Test helpers around the chasing monster's flags.
//
// Puts the chasing monster "out" or "parked" for cases that only need the spawner's two flags
// (doors, the player's volume routing), without a level around a spawner. Sets both, as the
// spawner always does.
struct MonsterSpawnerTestAccess {
    static void SetMonsterOut(bool out) { MonsterSpawner::SetMonsterOut(out); }
};

}  // namespace game

namespace test {

inline void SetMonsterOut(bool out) { game::MonsterSpawnerTestAccess::SetMonsterOut(out); }

// Both flags agree, as they always must: the monster is out, or it is parked.
inline bool MonsterIsOut() {
    return game::MonsterSpawner::isStandartMonsterEnabled && game::MonsterSpawner::IsMonsterEnabled();
}
inline bool MonsterIsParked() {
    return !game::MonsterSpawner::isStandartMonsterEnabled && !game::MonsterSpawner::IsMonsterEnabled();
}

// Counts the raises of an event it is subscribed to.
struct RaiseCounter {
    int raised = 0;
    void Raise() { ++raised; }
};

// Distance on the ground plane, metres.
inline float FlatDistance(engine::Vector3 a, engine::Vector3 b) {
    return engine::Vector3::Distance({a.x, 0, a.z}, {b.x, 0, b.z});
}

}  // namespace test
