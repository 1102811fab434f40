#pragma once

#include <string>
#include <vector>

#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"

namespace engine {

enum class CurveProperty { Position, Rotation, Scale };

// How rotation keys are blended: Euler keys blend each angle (so a key pair can spin more than
// half a turn), quaternion keys along the shorter arc.
enum class RotationKeys { Euler, QuaternionSlerp, QuaternionNlerp };

struct VectorKey {
    float Time = 0.0f;
    Vector3 Value;
};

struct RotationKey {
    float Time = 0.0f;
    Quaternion Value;
};

// Key-framed values of one transform property of one object below the animated root, found by
// its child path ("Body/Arm_L"; "" is the root itself). Keys are kept sorted by time; between
// keys the value is blended linearly, before the first and after the last it holds.
class TransformCurve {
public:
    // Position or scale keys, or Euler degree keys for a rotation.
    TransformCurve(std::string path, CurveProperty property, std::vector<VectorKey> keys);
    // Quaternion rotation keys (normalized here).
    TransformCurve(std::string path, std::vector<RotationKey> keys, RotationKeys blend = RotationKeys::QuaternionSlerp);

    const std::string& Path() const { return path; }
    CurveProperty Property() const { return property; }
    RotationKeys RotationBlend() const { return rotationBlend; }
    bool Empty() const { return times.empty(); }
    // The time of the last key (0 without keys).
    float EndTime() const { return times.empty() ? 0.0f : times.back(); }

    // Position or scale at `time` (zero without keys).
    Vector3 SampleVector(float time) const;
    // Rotation at `time` (identity without keys).
    Quaternion SampleRotation(float time) const;

    // Euler keys a few degrees apart (a clip baked frame by frame) blend as the two keys'
    // rotations, normalised, where that stays this close to blending each angle: the same
    // pose to a hundredth of a degree without three sines and cosines per bone per frame.
    static constexpr double EULER_AS_ROTATIONS_WITHIN_DEGREES = 0.01;

private:
    // The key pair around `time` and the blend between them.
    struct Span {
        std::size_t from;
        std::size_t to;
        float t;
    };
    Span Locate(float time) const;

    std::string path;
    CurveProperty property;
    RotationKeys rotationBlend = RotationKeys::Euler;
    std::vector<float> times;
    std::vector<Vector3> vectors;       // positions, scales or Euler degrees
    std::vector<Quaternion> rotations;  // quaternion keys
    // With Euler keys: each key's rotation, and per key pair (by its first key) whether the
    // pair blends as those rotations (see EULER_AS_ROTATIONS_WITHIN_DEGREES).
    std::vector<Quaternion> eulerKeyRotations;
    std::vector<bool> eulerPairAsRotations;
};

}  // namespace engine
