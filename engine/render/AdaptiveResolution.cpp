#include "engine/render/AdaptiveResolution.h"

#include <algorithm>
#include <cmath>

namespace engine {

void AdaptiveResolution::SetEnabled(bool on) {
    if (on == enabled) return;
    enabled = on;
    scale = ceiling;
    spent = 0.0f;
    frames = 0;
    sinceDrop = HOLD_SECONDS;
    longInRow = 0;
}

void AdaptiveResolution::SetCeiling(float value) {
    ceiling = std::clamp(std::isfinite(value) ? value : 1.0f, 0.25f, 1.0f);
    scale = std::min(scale, ceiling);
    if (!enabled) scale = ceiling;
}

void AdaptiveResolution::FrameTook(float seconds) {
    if (!enabled || !std::isfinite(seconds) || seconds <= 0.0f) return;
    // Leaving out every long frame would leave the scale alone just where a smaller picture is
    // wanted most: a phone's browser drawing under four frames a second.
    if (seconds >= HITCH_SECONDS) {
        if (++longInRow < SLOW_RUN) return;
    } else {
        longInRow = 0;
    }
    spent += seconds;
    sinceDrop += seconds;
    ++frames;
    if (spent < STEP_SECONDS) return;
    const float average = spent / static_cast<float>(frames);
    spent = 0.0f;
    frames = 0;
    const float floor = std::min(FLOOR, ceiling);
    if (average > TARGET_SECONDS * 1.1f) {
        // The pixels that would have fitted, with a little to spare.
        const float wanted = scale * std::sqrt(TARGET_SECONDS / average) * 0.97f;
        scale = std::max(std::min(wanted, scale - RISE), floor);
        sinceDrop = 0.0f;
    } else if (average < TARGET_SECONDS * 1.05f && scale < ceiling && sinceDrop >= HOLD_SECONDS) {
        // A display that waits for its refresh never shows spare time, so rise by a step and
        // let the next averages say whether it holds.
        scale = std::min(scale + RISE, ceiling);
        sinceDrop = HOLD_SECONDS * 0.5f;
    }
}

}  // namespace engine
