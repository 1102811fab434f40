/*
 * Passes ray queries and transform syncs on to the one PhysicsSystem, translating the world's hit
 * record for the caller.
 */
#include "engine/physics/Physics.h"

#include "engine/physics/PhysicsSystem.h"

namespace engine {

bool Physics::Raycast(Vector3 origin, Vector3 direction, RaycastHit& hit, float maxDistance, LayerMask layerMask) {
    PhysicsRayHit found;
    // A miss returns before hit is written, so the caller's earlier values stay in it.
    if (!PhysicsSystem::Instance().World().Raycast(origin, direction, maxDistance, layerMask, found)) return false;
    // Collider::Join registers the collider itself as owner, which this cast relies on.
    hit.Collider = static_cast<engine::Collider*>(found.Owner);
    hit.Point = found.Point;
    hit.Normal = found.Normal;
    hit.Distance = found.Distance;
    return true;
}

bool Physics::Raycast(Vector3 origin, Vector3 direction, float maxDistance, LayerMask layerMask) {
    PhysicsRayHit found;
    return PhysicsSystem::Instance().World().Raycast(origin, direction, maxDistance, layerMask, found);
}

void Physics::SyncTransforms() { PhysicsSystem::Instance().SyncTransforms(); }

}  // namespace engine
