#include "engine/render/CameraMath.h"

#include <cmath>

#include "engine/math/MathUtil.h"

namespace engine {

Matrix4x4 CameraMath::ViewMatrix(Vector3 position, Quaternion rotation) {
    const Matrix4x4 worldToCamera = Matrix4x4::TRS(position, rotation, Vector3::One()).Inverse();
    return Matrix4x4::Scale({1, 1, -1}) * worldToCamera;
}

Matrix4x4 CameraMath::Perspective(float fieldOfView, float aspect, float nearPlane, float farPlane) {
    const float f = 1.0f / std::tan(Clamp(fieldOfView, 1.0f, 179.0f) * DEG_TO_RAD * 0.5f);
    if (aspect <= 0.0f) aspect = 1.0f;
    Matrix4x4 r;
    r.At(0, 0) = f / aspect;
    r.At(1, 1) = f;
    r.At(2, 2) = (farPlane + nearPlane) / (nearPlane - farPlane);
    r.At(2, 3) = 2.0f * farPlane * nearPlane / (nearPlane - farPlane);
    r.At(3, 2) = -1.0f;
    r.At(3, 3) = 0.0f;
    return r;
}

Matrix4x4 CameraMath::OverlayProjection(float width, float height) {
    Matrix4x4 r;
    r.At(0, 0) = 2.0f / std::max(width, 1.0f);
    r.At(1, 1) = -2.0f / std::max(height, 1.0f);
    r.At(0, 3) = -1.0f;
    r.At(1, 3) = 1.0f;
    return r;
}

Frustum::Frustum(const Matrix4x4& m) {
    // Rows of the matrix combined as in Gribb and Hartmann: left, right, bottom, top, near, far.
    for (int i = 0; i < 6; ++i) {
        const int row = i / 2;
        const float sign = (i % 2 == 0) ? 1.0f : -1.0f;
        for (int c = 0; c < 4; ++c) planes[i][c] = m.At(3, c) + sign * m.At(row, c);
        for (int axis = 0; axis < 3; ++axis)
            furthest[i][axis] = static_cast<std::uint8_t>(planes[i][axis] >= 0 ? 3 + axis : axis);
    }
}

bool Frustum::Intersects(const Bounds& box) const {
    if (box.IsEmpty()) return false;
    const float coordinates[6] = {box.Min.x, box.Min.y, box.Min.z, box.Max.x, box.Max.y, box.Max.z};
    for (int i = 0; i < 6; ++i) {
        // The corner furthest along the plane's normal.
        const float* plane = planes[i];
        const float x = coordinates[furthest[i][0]];
        const float y = coordinates[furthest[i][1]];
        const float z = coordinates[furthest[i][2]];
        if (plane[0] * x + plane[1] * y + plane[2] * z + plane[3] < 0) return false;
    }
    return true;
}

bool Frustum::Narrow(const Bounds& box, std::uint8_t& straddled) const {
    // By the box's centre and half size: the plane's distance to the centre, plus or minus
    // how far the box reaches along the normal. Rounded otherwise than Intersects' corners,
    // so a box is outside only when clear of the plane by more than that rounding could make
    // up: the caller still tests what it is handed with Intersects.
    const Vector3 centre = (box.Min + box.Max) * 0.5f;
    const Vector3 half = (box.Max - box.Min) * 0.5f;
    for (int i = 0; i < 6; ++i) {
        if (!(straddled & (1u << i))) continue;
        const float* plane = planes[i];
        const float atCentre = plane[0] * centre.x + plane[1] * centre.y + plane[2] * centre.z + plane[3];
        const float reach = std::fabs(plane[0]) * half.x + std::fabs(plane[1]) * half.y + std::fabs(plane[2]) * half.z;
        const float rounding = 1e-5f * (std::fabs(atCentre) + reach + std::fabs(plane[3]));
        if (atCentre + reach < -rounding) return false;
        if (atCentre - reach > rounding) straddled = static_cast<std::uint8_t>(straddled & ~(1u << i));
    }
    return true;
}

}  // namespace engine
