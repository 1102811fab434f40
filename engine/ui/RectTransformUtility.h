#pragma once

#include "engine/math/Vector2.h"

namespace engine {

class Camera;
class RectTransform;

// Conversions between screen pixels (origin bottom-left) and canvas rectangles.
class RectTransformUtility {
public:
    // The screen point in the rectangle's own space (its pivot at (0, 0), canvas units). Pass
    // the camera of the event (nullptr for a canvas without a camera). False, leaving
    // `localPoint` as it was, when the element has no canvas or the camera shows nothing.
    static bool ScreenPointToLocalPointInRectangle(const RectTransform& rect, Vector2 screenPoint, const Camera* camera,
                                                   Vector2& localPoint);
    static bool RectangleContainsScreenPoint(const RectTransform& rect, Vector2 screenPoint,
                                             const Camera* camera = nullptr);
};

}  // namespace engine
