// Navigation costs at level load and per frame, on the four-floor test building.
// Run by hand: build/<folder>/bench/nav/bench_nav
#include <benchmark/benchmark.h>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"
#include "engine/nav/NavMesh.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/nav/NavMeshBuilder.h"
#include "engine/nav/NavigationWorld.h"
#include "tests/engine/nav/TestBuilding.h"

using engine::NavMesh;
using engine::NavMeshBuilder;
using engine::NavMeshBuildReport;
using engine::NavMeshBuildSettings;
using engine::Vector3;
using nightward_test::TestBuilding;

namespace {

// Arguments: copies of the building side by side, tile size in cells (0: one tile).
void BuildNavMesh(benchmark::State& state) {
    const engine::NavMeshGeometry geometry = TestBuilding::MakeBlock(static_cast<int>(state.range(0)));
    NavMeshBuildSettings settings;
    settings.TileSize = static_cast<int>(state.range(1));
    NavMeshBuildReport report;
    for (auto _ : state) {
        auto mesh = NavMeshBuilder::Build(geometry, settings, &report);
        benchmark::DoNotOptimize(mesh.get());
    }
    state.counters["triangles"] = geometry.TriangleCount();
    state.counters["polygons"] = report.PolygonCount;
    state.counters["tiles"] = report.TileCount;
}
BENCHMARK(BuildNavMesh)->ArgsProduct({{1, 3}, {0, 64, 96, 128}})->Unit(benchmark::kMillisecond);

NavMesh& Building() {
    static NavMesh mesh(NavMeshBuilder::Build(TestBuilding::Make(), NavMeshBuildSettings{}));
    return mesh;
}

void FindPathAcrossFourFloors(benchmark::State& state) {
    NavMesh& mesh = Building();
    for (auto _ : state) {
        benchmark::DoNotOptimize(mesh.FindPath(TestBuilding::OnFloor(0, 2, 8), TestBuilding::OnFloor(3, 18, 2)));
    }
}
BENCHMARK(FindPathAcrossFourFloors)->Unit(benchmark::kMicrosecond);

void FindPathOnOneFloor(benchmark::State& state) {
    NavMesh& mesh = Building();
    for (auto _ : state) {
        benchmark::DoNotOptimize(mesh.FindPath(TestBuilding::OnFloor(1, 2, 1), TestBuilding::OnFloor(1, 18, 9)));
    }
}
BENCHMARK(FindPathOnOneFloor)->Unit(benchmark::kMicrosecond);

// The worst case of a chase: the goal is unreachable, so the search floods the whole building.
void FindPathIntoTheClosedRoom(benchmark::State& state) {
    NavMesh& mesh = Building();
    for (auto _ : state) {
        benchmark::DoNotOptimize(mesh.FindPath(TestBuilding::OnFloor(3, 18, 8), TestBuilding::InHideRoom()));
    }
}
BENCHMARK(FindPathIntoTheClosedRoom)->Unit(benchmark::kMicrosecond);

// One frame of the chase: a new destination (the player) and one step of the agent.
void ChaseFrame(benchmark::State& state) {
    engine::Log::SetEcho(false);
    engine::Engine::ResetForTests();
    engine::NavigationWorld::Build(TestBuilding::Make(), NavMeshBuildSettings{});
    engine::SceneObject& monster = engine::SceneManager::CreateObject("monster");
    monster.GetTransform().SetPosition(TestBuilding::OnFloor(0, 2, 8));
    auto& agent = monster.AddComponent<engine::NavMeshAgent>();
    int frame = 0;
    for (auto _ : state) {
        // The player paces up and down floor 3, so every frame asks for a different point.
        const float z = 2.0f + static_cast<float>(frame++ % 600) / 100.0f;
        agent.SetDestination(TestBuilding::OnFloor(3, 18, z));
        engine::Engine::RunFrame(1.0f / 60.0f);
        if (agent.RemainingDistance() < 0.1f) agent.Warp(TestBuilding::OnFloor(0, 2, 8));
    }
    engine::Engine::ResetForTests();
}
BENCHMARK(ChaseFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
