#pragma once

#include "engine/math/Vector2.h"

namespace engine {

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

// One finger on the screen during one frame. Positions are pixels with the origin at the
// bottom-left corner of the screen and y growing upwards.
struct Touch {
    int fingerId = 0;  // small and stable while the finger stays down; reused afterwards
    Vector2 position;
    Vector2 deltaPosition;  // movement since the previous frame, pixels
    TouchPhase phase = TouchPhase::Began;
};

}  // namespace engine
