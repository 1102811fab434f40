/*
 * Converts a screen point by undoing the canvas placement in order: subtract the corner of the
 * camera's area (or of the screen), divide by the scale factor for that area's size, then subtract
 * the element's pivot.
 */
#include "engine/ui/RectTransformUtility.h"

#include "engine/render/Camera.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"

namespace engine {

bool RectTransformUtility::ScreenPointToLocalPointInRectangle(const RectTransform& rect, Vector2 screenPoint,
                                                              const Camera* camera, Vector2& localPoint) {
    const Canvas* canvas = rect.OwningCanvas();
    if (!canvas) return false;
    UiRect area;
    if (camera) {
        area = Canvas::CameraArea(*camera);
    } else {
        const Vector2 screen = Canvas::ScreenSize();
        area = {0, 0, screen.x, screen.y};
    }
    if (area.Width <= 0 || area.Height <= 0) return false;
    // With the area starting at x 100 and a scale of 2, screen x 300 is canvas x 100; a pivot at
    // 60 leaves local x 40.
    const Vector2 canvasPoint = (screenPoint - area.Min()) / canvas->ScaleFactorFor(area.Size());
    localPoint = canvasPoint - rect.CanvasPivot();
    return true;
}

bool RectTransformUtility::RectangleContainsScreenPoint(const RectTransform& rect, Vector2 screenPoint,
                                                        const Camera* camera) {
    Vector2 local;
    if (!ScreenPointToLocalPointInRectangle(rect, screenPoint, camera, local)) return false;
    return rect.Rect().Contains(local);
}

}  // namespace engine
