#pragma once

#include <string>

namespace engine {

// Surface response shared by colliders (Collider::SetSharedMaterial). Changing a material's
// numbers after it was given to colliders takes effect when it is given again.
struct PhysicsMaterial {
    std::string Name;
    float DynamicFriction = 0.6f;  // >= 0
    float StaticFriction = 0.6f;   // >= 0
    float Bounciness = 0.0f;       // [0, 1]
};

}  // namespace engine
