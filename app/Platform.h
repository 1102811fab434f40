#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace engine {
class Renderer;
}

namespace app {

class PlaySession;

// The step of a run that must repeat exactly (headless, a screenshot's): frame N is always the
// same moment.
constexpr float FIXED_FRAME_SECONDS = 1.0f / 60.0f;

// What a frame took from the machine when it began.
struct FrameStart {
    float step = 0;               // the game time this frame advances by
    double wallMilliseconds = 0;  // the real time since the previous frame began
    bool closed = false;          // the player closed the game: this frame is the last
};

// The machine a run plays on: where its events, its frame time, its picture and its sound go.
// The game loop asks it for one frame at a time and never loops inside it, so a host that calls
// the frame itself (a browser's animation frames) drives the same loop as a desktop's while.
class Platform {
public:
    virtual ~Platform() = default;

    // The frame's events handed to the game (`session` says whose input counts) and its time.
    virtual FrameStart BeginFrame(const PlaySession& session) = 0;
    virtual engine::Renderer& GetRenderer() = 0;
    // The picture's size in pixels, this frame.
    virtual int ScreenWidth() const = 0;
    virtual int ScreenHeight() const = 0;
    // Shows the frame just drawn.
    virtual void Present() {}

    // Frames step by the real time they took (adaptive resolution may then follow them), not
    // by a fixed step.
    virtual bool RealTime() const = 0;
    virtual bool TakesScreenshots() const = 0;
    // How long a run lasts that nothing else bounds (no frame or time limit, nobody driving it);
    // nothing: until the player closes it.
    virtual std::optional<std::int64_t> DefaultFrames() const { return std::nullopt; }
    // After the engine has shut down: the devices go.
    virtual void Shutdown() {}
    // The run ends on a problem the game cannot go on past (Application::FatalProblem): where
    // there is a screen, the player is shown `message` and quits from it.
    virtual void ShowFatal(const std::string& /*message*/) {}
};

}  // namespace app
