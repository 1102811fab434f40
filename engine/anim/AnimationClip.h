#pragma once

#include <string>
#include <vector>

#include "engine/anim/AnimationEvent.h"
#include "engine/anim/TransformCurve.h"

namespace engine {

// What a clip does when its playback reaches its length:
//   Once   stops (after writing its last pose);
//   Loop   starts again from 0;
//   Clamp  keeps playing, holding its last pose.
enum class WrapMode { Once, Loop, Clamp };

// A named animation of an object's transforms: curves for the root and its children, and timed
// events. Clips are shared data (many objects play one clip through std::shared_ptr), so an
// event added to a clip is seen by every player of it.
class AnimationClip {
public:
    AnimationClip() = default;
    AnimationClip(std::string name, float length, WrapMode wrap = WrapMode::Once);

    const std::string& Name() const { return name; }
    void SetName(std::string value) { name = std::move(value); }
    // Seconds; never negative.
    float Length() const { return length; }
    void SetLength(float seconds);
    WrapMode Wrap() const { return wrap; }
    void SetWrap(WrapMode mode) { wrap = mode; }

    // Adds a curve; one that animates the same property of the same path replaces it.
    void AddCurve(TransformCurve curve);
    const std::vector<TransformCurve>& Curves() const { return curves; }

    // Events are kept in time order; events at the same time keep the order they were added in.
    void AddEvent(AnimationEvent event);
    void ClearEvents() { events.clear(); }
    const std::vector<AnimationEvent>& Events() const { return events; }

private:
    std::string name;
    float length = 0.0f;
    WrapMode wrap = WrapMode::Once;
    std::vector<TransformCurve> curves;
    std::vector<AnimationEvent> events;
};

}  // namespace engine
