#pragma once

#include "engine/math/Vector3.h"

namespace engine {

class Collider;

// What a ray cast met first.
struct RaycastHit {
    engine::Collider* Collider = nullptr;
    Vector3 Point;          // world space, metres
    Vector3 Normal;         // unit, facing back along the ray
    float Distance = 0.0f;  // metres from the ray's origin
};

}  // namespace engine
