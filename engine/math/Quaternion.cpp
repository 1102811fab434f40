/*
 * Builds, blends, compares and converts rotations, and also defines the angle between two Vector3
 * directions. Inputs too short to define a rotation yield the identity instead of a division by
 * zero. A quaternion and its negation describe the same rotation, so the blends and the angle
 * measure handle the sign explicitly.
 */
#include "engine/math/Quaternion.h"

#include <algorithm>
#include <cmath>

#include "engine/math/MathUtil.h"

namespace engine {

float Vector3::Angle(Vector3 a, Vector3 b) {
    const float lengths = std::sqrt(a.SqrMagnitude() * b.SqrMagnitude());
    if (lengths < 1e-12f) return 0.0f;
    // Rounding can push the cosine slightly past 1, where acos would return NaN.
    return std::acos(Clamp(Dot(a, b) / lengths, -1.0f, 1.0f)) * RAD_TO_DEG;
}

Quaternion Quaternion::AngleAxis(float angleDegrees, Vector3 axis) {
    const Vector3 unit = axis.Normalized();
    // Exact comparison works because Vector3::Normalized returns a true zero for very short
    // vectors.
    if (unit.SqrMagnitude() == 0.0f) return Identity();
    const float half = angleDegrees * DEG_TO_RAD * 0.5f;
    const float s = std::sin(half);
    return {unit.x * s, unit.y * s, unit.z * s, std::cos(half)};
}

// EulerAngles unpacks exactly this product order, so the two must change together.
Quaternion Quaternion::Euler(float xDegrees, float yDegrees, float zDegrees) {
    return AngleAxis(yDegrees, Vector3::Up()) * AngleAxis(xDegrees, Vector3::Right()) *
           AngleAxis(zDegrees, Vector3::Forward());
}

Quaternion Quaternion::Normalized() const {
    const float length = std::sqrt(Dot(*this, *this));
    if (length < 1e-12f) return Identity();
    return {x / length, y / length, z / length, w / length};
}

// Dividing by the squared length makes this a true inverse for non-unit quaternions too.
Quaternion Quaternion::Inverse(Quaternion q) {
    const float lengthSquared = Dot(q, q);
    if (lengthSquared < 1e-12f) return Identity();
    return {-q.x / lengthSquared, -q.y / lengthSquared, -q.z / lengthSquared, q.w / lengthSquared};
}

// Does not normalize: only a unit quaternion keeps the length of v.
Vector3 Quaternion::operator*(Vector3 v) const {
    // v + 2w(q x v) + 2 q x (q x v), with q the vector part.
    const Vector3 q{x, y, z};
    const Vector3 t = Vector3::Cross(q, v) * 2.0f;
    return v + t * w + Vector3::Cross(q, t);
}

namespace {

// Quaternion from an orthonormal basis given as the columns right, up, forward.
Quaternion FromBasis(Vector3 r, Vector3 u, Vector3 f) {
    const float m00 = r.x, m01 = u.x, m02 = f.x;
    const float m10 = r.y, m11 = u.y, m12 = f.y;
    const float m20 = r.z, m21 = u.z, m22 = f.z;
    const float trace = m00 + m11 + m22;
    Quaternion q;
    // Each branch divides by four times a component that is not small. A positive trace means |w|
    // > 0.5; otherwise the largest diagonal entry picks x, y or z. A half turn about y has trace
    // -1 and m11 = 1, so s = 4 and y = 1.
    if (trace > 0.0f) {
        const float s = std::sqrt(trace + 1.0f) * 2.0f;
        q = {(m21 - m12) / s, (m02 - m20) / s, (m10 - m01) / s, 0.25f * s};
    } else if (m00 > m11 && m00 > m22) {
        const float s = std::sqrt(1.0f + m00 - m11 - m22) * 2.0f;
        q = {0.25f * s, (m01 + m10) / s, (m02 + m20) / s, (m21 - m12) / s};
    } else if (m11 > m22) {
        const float s = std::sqrt(1.0f + m11 - m00 - m22) * 2.0f;
        q = {(m01 + m10) / s, 0.25f * s, (m12 + m21) / s, (m02 - m20) / s};
    } else {
        const float s = std::sqrt(1.0f + m22 - m00 - m11) * 2.0f;
        q = {(m02 + m20) / s, (m12 + m21) / s, 0.25f * s, (m10 - m01) / s};
    }
    return q.Normalized();
}

}  // namespace

Quaternion Quaternion::LookRotation(Vector3 forward, Vector3 up) {
    const Vector3 f = forward.Normalized();
    if (f.SqrMagnitude() == 0.0f) return Identity();
    Vector3 r = Vector3::Cross(up, f);
    if (r.SqrMagnitude() < 1e-10f) {
        // Looking straight along `up`: any right axis will do; pick one that keeps yaw stable.
        r = Vector3::Cross(std::fabs(f.z) < 0.9f ? Vector3::Forward() : Vector3::Right(), f);
        // Without the flip, looking straight down would give right = +x but straight up -x when
        // `up` is +y; now both give -x.
        if (f.y < 0.0f) r = -r;
    }
    r = r.Normalized();
    // Recomputed from f and r, so the basis is orthonormal even when `up` was tilted.
    const Vector3 u = Vector3::Cross(f, r);
    return FromBasis(r, u, f);
}

Quaternion Quaternion::FromToRotation(Vector3 from, Vector3 to) {
    const Vector3 a = from.Normalized();
    const Vector3 b = to.Normalized();
    const float d = Vector3::Dot(a, b);
    if (d > 0.999999f) return Identity();
    // Opposite directions have no unique axis and their cross product vanishes, so any
    // perpendicular axis serves; the second choice covers vectors along x.
    if (d < -0.999999f) {
        Vector3 axis = Vector3::Cross(Vector3::Right(), a);
        if (axis.SqrMagnitude() < 1e-6f) axis = Vector3::Cross(Vector3::Up(), a);
        return AngleAxis(180.0f, axis);
    }
    const Vector3 c = Vector3::Cross(a, b);
    // Normalizing (a x b, 1 + cos) halves the angle without trigonometry: +x to +y gives (0, 0, 1,
    // 1), which is 90 degrees about z.
    return Quaternion{c.x, c.y, c.z, 1.0f + d}.Normalized();
}

Quaternion Quaternion::Nlerp(Quaternion a, Quaternion b, float t) {
    t = Clamp01(t);
    if (Dot(a, b) < 0.0f) b = {-b.x, -b.y, -b.z, -b.w};
    return Quaternion{a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t, a.w + (b.w - a.w) * t}
        .Normalized();
}

Quaternion Quaternion::Slerp(Quaternion a, Quaternion b, float t) {
    t = Clamp01(t);
    float d = Dot(a, b);
    if (d < 0.0f) {
        b = {-b.x, -b.y, -b.z, -b.w};
        d = -d;
    }
    // Close to parallel, sinTheta nears zero and the weights lose precision, while the linear
    // blend is almost identical.
    if (d > 0.9995f) return Nlerp(a, b, t);
    const float theta = std::acos(Clamp(d, -1.0f, 1.0f));
    const float sinTheta = std::sin(theta);
    const float wa = std::sin((1.0f - t) * theta) / sinTheta;
    const float wb = std::sin(t * theta) / sinTheta;
    return Quaternion{a.x * wa + b.x * wb, a.y * wa + b.y * wb, a.z * wa + b.z * wb, a.w * wa + b.w * wb}.Normalized();
}

float Quaternion::Angle(Quaternion a, Quaternion b) {
    const float d = std::fabs(Dot(a.Normalized(), b.Normalized()));
    // acos is steep near 1: a single rounding step below it would read as about 0.04 degrees.
    if (d > 0.9999999f) return 0.0f;
    return 2.0f * std::acos(Clamp(d, 0.0f, 1.0f)) * RAD_TO_DEG;
}

Quaternion Quaternion::RotateTowards(Quaternion from, Quaternion to, float maxDegrees) {
    const float angle = Angle(from, to);
    if (angle <= maxDegrees || angle == 0.0f) return to;
    // With 100 degrees between them and a limit of 25, t is 0.25.
    return Slerp(from, to, maxDegrees / angle);
}

Vector3 Quaternion::EulerAngles() const {
    const Quaternion q = Normalized();
    const float r00 = 1 - 2 * (q.y * q.y + q.z * q.z);
    const float r02 = 2 * (q.x * q.z + q.w * q.y);
    const float r10 = 2 * (q.x * q.y + q.w * q.z);
    const float r11 = 1 - 2 * (q.x * q.x + q.z * q.z);
    const float r12 = 2 * (q.y * q.z - q.w * q.x);
    const float r20 = 2 * (q.x * q.z - q.w * q.y);
    const float r22 = 1 - 2 * (q.x * q.x + q.y * q.y);
    // asin keeps pitch within 90 degrees of level, so Euler(120, 0, 0) reads back as (60, 180,
    // 180), the same rotation.
    const float sinPitch = Clamp(-r12, -1.0f, 1.0f);
    float pitch = std::asin(sinPitch);
    float yaw;
    float roll;
    if (std::fabs(sinPitch) < 0.99999f) {
        yaw = std::atan2(r02, r22);
        roll = std::atan2(r10, r11);
    } else {
        // Looking straight up or down: roll and yaw turn about the same axis; keep it all in yaw.
        yaw = std::atan2(-r20, r00);
        roll = 0.0f;
    }
    auto folded = [](float radians) {
        const float degrees = Repeat360(radians * RAD_TO_DEG);
        // Values a hair under 360 are 0 for every caller that reads them back.
        return degrees > 359.9999f ? 0.0f : degrees;
    };
    return {folded(pitch), folded(yaw), folded(roll)};
}

}  // namespace engine
