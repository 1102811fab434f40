// Ray casts per second in a level of 2,000 boxes: our PhysicsWorld::Raycast against Bullet's own
// rayTest with its closest-hit callback, on the same world and the same rays in the same run.
#include <benchmark/benchmark.h>
#include <btBulletCollisionCommon.h>

#include <random>
#include <vector>

#include "engine/core/LayerMask.h"
#include "engine/physics/BulletAccess.h"
#include "engine/physics/PhysicsWorld.h"

namespace {

using engine::PhysicsObjectDesc;
using engine::PhysicsShape;
using engine::PhysicsWorld;
using engine::Vector3;

struct Ray {
    Vector3 Origin;
    Vector3 Direction;  // unit
};

constexpr float RAY_LENGTH = 10.0f;
constexpr int RAY_COUNT = 4096;

// Four floors of rooms: walls, floors and props scattered over a 100 x 100 m footprint, with a
// tenth of them trigger volumes and a few on "Ignore Raycast", as in the hospital.
struct Level {
    PhysicsWorld World;
    std::vector<Ray> Rays;

    Level() {
        std::mt19937 random(20240611u);
        std::uniform_real_distribution<float> across(-50.0f, 50.0f);
        std::uniform_real_distribution<float> size(0.2f, 4.0f);
        std::uniform_int_distribution<int> floor(0, 3);
        for (int i = 0; i < 2000; ++i) {
            PhysicsObjectDesc desc;
            desc.Shape = PhysicsShape::Box({size(random), size(random), size(random)});
            desc.Position = {across(random), 4.0f * static_cast<float>(floor(random)) + 1.5f, across(random)};
            desc.IsTrigger = i % 10 == 0;
            desc.Layer = i % 17 == 0 ? engine::LayerMask::IGNORE_RAYCAST_LAYER : 0;
            World.Add(desc);
        }
        World.Optimize();
        std::uniform_real_distribution<float> unit(-1.0f, 1.0f);
        for (int i = 0; i < RAY_COUNT; ++i) {
            const Vector3 direction = Vector3{unit(random), unit(random) * 0.3f, unit(random)}.Normalized();
            Rays.push_back(
                {{across(random), 4.0f * static_cast<float>(floor(random)) + 1.7f, across(random)}, direction});
        }
    }
};

Level& TheLevel() {
    static Level level;
    return level;
}

void OurRaycast(benchmark::State& state) {
    Level& level = TheLevel();
    std::size_t next = 0;
    int hits = 0;
    for (auto _ : state) {
        const Ray& ray = level.Rays[next++ % RAY_COUNT];
        engine::PhysicsRayHit hit;
        hits +=
            level.World.Raycast(ray.Origin, ray.Direction, RAY_LENGTH, engine::LayerMask::DEFAULT_RAYCAST_LAYERS, hit);
    }
    benchmark::DoNotOptimize(hits);
    state.SetItemsProcessed(state.iterations());
}

void BulletRayTest(benchmark::State& state) {
    Level& level = TheLevel();
    btCollisionWorld& world = engine::BulletAccess::World(level.World);
    std::size_t next = 0;
    int hits = 0;
    for (auto _ : state) {
        const Ray& ray = level.Rays[next++ % RAY_COUNT];
        const btVector3 from(ray.Origin.x, ray.Origin.y, ray.Origin.z);
        const Vector3 end = ray.Origin + ray.Direction * RAY_LENGTH;
        const btVector3 to(end.x, end.y, end.z);
        btCollisionWorld::ClosestRayResultCallback callback(from, to);
        world.rayTest(from, to, callback);
        hits += callback.hasHit();
    }
    benchmark::DoNotOptimize(hits);
    state.SetItemsProcessed(state.iterations());
}

BENCHMARK(OurRaycast);
BENCHMARK(BulletRayTest);
BENCHMARK(OurRaycast);
BENCHMARK(BulletRayTest);

}  // namespace
