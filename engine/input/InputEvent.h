#pragma once

#include "engine/math/Vector2.h"

#include <string>

namespace engine {

// One raw happening from an input source. Sources post them as they come; Input folds the queue
// into the frame's state at the start of the next frame. Positions are pixels, origin bottom-left.
struct InputEvent {
    enum class Kind {
        KeyDown, KeyUp,
        MouseMove, MouseButtonDown, MouseButtonUp,
        FingerDown, FingerMove, FingerUp, FingerCancel,
        ScreenSize,
    };

    Kind kind = Kind::KeyDown;
    std::string key;      // key events: the key's name ("w", "space", "left shift")
    int index = 0;        // mouse button (0 left, 1 right, 2 middle) or finger id
    Vector2 position;     // mouse moves, finger downs and moves (a finger lifts where it last moved)
    int width = 0;        // screen size events, pixels
    int height = 0;
};

}  // namespace engine
