#include "engine/anim/TransformCurve.h"

#include <algorithm>
#include <utility>

namespace engine {

TransformCurve::TransformCurve(std::string path_, CurveProperty property_, std::vector<VectorKey> keys)
    : path(std::move(path_)), property(property_) {
    // Stable, so two keys at one time stay in the given order and make a step.
    std::stable_sort(keys.begin(), keys.end(), [](const VectorKey& a, const VectorKey& b) { return a.Time < b.Time; });
    for (const VectorKey& key : keys) {
        times.push_back(key.Time);
        vectors.push_back(key.Value);
    }
}

TransformCurve::TransformCurve(std::string path_, std::vector<RotationKey> keys, RotationKeys blend)
    : path(std::move(path_)), property(CurveProperty::Rotation), rotationBlend(blend) {
    if (rotationBlend == RotationKeys::Euler) rotationBlend = RotationKeys::QuaternionSlerp;
    std::stable_sort(keys.begin(), keys.end(), [](const RotationKey& a, const RotationKey& b) { return a.Time < b.Time; });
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
