#pragma once

#include "engine/core/Component.h"
#include "engine/core/ParticipantList.h"
#include "engine/core/Ref.h"
#include "engine/math/Vector2.h"
#include "engine/render/Camera.h"
#include "engine/ui/UiRect.h"

namespace engine {

enum class CanvasScaleMode {
    ConstantPixelSize,   // one canvas unit is `scaleFactor` pixels
    ScaleWithScreenSize  // the reference resolution is stretched to the screen
};

// How ScaleWithScreenSize treats a screen of another shape than the reference.
enum class ScreenMatchMode {
    MatchWidthOrHeight,  // by matchWidthOrHeight: the canvas may end up narrower or lower than the reference
    Expand               // the whole reference fits on the screen; the canvas grows on the longer side
};

// The root of a screen interface. Its elements are laid out in canvas units and drawn over
// every camera. Canvases draw in ascending sortingOrder (equal orders in creation order); the
// pointer goes to the topmost one first.
//
// Without a camera the canvas covers the whole screen; with one it covers that camera's
// viewport, and screen points are converted through that camera.
class Canvas : public Component {
public:
    int sortingOrder = 0;
    Ref<Camera> worldCamera;
    CanvasScaleMode scaleMode = CanvasScaleMode::ScaleWithScreenSize;
    Vector2 referenceResolution{1280, 720};
    ScreenMatchMode screenMatchMode = ScreenMatchMode::MatchWidthOrHeight;
    // MatchWidthOrHeight only: 0 scales by the width ratio, 1 by the height ratio, in between a
    // geometric blend.
    float matchWidthOrHeight = 0.0f;
    float scaleFactor = 1.0f;  // ConstantPixelSize only

    // The screen pixels the canvas covers, origin bottom-left.
    UiRect ScreenArea() const;
    // Pixels per canvas unit for the current screen.
    float ScaleFactor() const;
    // The same for an area of that many pixels (the screen or the camera's viewport).
    float ScaleFactorFor(Vector2 areaPixels) const;
    // The canvas's size in canvas units.
    Vector2 CanvasSize() const;

    UiRect CanvasToScreen(const UiRect& canvasRect) const;
    Vector2 CanvasToScreen(Vector2 canvasPoint) const;
    Vector2 ScreenToCanvas(Vector2 screenPoint) const;

    // The pixel area a camera's viewport covers on the current screen.
    static UiRect CameraArea(const Camera& camera);
    static Vector2 ScreenSize();

    // The live canvases, in creation order.
    static ParticipantList<Canvas>& Live();

protected:
    void OnEnabled() override;
    void OnLiveChanged(bool nowLive) override;
};

}  // namespace engine
