#pragma once

#include <cmath>

#include "engine/core/LayerMask.h"
#include "engine/math/Vector3.h"
#include "engine/physics/RaycastHit.h"

namespace engine {

// Queries against every collider in play. Trigger volumes are never hit by rays, nor is a
// collider the ray starts inside. Colliders are seen where their objects stood at the last
// physics step (or when they entered play); SyncTransforms brings them up to date at once.
class Physics {
public:
    static bool Raycast(Vector3 origin, Vector3 direction, RaycastHit& hit, float maxDistance = INFINITY,
                        LayerMask layerMask = LayerMask::DEFAULT_RAYCAST_LAYERS);
    static bool Raycast(Vector3 origin, Vector3 direction, float maxDistance = INFINITY,
                        LayerMask layerMask = LayerMask::DEFAULT_RAYCAST_LAYERS);
    static void SyncTransforms();
};

}  // namespace engine
