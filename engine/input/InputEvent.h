#pragma once

#include "engine/math/Vector2.h"

#include <string>
#include <utility>

namespace engine {

// One raw happening from an input source. Sources post them as they come; Input folds the queue
// into the frame's state at the start of the next frame. Positions are pixels, origin bottom-left.
struct InputEvent {
    enum class Kind {
        KeyDown,
        KeyUp,
        MouseMove,
        MouseButtonDown,
        MouseButtonUp,
        FingerDown,
        FingerMove,
        FingerUp,
        FingerCancel,
        ScreenSize,
        // The mouse's own motion, in `position` (pixels, x right, y up): what it moved, wherever
        // the pointer is and even while it is captured and stands still.
        MouseMotion,
        // A controller stick or trigger: its name in `key` ("left x", "left y", "right x",
        // "right y", "left trigger", "right trigger"), its value in `position.x`: sticks in
        // [-1, 1] with y positive up, triggers in [0, 1]. Controller buttons are keys.
        PadAxis,
        // The window lost the focus or was minimised: an event of its own, so that a recording
        // carries it to the frame it happened in and its replay pauses the level there too.
        FocusLost,
    };

    Kind kind = Kind::KeyDown;
    std::string key;   // key events: the key's name ("w", "space", "left shift")
    int index = 0;     // mouse button (0 left, 1 right, 2 middle) or finger id
    Vector2 position;  // mouse moves, finger downs and moves (a finger lifts where it last moved)
    int width = 0;     // screen size events, pixels
    int height = 0;

    static InputEvent Key(Kind kind, std::string name) {
        InputEvent event;
        event.kind = kind;
        event.key = std::move(name);
        return event;
    }
    // A mouse or finger happening: the button or finger in `index`.
    static InputEvent Pointer(Kind kind, int index, Vector2 position = {}) {
        InputEvent event;
        event.kind = kind;
        event.index = index;
        event.position = position;
        return event;
    }
    static InputEvent Motion(Vector2 moved) {
        InputEvent event;
        event.kind = Kind::MouseMotion;
        event.position = moved;
        return event;
    }
    static InputEvent Axis(std::string name, float value) {
        InputEvent event;
        event.kind = Kind::PadAxis;
        event.key = std::move(name);
        event.position = {value, 0.0f};
        return event;
    }
    static InputEvent FocusLost() {
        InputEvent event;
        event.kind = Kind::FocusLost;
        return event;
    }
    static InputEvent ScreenSize(int width, int height) {
        InputEvent event;
        event.kind = Kind::ScreenSize;
        event.width = width;
        event.height = height;
        return event;
    }
};

}  // namespace engine
