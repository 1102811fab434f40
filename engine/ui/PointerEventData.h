#pragma once

#include "engine/math/Vector2.h"

namespace engine {

class Camera;
class SceneObject;

// One pointer event as the canvas delivers it. Pointers are the mouse's left button (id
// MOUSE_POINTER_ID) and each finger (its finger id). Positions are screen pixels, origin
// bottom-left. The pointers stay valid only during the call that receives them.
struct PointerEventData {
    static constexpr int MOUSE_POINTER_ID = -1;

    int pointerId = MOUSE_POINTER_ID;
    Vector2 position;
    Vector2 delta;          // since the previous event of this pointer
    Vector2 pressPosition;  // where the pointer went down
    // The camera of the canvas the press landed on; nullptr for a canvas without a camera.
    // Pass it to RectTransformUtility to convert `position`.
    Camera* pressEventCamera = nullptr;
    SceneObject* pointerPress = nullptr;  // the object that received the press, if any
    bool dragging = false;                // the pointer has moved since it went down
};

}  // namespace engine
