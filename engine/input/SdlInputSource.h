#pragma once

#include <SDL2/SDL_events.h>
#include <SDL2/SDL_gamecontroller.h>
#include <SDL2/SDL_video.h>

#include <cstdint>
#include <map>
#include <set>
#include <string>

#include "engine/math/Vector2.h"

namespace engine {

// Turns the desktop app's SDL events into input events. Positions leave in the pixels the
// renderer draws (the canvas lays out in them too), from the bottom left. Touches arrive as
// fractions of the window; mouse positions arrive in the window's points, which on a scaled
// (HiDPI) display are not pixels, and are scaled to pixels here. Window y grows downwards.
// Game controllers are opened as they are plugged in (and those present at start); their
// buttons arrive as keys ("pad a") and their sticks and triggers as controller axes.
class SdlInputSource {
public:
    SdlInputSource(int windowWidth, int windowHeight);
    ~SdlInputSource();
    SdlInputSource(const SdlInputSource&) = delete;
    SdlInputSource& operator=(const SdlInputSource&) = delete;

    void HandleEvent(const SDL_Event& event);

    // Phone mode on a desktop: the left mouse button acts as a finger (finger id 0 when no other
    // finger is down), so the touch controls can be tried without a touch screen.
    void SetMouseActsAsTouch(bool enabled);
    bool MouseActsAsTouch() const { return mouseActsAsTouch; }

    // The drawable size in pixels, and the window's size in the points of mouse events.
    void SetWindowSize(int pixelWidth, int pixelHeight, int pointWidth, int pointHeight);
    // A window whose points are pixels.
    void SetWindowSize(int widthInPixels, int heightInPixels) {
        SetWindowSize(widthInPixels, heightInPixels, widthInPixels, heightInPixels);
    }

    // Once a frame: captures the pointer (SDL's relative mouse mode) while the game wants it
    // and the window has the keyboard focus, and frees it otherwise.
    void ApplyPointerCapture(SDL_Window* window);
    int ControllerCount() const { return static_cast<int>(controllers.size()); }

private:
    int FingerFor(std::int64_t sdlFinger);
    void LiftFinger(std::int64_t sdlFinger, bool canceled);
    void HandleMouse(const SDL_Event& event);
    void OpenController(int deviceIndex);
    void CloseController(SDL_JoystickID instance);
    float FlipY(float y) const { return static_cast<float>(height) - y; }

    Vector2 MousePixels(int x, int y) const;

    int width = 0;
    int height = 0;
    float pixelsPerPointX = 1.0f;
    float pixelsPerPointY = 1.0f;
    bool mouseActsAsTouch = false;
    // SDL finger ids are large and arbitrary; the game gets small ones, reused once lifted.
    std::map<std::int64_t, int> fingers;
    std::map<SDL_JoystickID, SDL_GameController*> controllers;
    std::set<std::string> heldPadButtons;
    bool pointerCaptured = false;
};

}  // namespace engine
