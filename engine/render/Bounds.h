#pragma once

#include <algorithm>

#include "engine/math/Matrix4x4.h"
#include "engine/math/Vector3.h"

namespace engine {

// An axis-aligned box in metres, given by its corners. An empty box has Min > Max.
struct Bounds {
    Vector3 Min{1e30f, 1e30f, 1e30f};
    Vector3 Max{-1e30f, -1e30f, -1e30f};

    bool IsEmpty() const { return Min.x > Max.x || Min.y > Max.y || Min.z > Max.z; }
    Vector3 Center() const { return (Min + Max) * 0.5f; }
    Vector3 Extents() const { return (Max - Min) * 0.5f; }

    void Encapsulate(Vector3 point) {
        Min = {std::min(Min.x, point.x), std::min(Min.y, point.y), std::min(Min.z, point.z)};
        Max = {std::max(Max.x, point.x), std::max(Max.y, point.y), std::max(Max.z, point.z)};
    }

    // The box around this one after an affine transform (eight corners, so it never shrinks).
    Bounds Transformed(const Matrix4x4& matrix) const {
        Bounds result;
        if (IsEmpty()) return result;
        for (int corner = 0; corner < 8; ++corner) {
            const Vector3 point{(corner & 1) ? Max.x : Min.x, (corner & 2) ? Max.y : Min.y,
                                (corner & 4) ? Max.z : Min.z};
            result.Encapsulate(matrix.MultiplyPoint3x4(point));
        }
        return result;
    }

    // Squared distance from a point to the box (0 inside).
    float SqrDistance(Vector3 point) const {
        const float dx = std::max({Min.x - point.x, 0.0f, point.x - Max.x});
        const float dy = std::max({Min.y - point.y, 0.0f, point.y - Max.y});
        const float dz = std::max({Min.z - point.z, 0.0f, point.z - Max.z});
        return dx * dx + dy * dy + dz * dz;
    }
};

}  // namespace engine
