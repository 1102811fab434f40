#pragma once

#include "engine/input/InputEvent.h"
#include "engine/input/Touch.h"
#include "engine/math/Vector2.h"

#include <functional>
#include <string_view>
#include <vector>

namespace engine {

// What the player does with keys, mouse and fingers, as seen by the game during one frame.
// Sources (SdlInputSource, ScriptedInput) post raw events at any time; NewFrame, called by the
// engine once at the start of every frame, folds them into this frame's state, so every
// component of a frame sees the same keys, axes and touches. A key pressed and released between
// two frames still shows as pressed and as released in the next frame.
class Input {
public:
    // Start of a frame: applies the queued events and moves the axes. unscaledDelta is the
    // frame's real seconds: menus and a paused game still read smooth axes.
    static void NewFrame(float unscaledDelta);
    // Drops all state and queued events, back to a fresh start (engine reset between tests).
    static void Reset();
    static void Post(InputEvent event);
    // Sees every event as it is posted, before it is queued (the input recorder); an empty
    // function for none. Kept across Reset: its owner sets and clears it.
    using PostObserver = std::function<void(const InputEvent&)>;
    static void SetPostObserver(PostObserver observer);

    // Keys by name ("w", "space", "escape", "left"; see KeyNames). An unknown name logs once and
    // reads as not pressed.
    static bool GetKey(std::string_view name);      // held during this frame
    static bool GetKeyDown(std::string_view name);  // went down since the previous frame
    static bool GetKeyUp(std::string_view name);    // went up since the previous frame
    // Every key that went down since the previous frame, by name, in name order.
    static std::vector<std::string> KeysDown();
    // Takes a key's press out of this frame: the rest of the frame does not see it go down
    // (a press that answered a question, such as which key to bind, is not also an action).
    static void ConsumeKeyDown(std::string_view name);

    // "Horizontal" (a/d, left/right arrows) and "Vertical" (s/w, down/up arrows), in [-1, 1].
    // GetAxis moves towards the keys' value at 3 per second and falls back to 0 at 3 per second;
    // pressing the opposite way starts again from 0. GetAxisRaw is the keys' value itself:
    // -1, 0 or 1. An unknown axis name logs once and reads 0.
    static float GetAxis(std::string_view name);
    // Moves an axis's first pair of keys (the letters) to other keys; the arrows stay. Kept
    // until the next Reset.
    static void SetAxisKeys(std::string_view name, std::string_view positive, std::string_view negative);
    static float GetAxisRaw(std::string_view name);

    static int TouchCount();
    // The touches of this frame in the order their fingers went down. Out of range: a default
    // touch and one log line.
    static Touch GetTouch(int index);
    static const std::vector<Touch>& Touches();

    // Pixels, origin bottom-left.
    static Vector2 MousePosition();
    // Buttons: 0 left, 1 right, 2 middle.
    static bool GetMouseButton(int button);
    static bool GetMouseButtonDown(int button);
    static bool GetMouseButtonUp(int button);

    // How far the mouse moved since the previous frame, pixels (x right, y up), captured or not.
    static Vector2 MouseMotion();

    // A controller stick or trigger by name ("left x", "left y", "right x", "right y",
    // "left trigger", "right trigger"): sticks in [-1, 1] with y up, triggers in [0, 1]; 0 with
    // no controller. Several controllers share one set: the last one moved wins. An unknown
    // name logs once and reads 0. Controller buttons are keys ("pad a", see KeyNames).
    static float GetPadAxis(std::string_view name);

    // Pixels. Until a source reports the real size, a fixed 1280 x 720.
    static int ScreenWidth();
    static int ScreenHeight();

    static constexpr int DEFAULT_SCREEN_WIDTH = 1280;
    static constexpr int DEFAULT_SCREEN_HEIGHT = 720;
};

}  // namespace engine
