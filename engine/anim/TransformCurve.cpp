#include "engine/anim/TransformCurve.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace engine {

namespace {

// Quaternion::Euler in doubles, to measure how far a blend strays below a float's rounding.
struct Turn {
    double x, y, z, w;
};

Turn Multiply(const Turn& a, const Turn& b) {
    return {a.w * b.x + a.x * b.w + a.y * b.z - a.z * b.y, a.w * b.y - a.x * b.z + a.y * b.w + a.z * b.x,
            a.w * b.z + a.x * b.y - a.y * b.x + a.z * b.w, a.w * b.w - a.x * b.x - a.y * b.y - a.z * b.z};
}

Turn EulerTurn(double xDegrees, double yDegrees, double zDegrees) {
    const double toHalfRadians = 3.14159265358979323846 / 360.0;
    const double x = xDegrees * toHalfRadians, y = yDegrees * toHalfRadians, z = zDegrees * toHalfRadians;
    return Multiply(Multiply({0, std::sin(y), 0, std::cos(y)}, {std::sin(x), 0, 0, std::cos(x)}),
                    {0, 0, std::sin(z), std::cos(z)});
}

double Dot(const Turn& a, const Turn& b) { return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w; }

// Whether the normalised blend of the two keys' rotations stays within the tolerance of the
// blend of each angle, looked at across the pair (the gap is smooth and nothing at the keys).
bool PairBlendsAsRotations(Vector3 from, Vector3 to) {
    const Turn a = EulerTurn(from.x, from.y, from.z);
    Turn b = EulerTurn(to.x, to.y, to.z);
    if (Dot(a, b) < 0) b = {-b.x, -b.y, -b.z, -b.w};
    const double cosLimit =
        std::cos(TransformCurve::EULER_AS_ROTATIONS_WITHIN_DEGREES * 3.14159265358979323846 / 360.0);
    for (int step = 1; step < 16; ++step) {
        const double t = step / 16.0;
        const Turn perAngle =
            EulerTurn(from.x + (to.x - from.x) * t, from.y + (to.y - from.y) * t, from.z + (to.z - from.z) * t);
        const Turn blend{a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t, a.w + (b.w - a.w) * t};
        if (std::fabs(Dot(perAngle, blend)) < cosLimit * std::sqrt(Dot(blend, blend))) return false;
    }
    return true;
}

}  // namespace

TransformCurve::TransformCurve(std::string path_, CurveProperty property_, std::vector<VectorKey> keys)
    : path(std::move(path_)), property(property_) {
    // Stable, so two keys at one time stay in the given order and make a step.
    std::stable_sort(keys.begin(), keys.end(), [](const VectorKey& a, const VectorKey& b) { return a.Time < b.Time; });
    for (const VectorKey& key : keys) {
        times.push_back(key.Time);
        vectors.push_back(key.Value);
    }
    if (property != CurveProperty::Rotation) return;
    for (std::size_t key = 0; key < vectors.size(); ++key) {
        eulerKeyRotations.push_back(Quaternion::Euler(vectors[key]));
        eulerPairAsRotations.push_back(key + 1 < vectors.size() &&
                                       PairBlendsAsRotations(vectors[key], vectors[key + 1]));
    }
}

TransformCurve::TransformCurve(std::string path_, std::vector<RotationKey> keys, RotationKeys blend)
    : path(std::move(path_)), property(CurveProperty::Rotation), rotationBlend(blend) {
    if (rotationBlend == RotationKeys::Euler) rotationBlend = RotationKeys::QuaternionSlerp;
    std::stable_sort(keys.begin(), keys.end(),
                     [](const RotationKey& a, const RotationKey& b) { return a.Time < b.Time; });
    for (const RotationKey& key : keys) {
        times.push_back(key.Time);
        rotations.push_back(key.Value.Normalized());
    }
}

TransformCurve::Span TransformCurve::Locate(float time) const {
    if (time <= times.front()) return {0, 0, 0.0f};
    if (time >= times.back()) return {times.size() - 1, times.size() - 1, 0.0f};
    // The first key after `time`; at a key's exact time that key's value is taken (the later of
    // two keys sharing a time, so a step happens at the step's time).
    const auto after = std::upper_bound(times.begin(), times.end(), time);
    const std::size_t to = static_cast<std::size_t>(after - times.begin());
    const std::size_t from = to - 1;
    const float span = times[to] - times[from];
    return {from, to, span > 0.0f ? (time - times[from]) / span : 1.0f};
}

Vector3 TransformCurve::SampleVector(float time) const {
    if (vectors.empty()) return Vector3::Zero();
    const Span span = Locate(time);
    return Vector3::LerpUnclamped(vectors[span.from], vectors[span.to], span.t);
}

Quaternion TransformCurve::SampleRotation(float time) const {
    if (rotationBlend == RotationKeys::Euler) {
        if (vectors.empty()) return Quaternion::Identity();
        const Span span = Locate(time);
        if (span.from == span.to) return eulerKeyRotations[span.from];
        if (eulerPairAsRotations[span.from]) {
            return Quaternion::Nlerp(eulerKeyRotations[span.from], eulerKeyRotations[span.to], span.t);
        }
        return Quaternion::Euler(Vector3::LerpUnclamped(vectors[span.from], vectors[span.to], span.t));
    }
    if (rotations.empty()) return Quaternion::Identity();
    const Span span = Locate(time);
    if (rotationBlend == RotationKeys::QuaternionNlerp) {
        return Quaternion::Nlerp(rotations[span.from], rotations[span.to], span.t);
    }
    return Quaternion::Slerp(rotations[span.from], rotations[span.to], span.t);
}

}  // namespace engine
