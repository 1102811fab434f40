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

    // The box around this one's eight corners after an affine transform (so it never shrinks).
    // Each row of the matrix is a sum of one term per axis, smallest (largest) at one end of
    // the axis; with the terms added in the order MultiplyPoint3x4 adds them, and rounding
    // never turning a smaller sum larger, this is to the bit the box around the eight corners
    // as transformed one by one, at a quarter of the work (moving renderers need it a frame).
    Bounds Transformed(const Matrix4x4& matrix) const {
        Bounds result;
        if (IsEmpty()) return result;
        const float low[3] = {Min.x, Min.y, Min.z}, high[3] = {Max.x, Max.y, Max.z};
        float smallest[3], largest[3];
        for (int row = 0; row < 3; ++row) {
            float sumLow = 0, sumHigh = 0;
            for (int axis = 0; axis < 3; ++axis) {
                const float a = matrix.At(row, axis) * low[axis], b = matrix.At(row, axis) * high[axis];
                sumLow = axis == 0 ? std::min(a, b) : sumLow + std::min(a, b);
                sumHigh = axis == 0 ? std::max(a, b) : sumHigh + std::max(a, b);
            }
            smallest[row] = sumLow + matrix.At(row, 3);
            largest[row] = sumHigh + matrix.At(row, 3);
        }
        result.Min = {smallest[0], smallest[1], smallest[2]};
        result.Max = {largest[0], largest[1], largest[2]};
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
