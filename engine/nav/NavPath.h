#pragma once

#include <vector>

#include "engine/math/Vector3.h"

namespace engine {

enum class NavPathStatus {
    Complete,  // the path ends at the destination
    Partial,   // the destination cannot be reached; the path ends as near to it as the mesh allows
    Invalid,   // no path: the start or the destination is not on or near the mesh
};

// A walkable route as the corners an agent turns at, start first, end last.
struct NavPath {
    NavPathStatus Status = NavPathStatus::Invalid;
    std::vector<Vector3> Corners;

    // Metres along the corners; 0 for an invalid path.
    float Length() const {
        float length = 0.0f;
        for (size_t i = 1; i < Corners.size(); ++i) length += Vector3::Distance(Corners[i - 1], Corners[i]);
        return length;
    }
};

}  // namespace engine
