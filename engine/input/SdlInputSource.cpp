#include "engine/input/SdlInputSource.h"

#include "engine/input/Input.h"
#include "engine/input/KeyNames.h"

#include <SDL2/SDL_touch.h>
#include <SDL2/SDL_video.h>

#include <limits>
#include <set>

namespace engine {

namespace {

// The mouse, in phone mode, is a finger of its own.
constexpr std::int64_t MOUSE_FINGER = std::numeric_limits<std::int64_t>::min();

void Post(InputEvent::Kind kind, int index, Vector2 position = {}) {
    Input::Post(InputEvent::Pointer(kind, index, position));
}

int MouseButtonIndex(Uint8 button) {
    switch (button) {
        case SDL_BUTTON_LEFT: return 0;
        case SDL_BUTTON_RIGHT: return 1;
        case SDL_BUTTON_MIDDLE: return 2;
        default: return -1;
    }
}

}  // namespace

SdlInputSource::SdlInputSource(int windowWidth, int windowHeight) { SetWindowSize(windowWidth, windowHeight); }

void SdlInputSource::SetWindowSize(int pixelWidth, int pixelHeight, int pointWidth, int pointHeight) {
    if (pixelWidth <= 0 || pixelHeight <= 0) return;
    width = pixelWidth;
    height = pixelHeight;
    pixelsPerPointX = pointWidth > 0 ? static_cast<float>(pixelWidth) / static_cast<float>(pointWidth) : 1.0f;
    pixelsPerPointY = pointHeight > 0 ? static_cast<float>(pixelHeight) / static_cast<float>(pointHeight) : 1.0f;
    Input::Post(InputEvent::ScreenSize(width, height));
}

Vector2 SdlInputSource::MousePixels(int x, int y) const {
    return {static_cast<float>(x) * pixelsPerPointX, FlipY(static_cast<float>(y) * pixelsPerPointY)};
}

void SdlInputSource::SetMouseActsAsTouch(bool enabled) {
    if (!enabled && fingers.contains(MOUSE_FINGER)) LiftFinger(MOUSE_FINGER, true);
    mouseActsAsTouch = enabled;
}

int SdlInputSource::FingerFor(std::int64_t sdlFinger) {
    if (auto it = fingers.find(sdlFinger); it != fingers.end()) return it->second;
    std::set<int> taken;
    for (const auto& [key, id] : fingers) taken.insert(id);
    int id = 0;
    while (taken.contains(id)) ++id;
    fingers[sdlFinger] = id;
    return id;
}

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
            const Vector2 position{event.tfinger.x * static_cast<float>(width), FlipY(event.tfinger.y * static_cast<float>(height))};
            const bool known = fingers.contains(event.tfinger.fingerId);
            const int id = FingerFor(event.tfinger.fingerId);
            // A motion of a finger we never saw go down (it went down before the window had
            // focus) starts it here.
            Post(known && event.type == SDL_FINGERMOTION ? InputEvent::Kind::FingerMove : InputEvent::Kind::FingerDown, id,
                 position);
            return;
        }
        case SDL_FINGERUP: LiftFinger(event.tfinger.fingerId, false); return;
        case SDL_WINDOWEVENT:
            if (event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
                // The event gives the size in points; the window, when there is one, its pixels.
                int pixelWidth = event.window.data1, pixelHeight = event.window.data2;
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
    Post(InputEvent::Kind::MouseMove, 0, position);
    if (event.type == SDL_MOUSEMOTION) {
        if (mouseActsAsTouch && fingers.contains(MOUSE_FINGER))
            Post(InputEvent::Kind::FingerMove, fingers[MOUSE_FINGER], position);
        return;
    }
    const int button = MouseButtonIndex(event.button.button);
    if (button < 0) return;
    Post(event.type == SDL_MOUSEBUTTONDOWN ? InputEvent::Kind::MouseButtonDown : InputEvent::Kind::MouseButtonUp, button);
    if (!mouseActsAsTouch || button != 0) return;
    if (event.type == SDL_MOUSEBUTTONDOWN) {
        if (!fingers.contains(MOUSE_FINGER)) Post(InputEvent::Kind::FingerDown, FingerFor(MOUSE_FINGER), position);
    } else {
        if (fingers.contains(MOUSE_FINGER)) Post(InputEvent::Kind::FingerMove, fingers[MOUSE_FINGER], position);
        LiftFinger(MOUSE_FINGER, false);
    }
}

}  // namespace engine
