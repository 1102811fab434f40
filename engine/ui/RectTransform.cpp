#include "engine/ui/RectTransform.h"

#include "engine/core/SceneObject.h"
#include "engine/ui/Canvas.h"

namespace engine {

namespace {

// A parent chain deeper than this is a cycle or damaged data; the layout stops there rather
// than recursing without end.
constexpr int MAX_DEPTH = 256;

UiRect ParentRectOf(const RectTransform& element, int depth);

UiRect CanvasRectOf(const RectTransform& element, int depth) {
    if (Canvas* own = element.Object().GetComponent<Canvas>()) {
        const Vector2 size = own->CanvasSize();
        return {0, 0, size.x, size.y};
    }
    const UiRect parent = ParentRectOf(element, depth + 1);
    const Vector2 anchorLow = parent.Min() + Vector2::Scale(parent.Size(), element.anchorMin);
    const Vector2 anchorHigh = parent.Min() + Vector2::Scale(parent.Size(), element.anchorMax);
    const Vector2 size = (anchorHigh - anchorLow) + element.sizeDelta;
    const Vector2 reference = anchorLow + Vector2::Scale(anchorHigh - anchorLow, element.pivot);
    const Vector2 pivotAt = reference + element.anchoredPosition;
    const Vector2 low = pivotAt - Vector2::Scale(size, element.pivot);
    return {low.x, low.y, size.x, size.y};
}

UiRect ParentRectOf(const RectTransform& element, int depth) {
    if (depth < MAX_DEPTH) {
        if (const RectTransform* parent = element.ParentRect()) return CanvasRectOf(*parent, depth);
    }
    if (const Canvas* canvas = element.OwningCanvas()) {
        const Vector2 size = canvas->CanvasSize();
        return {0, 0, size.x, size.y};
    }
    return {};
}

}  // namespace

UiRect RectTransform::CanvasRect() const { return CanvasRectOf(*this, 0); }

UiRect RectTransform::Rect() const {
    const UiRect placed = CanvasRect();
    const Vector2 low = -Vector2::Scale(placed.Size(), pivot);
    return {low.x, low.y, placed.Width, placed.Height};
}

Vector2 RectTransform::CanvasPivot() const {
    const UiRect placed = CanvasRect();
    return placed.Min() + Vector2::Scale(placed.Size(), pivot);
}

UiRect RectTransform::ScreenRect() const {
    const Canvas* canvas = OwningCanvas();
    if (!canvas) return {};
    return canvas->CanvasToScreen(CanvasRect());
}

Canvas* RectTransform::OwningCanvas() const { return Object().GetComponentInParent<Canvas>(); }

RectTransform* RectTransform::ParentRect() const {
    for (Transform* walk = GetTransform().Parent(); walk; walk = walk->Parent()) {
        if (auto* found = walk->Object().GetComponent<RectTransform>()) return found;
        // A canvas object without a RectTransform still bounds the layout: nothing above it
        // belongs to this canvas.
        if (walk->Object().GetComponent<Canvas>()) return nullptr;
    }
    return nullptr;
}

void RectTransform::Stretch() {
    anchorMin = {0, 0};
    anchorMax = {1, 1};
    anchoredPosition = {0, 0};
    sizeDelta = {0, 0};
}

}  // namespace engine
