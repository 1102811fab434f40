/*
 * Keeps a clip's data in the form playback depends on: a finite length of 0 or more, one curve per
 * path and property, and events sorted by time.
 */
#include "engine/anim/AnimationClip.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "engine/core/Log.h"

namespace engine {

AnimationClip::AnimationClip(std::string name_, float length_, WrapMode wrap_) : name(std::move(name_)), wrap(wrap_) {
    SetLength(length_);
}

void AnimationClip::SetLength(float seconds) { length = std::isfinite(seconds) && seconds > 0.0f ? seconds : 0.0f; }

void AnimationClip::AddCurve(TransformCurve curve) {
    for (TransformCurve& existing : curves) {
        if (existing.Path() == curve.Path() && existing.Property() == curve.Property()) {
            // Replacing in place keeps the curve's index, which the channels cached by
            // ClipAnimation::WritePose rely on.
            existing = std::move(curve);
            return;
        }
    }
    curves.push_back(std::move(curve));
}

void AnimationClip::AddEvent(AnimationEvent event) {
    // A time that is not a number would break the time order every pass relies on.
    if (!std::isfinite(event.Time)) {
        Log::Warning("Animation clip '" + name + "': refused the event '" + event.FunctionName +
                     "' because its time is not a number");
        return;
    }
    // Finds the first strictly later event: adding 1.0 to 0.5, 1.0, 2.0 inserts at index 2.
    const auto after = std::upper_bound(events.begin(), events.end(), event.Time,
                                        [](float time, const AnimationEvent& e) { return time < e.Time; });
    events.insert(after, std::move(event));
}

}  // namespace engine
