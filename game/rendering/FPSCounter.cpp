#include "game/rendering/FPSCounter.h"

#include <cmath>
#include <string>

#include "engine/core/Time.h"
#include "engine/ui/Text.h"

namespace game {

void FPSCounter::OnCreated() { FPSText = GetComponent<engine::Text>(); }

void FPSCounter::OnFrame() {
    ++frameCount;
    // Real seconds: a paused game still draws its frames, and the counter should say how fast.
    dt += engine::Time::UnscaledDeltaTime();
    if (dt <= 1.0f / updateRate) return;
    fps = static_cast<float>(frameCount) / dt;
    frameCount = 0;
    dt -= 1.0f / updateRate;
    // Whole frames; a rate that rounds to 0 shows no digits at all.
    const long rounded = std::lround(fps);
    if (engine::Text* label = FPSText.Get())
        label->text = "FPS: " + (rounded == 0 ? std::string() : std::to_string(rounded));
}

}  // namespace game
