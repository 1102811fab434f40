#pragma once

#include <SDL.h>

#include <memory>
#include <string>

#include "app/Options.h"
#include "app/Platform.h"
#include "engine/input/SdlInputSource.h"
#include "engine/render/RenderWindow.h"
#include "engine/render/Renderer.h"

namespace app {

// A window with GL drawing, the default sound device and SDL's events; frames step by the real
// time they took, except in a screenshot run, whose fixed 60ths make frame N always the same
// moment. In the browser the window is the page's canvas (WebGL 2, Web Audio, the page's
// touches, keys and mouse), through SDL's emscripten drivers.
class DesktopPlatform : public Platform {
public:
    // Nothing when no window could be opened, and why in `why`.
    static std::unique_ptr<DesktopPlatform> Open(const Options& options, std::string& why);
    // Tells the player that no window could be opened: one line on the terminal and in the log,
    // and SDL's message box where a desktop is there to show it. Returns the exit status, 1.
    static int ReportNoWindow(const std::string& why);
    // A message box with `text` where a desktop is there to show it (before any window of the
    // game is open); nothing without one.
    static void ShowError(const std::string& text);

    FrameStart BeginFrame(const PlaySession& session) override;
    engine::Renderer& GetRenderer() override { return *renderer; }
    int ScreenWidth() const override { return window->Width(); }
    int ScreenHeight() const override { return window->Height(); }
    void Present() override { window->Present(); }
    bool RealTime() const override { return realTime; }
    // From now on frames step by fixed 60ths, as in a screenshot run (before the loop starts).
    void StepFixed() { realTime = false; }
    bool TakesScreenshots() const override { return true; }
    void Shutdown() override;
    void ShowFatal(const std::string& message) override;

private:
    DesktopPlatform(const Options& options, std::unique_ptr<engine::RenderWindow> window);
    void FollowWindowSize();
    void SetFullscreen(bool on);

    std::unique_ptr<engine::RenderWindow> window;
    std::unique_ptr<engine::Renderer> renderer;
    engine::SdlInputSource input;
    bool realTime;
    bool fullscreenWanted;
    Uint64 last;
};

}  // namespace app
