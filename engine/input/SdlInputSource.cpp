/*
 * Translates SDL events into InputEvents and hands them to Input::Post. HandleEvent is the entry:
 * it deals with keys, touches, controllers and window changes itself and passes mouse events to
 * HandleMouse. The window size has to be current, because touch and mouse positions are scaled and
 * flipped with it. Real touches and the phone-mode mouse share one finger table, so their ids
 * never clash. ApplyPointerCapture records whether the pointer is held, and HandleMouse reads that
 * to decide whether positions go out.
 */
#include "engine/input/SdlInputSource.h"

#include "engine/input/Input.h"
#include "engine/input/KeyNames.h"
#include "engine/input/PointerCapture.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_touch.h>
#include <SDL2/SDL_video.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <set>

namespace engine {

namespace {

// The mouse, in phone mode, is a finger of its own.
constexpr std::int64_t MOUSE_FINGER = std::numeric_limits<std::int64_t>::min();

void Post(InputEvent::Kind kind, int index, Vector2 position = {}) {
    Input::Post(InputEvent::Pointer(kind, index, position));
}

// SDL numbers the middle button before the right one, so the numbers are mapped, not shifted.
// Other buttons, such as side buttons, give -1 and HandleMouse posts no button event for them.
int MouseButtonIndex(Uint8 button) {
    switch (button) {
        case SDL_BUTTON_LEFT: return 0;
        case SDL_BUTTON_RIGHT: return 1;
        case SDL_BUTTON_MIDDLE: return 2;
        default: return -1;
    }
}

// Sticks rest a little off their centre; inside this much of their travel they read 0.
constexpr float STICK_DEAD_ZONE = 0.15f;

// An empty name marks an axis the game has no name for; HandleEvent drops its motion.
std::string AxisName(Uint8 axis) {
    switch (axis) {
        case SDL_CONTROLLER_AXIS_LEFTX: return "left x";
        case SDL_CONTROLLER_AXIS_LEFTY: return "left y";
        case SDL_CONTROLLER_AXIS_RIGHTX: return "right x";
        case SDL_CONTROLLER_AXIS_RIGHTY: return "right y";
        case SDL_CONTROLLER_AXIS_TRIGGERLEFT: return "left trigger";
        case SDL_CONTROLLER_AXIS_TRIGGERRIGHT: return "right trigger";
        default: return {};
    }
}

// SDL's stick y grows downwards; ours grows up, as pixel positions do.
float AxisValue(Uint8 axis, Sint16 raw) {
    // The raw range is lopsided: -32768 / 32767 is slightly below -1, so the clamp is needed to
    // keep the result in [-1, 1].
    float value = std::clamp(static_cast<float>(raw) / 32767.0f, -1.0f, 1.0f);
    if (axis == SDL_CONTROLLER_AXIS_LEFTY || axis == SDL_CONTROLLER_AXIS_RIGHTY) value = -value;
    // Triggers return before the dead zone, so a light pull of 0.1 is reported as 0.1.
    if (axis == SDL_CONTROLLER_AXIS_TRIGGERLEFT || axis == SDL_CONTROLLER_AXIS_TRIGGERRIGHT)
        return std::max(value, 0.0f);
    // With a dead zone of 0.15, a push of 0.1 gives 0, 0.575 gives 0.425 / 0.85 = 0.5, and a full
    // push still gives 1. copysign puts the direction back after the sums on the absolute value.
    if (std::fabs(value) < STICK_DEAD_ZONE) return 0.0f;
    // Rescaled past the dead zone, so a stick pushed just beyond it starts from 0, not a jump.
    return std::copysign((std::fabs(value) - STICK_DEAD_ZONE) / (1.0f - STICK_DEAD_ZONE), value);
}

}  // namespace

SdlInputSource::SdlInputSource(int windowWidth, int windowHeight) {
    SetWindowSize(windowWidth, windowHeight);
    // A failure here is not fatal: keys, mouse and touch need nothing from the controller
    // subsystem.
    if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) return;
    // Controllers present at start come as device-added events too; opening them twice is harmless
    // but they are opened here so a run that polls no events before its first frame has them.
    for (int i = 0; i < SDL_NumJoysticks(); ++i) OpenController(i);
}

// The controllers are closed while their subsystem is still up, since the handles belong to it.
// Nothing is posted to Input on this path.
SdlInputSource::~SdlInputSource() {
    for (const auto& [instance, controller] : controllers) SDL_GameControllerClose(controller);
    controllers.clear();
    if (SDL_WasInit(SDL_INIT_GAMECONTROLLER)) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
}

void SdlInputSource::OpenController(int deviceIndex) {
    if (!SDL_IsGameController(deviceIndex)) return;
    // A device index is only a place in SDL's current list and can shift as devices come and go.
    // The instance id stays with the device while it is connected, and removal events carry it, so
    // it is the key.
    const SDL_JoystickID instance = SDL_JoystickGetDeviceInstanceID(deviceIndex);
    // SDL counts opens of the same controller, while this class closes each entry once, so a
    // second open must not happen.
    if (controllers.contains(instance)) return;
    SDL_GameController* controller = SDL_GameControllerOpen(deviceIndex);
    if (controller == nullptr) return;
    controllers[instance] = controller;
}

