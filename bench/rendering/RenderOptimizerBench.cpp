// One pass of distance culling over a part of the level with 2,000 box props scattered over
// 100 x 100 metres, the player in the middle:
//   build/default/bench/rendering/bench_rendering
#include <benchmark/benchmark.h>

#include "engine/core/Engine.h"
#include "engine/core/SceneManager.h"
#include "engine/render/MeshBuilder.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "game/rendering/RenderOptimizer.h"

namespace {

constexpr int PROPS = 2000;

// Builds the scene once, outside the timing. Each timed iteration is one player move plus one
// culling pass.
void EnableRenderersDependingOnDistance(benchmark::State& state) {
    engine::Engine::ResetForTests();
    engine::SceneObject& props = engine::SceneManager::CreateObject("Props");
    const auto box = engine::MeshBuilder::Box({0.5f, 0.5f, 0.5f});
    // 45 columns 2.2 apart run from -50 to 46.8, and the rows do the same in z. Prop 1999 sits in
    // column 19 of row 44, at x = -8.2, z = 46.8.
    for (int i = 0; i < PROPS; ++i) {
        engine::SceneObject& prop = engine::SceneManager::CreateObject("Prop", &props.GetTransform());
        prop.GetTransform().SetPosition(
            {static_cast<float>(i % 45) * 2.2f - 50.0f, 0.0f, static_cast<float>(i / 45) * 2.2f - 50.0f});
        prop.AddComponent<engine::MeshFilter>(box);
        prop.AddComponent<engine::MeshRenderer>();
    }
    engine::SceneObject& player = engine::SceneManager::CreateObject("Player");
    engine::SceneObject& level = engine::SceneManager::CreateObject("Optimizer");
    // Inactive while it is set up, so the optimizer's references and distance are in place before
    // the object is activated.
    level.SetActive(false);
    auto& optimizer = level.AddComponent<game::RenderOptimizer>();
    optimizer.Player = &player.GetTransform();
    optimizer.RenderersParent = &props.GetTransform();
    optimizer.DistanceToCalculateRenderers = 20.0f;
    level.SetActive(true);
    // SkipWithError before the loop keeps its body from running, so a wrong count cannot produce a
    // figure.
    if (optimizer.RenderersToCalculateByDistance.size() != PROPS) state.SkipWithError("not every prop was collected");

    float step = 0.0f;
    for (auto _ : state) {
        // The player walks, so each pass switches some props.
        step = step > 10.0f ? 0.0f : step + 0.5f;
        player.GetTransform().SetPosition({step, 0.0f, step});
        optimizer.EnableRenderersDependingOnDistance();
    }
    // One item is one prop in one pass, so the report's rate is props per second.
    state.SetItemsProcessed(state.iterations() * PROPS);
    engine::Engine::ResetForTests();
}
BENCHMARK(EnableRenderersDependingOnDistance)->Unit(benchmark::kMicrosecond);

}  // namespace
