#pragma once

#include <chrono>
#include <cstdint>
#include <memory>

#include "app/Options.h"
#include "app/Platform.h"

namespace app {

// No window, no sound device: the null renderer at the default screen size and a fixed 60th of
// a second a frame, so every run repeats exactly.
class HeadlessPlatform : public Platform {
public:
    // Ten seconds of a run that nothing else bounds.
    static constexpr std::int64_t DEFAULT_FRAMES = 600;

    explicit HeadlessPlatform(const Options& options);
    ~HeadlessPlatform() override;

    FrameStart BeginFrame(const PlaySession& session) override;
    engine::Renderer& GetRenderer() override { return *renderer; }
    int ScreenWidth() const override;
    int ScreenHeight() const override;
    bool RealTime() const override { return false; }
    bool TakesScreenshots() const override { return false; }
    std::optional<std::int64_t> DefaultFrames() const override { return DEFAULT_FRAMES; }

private:
    std::unique_ptr<engine::Renderer> renderer;
    std::chrono::steady_clock::time_point last = std::chrono::steady_clock::now();
};

}  // namespace app