void SdlInputSource::CloseController(SDL_JoystickID instance) {
    auto it = controllers.find(instance);
    if (it == controllers.end()) return;
    SDL_GameControllerClose(it->second);
    controllers.erase(it);
    if (!controllers.empty()) return;
    // The last controller went: nothing may stay pushed or held.
    for (Uint8 axis = 0; axis < SDL_CONTROLLER_AXIS_MAX; ++axis) Input::Post(InputEvent::Axis(AxisName(axis), 0.0f));
    // HandleEvent keeps this set to the pad buttons that went down and have not come up, so
    // buttons that were not held get no KeyUp.
    for (const std::string& button : heldPadButtons) Input::Post(InputEvent::Key(InputEvent::Kind::KeyUp, button));
    heldPadButtons.clear();
}

void SdlInputSource::ApplyPointerCapture(SDL_Window* window) {
    const bool focused = window != nullptr && (SDL_GetWindowFlags(window) & SDL_WINDOW_INPUT_FOCUS) != 0;
    // Phone mode rules capture out, because the mouse finger needs a pointer that really moves
    // across the window.
    const bool capture = PointerCapture::Wanted() && focused && !mouseActsAsTouch;
    if (capture == pointerCaptured) return;
    // If SDL refuses to capture, the flag stays false and the next call tries again. A release is
    // recorded even when SDL reports an error, so HandleMouse goes back to posting positions.
    if (SDL_SetRelativeMouseMode(capture ? SDL_TRUE : SDL_FALSE) == 0 || !capture) pointerCaptured = capture;
}

// A size of zero or less is ignored and the last good one stays in use. A missing point size falls
// back to a scale of 1, which avoids dividing by zero.
void SdlInputSource::SetWindowSize(int pixelWidth, int pixelHeight, int pointWidth, int pointHeight) {
    if (pixelWidth <= 0 || pixelHeight <= 0) return;
    width = pixelWidth;
    height = pixelHeight;
    pixelsPerPointX = pointWidth > 0 ? static_cast<float>(pixelWidth) / static_cast<float>(pointWidth) : 1.0f;
    pixelsPerPointY = pointHeight > 0 ? static_cast<float>(pixelHeight) / static_cast<float>(pointHeight) : 1.0f;
    Input::Post(InputEvent::ScreenSize(width, height));
}

// Scaling comes before the flip, because height is in pixels. In a window of 800 x 600 points and
// 1600 x 1200 pixels, point (100, 50) becomes (200, 1200 - 100) = (200, 1100).
Vector2 SdlInputSource::MousePixels(int x, int y) const {
    return {static_cast<float>(x) * pixelsPerPointX, FlipY(static_cast<float>(y) * pixelsPerPointY)};
}

void SdlInputSource::SetMouseActsAsTouch(bool enabled) {
    // Once the mode is off, HandleMouse returns before its lift, so the button's release would no
    // longer end this finger. It is canceled here instead.
    if (!enabled && fingers.contains(MOUSE_FINGER)) LiftFinger(MOUSE_FINGER, true);
    mouseActsAsTouch = enabled;
}

// Returns the finger's id, giving a new finger the lowest free one: with 0 and 2 taken it gets 1.
// Looking up an unknown finger adds it to the table, so callers that must tell new from known
// check first.
int SdlInputSource::FingerFor(std::int64_t sdlFinger) {
    if (auto it = fingers.find(sdlFinger); it != fingers.end()) return it->second;
    std::set<int> taken;
    for (const auto& [key, id] : fingers) taken.insert(id);
    int id = 0;
    while (taken.contains(id)) ++id;
    fingers[sdlFinger] = id;
    return id;
}

// An unknown finger is ignored, so an up that arrives after a focus loss has canceled the finger
// does not end it twice. The post comes before the erase because it reads the id from the entry.
void SdlInputSource::LiftFinger(std::int64_t sdlFinger, bool canceled) {
    auto it = fingers.find(sdlFinger);
    if (it == fingers.end()) return;
    Post(canceled ? InputEvent::Kind::FingerCancel : InputEvent::Kind::FingerUp, it->second);
    fingers.erase(it);
}

