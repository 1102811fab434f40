/*
 * Gives the loop a constant step of game time while still measuring the wall clock, so runs repeat
 * and the frame time log gets real durations.
 */
#include "app/HeadlessPlatform.h"

#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "engine/render/Renderer.h"

using namespace engine;

namespace app {

HeadlessPlatform::HeadlessPlatform(const Options& options) : renderer(Renderer::CreateHeadless()) {
    if (!options.screenshot.empty()) Log::Warning("nightward: --screenshot needs a window; run without --headless");
}

// Defined here because unique_ptr needs the complete Renderer type to delete it.
HeadlessPlatform::~HeadlessPlatform() = default;

FrameStart HeadlessPlatform::BeginFrame(const PlaySession&) {
    const auto now = std::chrono::steady_clock::now();
    FrameStart start;
    start.step = FIXED_FRAME_SECONDS;
    // The first frame's time counts from this object's construction, where `last` is initialised.
    start.wallMilliseconds = std::chrono::duration<double, std::milli>(now - last).count();
    last = now;
    return start;
}

int HeadlessPlatform::ScreenWidth() const { return Input::DEFAULT_SCREEN_WIDTH; }
int HeadlessPlatform::ScreenHeight() const { return Input::DEFAULT_SCREEN_HEIGHT; }

}  // namespace app
