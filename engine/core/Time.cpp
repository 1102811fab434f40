/*
 * Changes the clock's shared static state: the time scale is clamped (250 becomes 100), and a
 * reset restores every field's initial value.
 */
#include "engine/core/Time.h"

#include <algorithm>

namespace engine {

void Time::SetTimeScale(float scale) { timeScale = std::clamp(scale, 0.0f, 100.0f); }

void Time::Reset() {
    deltaTime = 0.0f;
    unscaledDeltaTime = 0.0f;
    timeScale = 1.0f;
    fixedDeltaTime = 0.02f;
    scaledTime = 0.0;
    unscaledTime = 0.0;
    physicsAccumulator = 0.0;
    frameCount = 0;
    phase = 7;
    inPhysicsStep = false;
}

}  // namespace engine