void SdlInputSource::HandleEvent(const SDL_Event& event) {
    switch (event.type) {
        case SDL_KEYDOWN:
        case SDL_KEYUP: {
            // The system's key repeats are dropped, so a held key gives one KeyDown.
            if (event.key.repeat != 0) return;
            std::string name = KeyNames::FromSdl(event.key.keysym.sym);
            if (name.empty()) return;
            Input::Post(InputEvent::Key(event.type == SDL_KEYDOWN ? InputEvent::Kind::KeyDown : InputEvent::Kind::KeyUp,
                                        std::move(name)));
            return;
        }
        case SDL_MOUSEMOTION:
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: HandleMouse(event); return;
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION: {
            const Vector2 position{event.tfinger.x * static_cast<float>(width),
                                   FlipY(event.tfinger.y * static_cast<float>(height))};
            // Must be read before FingerFor, which adds the finger and would make it look known
            // every time.
            const bool known = fingers.contains(event.tfinger.fingerId);
            const int id = FingerFor(event.tfinger.fingerId);
            // A motion of a finger we never saw go down (it went down before the window had
            // focus) starts it here.
            Post(known && event.type == SDL_FINGERMOTION ? InputEvent::Kind::FingerMove : InputEvent::Kind::FingerDown,
                 id, position);
            return;
        }
        case SDL_FINGERUP: LiftFinger(event.tfinger.fingerId, false); return;
        // SDL puts a device index in this event's which, but an instance id in the removal
        // event's.
        case SDL_CONTROLLERDEVICEADDED: OpenController(event.cdevice.which); return;
        case SDL_CONTROLLERDEVICEREMOVED: CloseController(event.cdevice.which); return;
        case SDL_CONTROLLERAXISMOTION: {
            std::string name = AxisName(event.caxis.axis);
            if (!name.empty())
                Input::Post(InputEvent::Axis(std::move(name), AxisValue(event.caxis.axis, event.caxis.value)));
            return;
        }
        case SDL_CONTROLLERBUTTONDOWN:
        case SDL_CONTROLLERBUTTONUP: {
            std::string name =
                KeyNames::FromSdlControllerButton(static_cast<SDL_GameControllerButton>(event.cbutton.button));
            if (name.empty()) return;
            // The held set is updated before the post, because the post moves name away.
            const bool down = event.type == SDL_CONTROLLERBUTTONDOWN;
            if (down)
                heldPadButtons.insert(name);
            else
                heldPadButtons.erase(name);
            Input::Post(InputEvent::Key(down ? InputEvent::Kind::KeyDown : InputEvent::Kind::KeyUp, std::move(name)));
            return;
        }
        case SDL_WINDOWEVENT:
            if (event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
                // The event gives the size in points; the window, when there is one, its pixels.
                int pixelWidth = event.window.data1, pixelHeight = event.window.data2;
                // Without a window the point size stands in for the pixel size, and the mouse
                // scale comes out as 1.
                if (SDL_Window* window = SDL_GetWindowFromID(event.window.windowID)) {
                    SDL_GL_GetDrawableSize(window, &pixelWidth, &pixelHeight);
                }
                SetWindowSize(pixelWidth, pixelHeight, event.window.data1, event.window.data2);
            }
            // Losing focus loses the fingers: their ends would never arrive.
            if (event.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
                while (!fingers.empty()) LiftFinger(fingers.begin()->first, true);
            }
            return;
        default: return;
    }
}

void SdlInputSource::HandleMouse(const SDL_Event& event) {
    // SDL also reports touches as mouse events; those fingers are handled as fingers already.
    const Uint32 which = event.type == SDL_MOUSEMOTION ? event.motion.which : event.button.which;
    if (which == SDL_TOUCH_MOUSEID) return;

    const Vector2 position = event.type == SDL_MOUSEMOTION ? MousePixels(event.motion.x, event.motion.y)
                                                           : MousePixels(event.button.x, event.button.y);
    if (event.type == SDL_MOUSEMOTION) {
        // Motion goes out whether or not the pointer is captured. It is a difference, so y only
        // changes sign; FlipY would add the window height to it.
        Input::Post(InputEvent::Motion({static_cast<float>(event.motion.xrel) * pixelsPerPointX,
                                        -static_cast<float>(event.motion.yrel) * pixelsPerPointY}));
    }
    // A captured pointer is hidden and stands still: it points at nothing on the canvas.
    if (!pointerCaptured) Post(InputEvent::Kind::MouseMove, 0, position);
    if (event.type == SDL_MOUSEMOTION) {
        if (mouseActsAsTouch && fingers.contains(MOUSE_FINGER))
            Post(InputEvent::Kind::FingerMove, fingers[MOUSE_FINGER], position);
        return;
    }
    const int button = MouseButtonIndex(event.button.button);
    if (button < 0) return;
    Post(event.type == SDL_MOUSEBUTTONDOWN ? InputEvent::Kind::MouseButtonDown : InputEvent::Kind::MouseButtonUp,
         button);
    if (!mouseActsAsTouch || button != 0) return;
    if (event.type == SDL_MOUSEBUTTONDOWN) {
        // A finger that is already down gets no second FingerDown.
        if (!fingers.contains(MOUSE_FINGER)) Post(InputEvent::Kind::FingerDown, FingerFor(MOUSE_FINGER), position);
    } else {
        // LiftFinger posts no position, so this move brings the finger to the release point first.
        if (fingers.contains(MOUSE_FINGER)) Post(InputEvent::Kind::FingerMove, fingers[MOUSE_FINGER], position);
        LiftFinger(MOUSE_FINGER, false);
    }
}

}  // namespace engine
