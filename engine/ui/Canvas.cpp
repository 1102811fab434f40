/*
 * Works out which screen pixels a canvas covers and how many pixels one canvas unit takes, and
 * converts between the two spaces. The conversions start from ScreenArea, which is the camera's
 * viewport or the whole screen, and pass its size to ScaleFactorFor. No result is cached, so a
 * resized screen or a changed setting counts at the next call.
 */
#include "engine/ui/Canvas.h"

#include <algorithm>
#include <cmath>

#include "engine/input/Input.h"
#include "engine/math/MathUtil.h"
#include "engine/ui/CanvasSystem.h"

namespace engine {

// The first live canvas brings the system that routes pointers and draws canvases.
void Canvas::OnEnabled() { CanvasSystem::Instance(); }

ParticipantList<Canvas>& Canvas::Live() {
    static ParticipantList<Canvas> list;
    return list;
}

void Canvas::OnLiveChanged(bool nowLive) { Live().Set(*this, nowLive); }

Vector2 Canvas::ScreenSize() {
    return {static_cast<float>(Input::ScreenWidth()), static_cast<float>(Input::ScreenHeight())};
}

UiRect Canvas::CameraArea(const Camera& camera) {
    const Vector2 screen = ScreenSize();
    const ViewportRect& view = camera.Viewport;
    // The viewport is in fractions of the screen: X 0.5 on a screen 1920 pixels wide starts at
    // pixel 960.
    return {view.X * screen.x, view.Y * screen.y, view.Width * screen.x, view.Height * screen.y};
}

UiRect Canvas::ScreenArea() const {
    if (const Camera* camera = worldCamera.Get()) return CameraArea(*camera);
    const Vector2 screen = ScreenSize();
    return {0, 0, screen.x, screen.y};
}

float Canvas::ScaleFactorFor(Vector2 area) const {
    float scale = scaleFactor;
    if (scaleMode == CanvasScaleMode::ScaleWithScreenSize) {
        // A zero or negative reference or area (bad data, a minimised window) would give an
        // infinite or NaN scale and poison every rectangle: fall back to one pixel a unit.
        if (referenceResolution.x <= 0 || referenceResolution.y <= 0 || area.x <= 0 || area.y <= 0) return 1.0f;
        const float widthRatio = area.x / referenceResolution.x;
        const float heightRatio = area.y / referenceResolution.y;
        if (screenMatchMode == ScreenMatchMode::Expand) {
            scale = std::min(widthRatio, heightRatio);
        } else {
            const float match = Clamp01(matchWidthOrHeight);
            // Blending logarithms gives halving and doubling equal weight: an area of 2560x720
            // against 1280x720 has ratios 2 and 1, so a match of 0.5 gives 2^0.5, about 1.41,
            // where Expand would give 1.
            scale = std::exp2(LerpUnclamped(std::log2(widthRatio), std::log2(heightRatio), match));
        }
    }
    return scale > 0.0f && std::isfinite(scale) ? scale : 1.0f;
}

float Canvas::ScaleFactor() const { return ScaleFactorFor(ScreenArea().Size()); }

Vector2 Canvas::CanvasSize() const { return ScreenArea().Size() / ScaleFactor(); }

UiRect Canvas::CanvasToScreen(const UiRect& rect) const {
    const UiRect area = ScreenArea();
    const float scale = ScaleFactorFor(area.Size());
    return {area.X + rect.X * scale, area.Y + rect.Y * scale, rect.Width * scale, rect.Height * scale};
}

Vector2 Canvas::CanvasToScreen(Vector2 point) const {
    const UiRect area = ScreenArea();
    return area.Min() + point * ScaleFactorFor(area.Size());
}

Vector2 Canvas::ScreenToCanvas(Vector2 point) const {
    const UiRect area = ScreenArea();
    // Undoes CanvasToScreen; the divisor is never zero, because ScaleFactorFor falls back to 1.
    return (point - area.Min()) / ScaleFactorFor(area.Size());
}

}  // namespace engine
