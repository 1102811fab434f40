#pragma once

// Bullet's own world under a PhysicsWorld, for the benchmarks that race our queries against the
// library's. Nothing of the game includes this: the physics headers it uses name no Bullet type.

#include <BulletCollision/CollisionDispatch/btCollisionWorld.h>

#include "engine/physics/PhysicsWorld.h"

namespace engine {

struct BulletAccess {
    static btCollisionWorld& World(PhysicsWorld& world);
};

}  // namespace engine
