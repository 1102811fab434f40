// One frame of the chasing monster, made from its real template, on the four-floor test building
// of the navigation benchmarks: its path corridor towards a player pacing on the top floor, its
// vision and damage volumes in the physics step, its walk clip on every limb, its steps and its
// breath. The empty frame beside it is the engine's own share. Run by hand:
//   build/<dir>/bench/monsters/bench_monsters
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"
#include "engine/data/Resources.h"
#include "engine/data/SceneFile.h"
#include "engine/nav/NavigationWorld.h"
#include "engine/types/EngineTypes.h"
#include "game/GameTypes.h"
#include "game/core/EventManager.h"
#include "game/monsters/Monster.h"
#include "game/monsters/MonsterSpawner.h"
#include "game/player/Player.h"
#include "tests/engine/nav/TestBuilding.h"

namespace {

using nightward_test::TestBuilding;

constexpr float FRAME = 1.0f / 60.0f;

void Prepare() {
    engine::Log::SetEcho(false);
    engine::ResetEngineForTests();
    game::EventManager::ResetForTests();
    engine::Resources::SetRoots({NIGHTWARD_ASSETS_DIR, NIGHTWARD_GENERATED_ASSETS_DIR});
    game::RegisterGameTypes();
    engine::SceneFile::ClearCache();
    engine::SceneFile::RegisterAll();
    engine::NavigationWorld::Build(TestBuilding::Make(), engine::NavMeshBuildSettings{});
}

void EmptyFrame(benchmark::State& state) {
    Prepare();
    for (auto _ : state) engine::Engine::RunFrame(FRAME);
    engine::ResetEngineForTests();
}
BENCHMARK(EmptyFrame)->Unit(benchmark::kMicrosecond);

void ChasingMonsterFrame(benchmark::State& state) {
    Prepare();
    const engine::Vector3 start = TestBuilding::OnFloor(0, 2, 8);
    engine::SceneObject& player = engine::SceneManager::CreateObject("Player");
    player.AddComponent<game::Player>();
    engine::SceneObject* monsterObject = engine::SceneManager::Instantiate(game::MonsterSpawner::MONSTER_TEMPLATE,
                                                                           start, engine::Quaternion::Identity());
    game::Monster* monster = monsterObject ? monsterObject->GetComponent<game::Monster>() : nullptr;
    if (!monster) {
        state.SkipWithError("the monster template did not load");
        return;
    }
    for (int i = 0; i < 90; ++i) engine::Engine::RunFrame(FRAME);  // it has found the player
    monster->WarpAgent(start);
    monster->Enable();
    monster->StartStepsSoundCorotuine();
    int frame = 0;
    int arrivals = 0;
    double walked = 0.0;
    for (auto _ : state) {
        const engine::Vector3 before = monster->CurrentPosition();
        // The player paces up and down the top floor, so every frame the monster chases a new point.
        const float z = 2.0f + static_cast<float>(frame++ % 600) / 100.0f;
        player.GetTransform().SetPosition(TestBuilding::OnFloor(3, 18, z));
        engine::Engine::RunFrame(FRAME);
        walked += engine::Vector3::Distance(before, monster->CurrentPosition());
        if (engine::Vector3::Distance(monster->CurrentPosition(), player.GetTransform().Position()) < 1.0f) {
            monster->WarpAgent(start);
            ++arrivals;
        }
    }
    // Sanity: it walks at its speed and gets all the way up the stairs to the player.
    state.counters["metres_per_frame"] = walked / static_cast<double>(std::max<std::int64_t>(state.iterations(), 1));
    state.counters["arrivals"] = arrivals;
    engine::ResetEngineForTests();
}
BENCHMARK(ChasingMonsterFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
