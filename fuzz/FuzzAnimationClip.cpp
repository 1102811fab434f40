// The animation clip reader, fed anything. A clip it accepts samples to finite poses over its
// whole length and a little past both ends.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "engine/anim/AnimationClipLoader.h"
#include "engine/core/Log.h"
#include "fuzz/FuzzTarget.h"

// libFuzzer calls this once before the first input. Echo is turned off so that messages about
// refused clips do not flood the run.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
    engine::Log::SetEcho(false);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // The view carries its size because the fuzzer's bytes have no terminating zero.
    const auto clip = engine::AnimationClipLoader::Parse(std::string_view(reinterpret_cast<const char*>(data), size),
                                                         "Animations/fuzz.json");
    // Refusing a clip is a valid outcome; only an accepted one has promises to keep.
    if (!clip) return 0;
    // NaN < 0 is false, so the sign test alone would let a NaN length through.
    if (!std::isfinite(clip->Length()) || clip->Length() < 0) std::abort();
    for (const engine::TransformCurve& curve : clip->Curves()) {
        // A clip of length 2 is sampled at -1, 0, 0.74, 2 and 3.
        for (const float t : {-1.0f, 0.0f, clip->Length() * 0.37f, clip->Length(), clip->Length() + 1.0f}) {
            if (curve.Property() == engine::CurveProperty::Rotation) {
                const engine::Quaternion q = curve.SampleRotation(t);
                if (!std::isfinite(q.x) || !std::isfinite(q.y) || !std::isfinite(q.z) || !std::isfinite(q.w))
                    std::abort();
            } else {
                const engine::Vector3 v = curve.SampleVector(t);
                if (!std::isfinite(v.x) || !std::isfinite(v.y) || !std::isfinite(v.z)) std::abort();
            }
        }
    }
    return 0;
}
