#pragma once

#include <cstdint>

#include "engine/math/Matrix4x4.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"
#include "engine/render/Bounds.h"

namespace engine {

// The one place where the game's left-handed space (z forward) meets OpenGL's right-handed clip
// space (the camera looks down -z). Everything else in the renderer uses these.
class CameraMath {
public:
    // World to OpenGL eye space for a camera at `position` turned by `rotation` (scale ignored).
    static Matrix4x4 ViewMatrix(Vector3 position, Quaternion rotation);
    // OpenGL perspective projection; fieldOfView is the vertical angle in degrees.
    static Matrix4x4 Perspective(float fieldOfView, float aspect, float nearPlane, float farPlane);
    // Pixel space to clip space for the overlay: (0, 0) top-left, y down.
    static Matrix4x4 OverlayProjection(float width, float height);
};

// The six planes of a view-projection matrix, for culling boxes.
class Frustum {
public:
    explicit Frustum(const Matrix4x4& viewProjection);
    // False only when the box lies wholly outside one plane (conservative near corners).
    bool Intersects(const Bounds& box) const;
    // For walking a tree of boxes, where a box inside a plane holds children inside it too:
    // `planes` has a bit for each plane the box's parent straddles (ALL_PLANES at the top).
    // Returns false when the box (not empty) lies wholly outside one of those planes (never
    // when Intersects would say true) and otherwise clears the bits of the planes the box lies
    // wholly inside; no bit left means the whole box is in view.
    static constexpr std::uint8_t ALL_PLANES = 0x3f;
    bool Narrow(const Bounds& box, std::uint8_t& planes) const;

private:
    float planes[6][4];
    // Per plane, which of a box's six coordinates (Min x, y, z, then Max x, y, z) make the
    // corner furthest along its normal: chosen once here, not for every box tested.
    std::uint8_t furthest[6][3];
};

}  // namespace engine
