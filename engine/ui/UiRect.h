#pragma once

#include "engine/math/Vector2.h"

namespace engine {

// An axis-aligned rectangle of the canvas interface: (X, Y) is its bottom-left corner, y grows
// upwards, the same way round as pointer positions.
struct UiRect {
    float X = 0, Y = 0, Width = 0, Height = 0;

    Vector2 Min() const { return {X, Y}; }
    Vector2 Max() const { return {X + Width, Y + Height}; }
    Vector2 Size() const { return {Width, Height}; }
    Vector2 Center() const { return {X + Width * 0.5f, Y + Height * 0.5f}; }
    // Edges included, so a pointer on the border of a button still presses it.
    bool Contains(Vector2 point) const {
        return point.x >= X && point.y >= Y && point.x <= X + Width && point.y <= Y + Height;
    }
    bool operator==(const UiRect&) const = default;
};

}  // namespace engine
