#pragma once

#include "engine/math/Vector3.h"

namespace engine {

// A rotation as (x, y, z, w). Euler angles are degrees (x pitch, y yaw, z roll) applied z first,
// then x, then y, about the parent's axes; they read back in [0, 360). A yaw of 90 faces +x, and
// a positive pitch tilts the forward direction down.
struct Quaternion {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    float w = 1.0f;

    constexpr Quaternion() = default;
    constexpr Quaternion(float x_, float y_, float z_, float w_) : x(x_), y(y_), z(z_), w(w_) {}

    static constexpr Quaternion Identity() { return {0, 0, 0, 1}; }
    // Rotation of angleDegrees about axis (need not be unit length).
    static Quaternion AngleAxis(float angleDegrees, Vector3 axis);
    static Quaternion Euler(float xDegrees, float yDegrees, float zDegrees);
    static Quaternion Euler(Vector3 degrees) { return Euler(degrees.x, degrees.y, degrees.z); }
    // The rotation whose forward (+z) is `forward` and whose up is as close to `up` as it can be.
    static Quaternion LookRotation(Vector3 forward, Vector3 up = Vector3::Up());
    // Rotation taking direction `from` onto direction `to`.
    static Quaternion FromToRotation(Vector3 from, Vector3 to);
    // Normalized linear blend along the shorter arc, t clamped to [0, 1].
    static Quaternion Nlerp(Quaternion a, Quaternion b, float t);
    // Spherical blend along the shorter arc, t clamped to [0, 1].
    static Quaternion Slerp(Quaternion a, Quaternion b, float t);
    // Rotates from towards to by at most maxDegrees.
    static Quaternion RotateTowards(Quaternion from, Quaternion to, float maxDegrees);
    // Angle in degrees, [0, 180], between two rotations.
    static float Angle(Quaternion a, Quaternion b);
    static constexpr float Dot(Quaternion a, Quaternion b) { return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w; }
    static Quaternion Inverse(Quaternion q);

    // Euler angles in degrees, each in [0, 360).
    Vector3 EulerAngles() const;
    Quaternion Normalized() const;

    // a * b applies b first, then a.
    constexpr Quaternion operator*(Quaternion b) const {
        return {w * b.x + x * b.w + y * b.z - z * b.y, w * b.y - x * b.z + y * b.w + z * b.x,
                w * b.z + x * b.y - y * b.x + z * b.w, w * b.w - x * b.x - y * b.y - z * b.z};
    }
    Vector3 operator*(Vector3 v) const;
    constexpr bool operator==(const Quaternion&) const = default;
};

}  // namespace engine
