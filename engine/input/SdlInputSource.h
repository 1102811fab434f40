#pragma once

#include <SDL2/SDL_events.h>

#include <cstdint>
#include <map>

namespace engine {

// Turns the desktop app's SDL events into input events. Touch positions arrive from SDL as
// fractions of the window and leave as pixels; window y grows downwards, ours upwards.
class SdlInputSource {
public:
    SdlInputSource(int windowWidth, int windowHeight);

    void HandleEvent(const SDL_Event& event);

    // Phone mode on a desktop: the left mouse button acts as a finger (finger id 0 when no other
    // finger is down), so the touch controls can be tried without a touch screen.
    void SetMouseActsAsTouch(bool enabled);
    bool MouseActsAsTouch() const { return mouseActsAsTouch; }

    void SetWindowSize(int width, int height);

private:
    int FingerFor(std::int64_t sdlFinger);
    void LiftFinger(std::int64_t sdlFinger, bool canceled);
    void HandleMouse(const SDL_Event& event);
    float FlipY(float y) const { return static_cast<float>(height) - y; }

    int width;
    int height;
    bool mouseActsAsTouch = false;
    // SDL finger ids are large and arbitrary; the game gets small ones, reused once lifted.
    std::map<std::int64_t, int> fingers;
};

}  // namespace engine
