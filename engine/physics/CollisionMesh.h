#pragma once

#include <vector>

#include "engine/math/Vector3.h"

namespace engine {

// Triangles for a static mesh collider: vertices in the object's local space (metres) and
// three indices per triangle. Shared between colliders through std::shared_ptr.
struct CollisionMesh {
    std::vector<Vector3> Vertices;
    std::vector<int> Indices;
};

}  // namespace engine
