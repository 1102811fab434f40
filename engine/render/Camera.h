#pragma once

#include "engine/core/Component.h"
#include "engine/core/LayerMask.h"
#include "engine/math/Color.h"
#include "engine/math/Matrix4x4.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"
#include "engine/render/RenderTypes.h"

namespace engine {

// The part of the window a camera draws into, 0..1 from the bottom-left.
struct ViewportRect {
    float X = 0, Y = 0, Width = 1, Height = 1;
};

struct CameraRay {
    Vector3 Origin;
    Vector3 Direction;  // unit length
};

// A view into the scene, drawn every frame while enabled on an active object. Cameras draw in
// ascending Depth (equal depths in creation order); a later camera that clears depth only draws
// over the earlier ones.
class Camera : public Component {
public:
    float FieldOfView = 60.0f;    // vertical, degrees
    float NearClipPlane = 0.1f;   // metres
    float FarClipPlane = 500.0f;  // metres
    float Depth = 0.0f;
    CameraClearFlags ClearFlags = CameraClearFlags::SolidColor;
    Color BackgroundColor = Color::Black();
    LayerMask CullingMask = LayerMask::ALL_LAYERS;
    ViewportRect Viewport;

    bool DrawsLayer(int layer) const { return CullingMask.Contains(layer); }

    // Screen points are pixels from the bottom-left of a window of `screenSize` pixels.
    float Aspect(Vector2 screenSize) const;
    Matrix4x4 ViewMatrix() const;
    Matrix4x4 ProjectionMatrix(float aspect) const;
    // x, y in pixels from the bottom-left, z the distance in metres in front of the camera.
    Vector3 WorldToScreenPoint(Vector3 world, Vector2 screenSize) const;
    CameraRay ScreenPointToRay(Vector2 screenPoint, Vector2 screenSize) const;

protected:
    void OnLiveChanged(bool nowLive) override;
};

}  // namespace engine
