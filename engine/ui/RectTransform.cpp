/*
 * Works out an element's rectangle from its anchors, offsets and pivot by recursing up through the
 * parent rectangles until it reaches an object that carries a canvas. The component searches
 * behind this are cached per hierarchy version, while rectangles are shared only while a
 * LayoutPass is open. The other rectangle and pivot queries derive from CanvasRect.
 */
#include "engine/ui/RectTransform.h"

#include "engine/core/SceneObject.h"
#include "engine/ui/Canvas.h"

namespace engine {

namespace {

// A parent chain deeper than this is a cycle or damaged data; the layout stops there rather
// than recursing without end.
constexpr int MAX_DEPTH = 256;

}  // namespace

RectTransform::LayoutPass::LayoutPass() : outermost(openPass == 0) {
    // An inner pass leaves the open one's number alone, so rectangles stay shared until the
    // outermost closes. Numbers start at 1 and keep rising, so old results need no clearing.
    if (outermost) openPass = ++passesOpened;
}

RectTransform::LayoutPass::~LayoutPass() {
    if (outermost) openPass = 0;
}

UiRect RectTransform::CanvasRectAt(int depth) const {
    if (openPass == 0) return LaidOutAt(depth);
    if (passRectPass != openPass) {
        passRect = LaidOutAt(depth);
        passRectPass = openPass;
    }
    return passRect;
}

UiRect RectTransform::LaidOutAt(int depth) const {
    if (const Canvas* own = Linked().ownCanvas) {
        const Vector2 size = own->CanvasSize();
        return {0, 0, size.x, size.y};
    }
    const UiRect parent = ParentRectAt(depth + 1);
    // With the default values, a parent of 200 x 100 at (0, 0) puts both anchors at (100, 50); the
    // size is 100 x 100 and the low corner (50, 0).
    const Vector2 anchorLow = parent.Min() + Vector2::Scale(parent.Size(), anchorMin);
    const Vector2 anchorHigh = parent.Min() + Vector2::Scale(parent.Size(), anchorMax);
    const Vector2 size = (anchorHigh - anchorLow) + sizeDelta;
    const Vector2 reference = anchorLow + Vector2::Scale(anchorHigh - anchorLow, pivot);
    const Vector2 pivotAt = reference + anchoredPosition;
    const Vector2 low = pivotAt - Vector2::Scale(size, pivot);
    return {low.x, low.y, size.x, size.y};
}

UiRect RectTransform::ParentRectAt(int depth) const {
    // At the depth limit the element is laid out against the whole canvas, or an empty rectangle
    // if it has none.
    if (depth < MAX_DEPTH) {
        if (const RectTransform* parent = ParentRect()) return parent->CanvasRectAt(depth);
    }
    if (const Canvas* canvas = OwningCanvas()) {
        const Vector2 size = canvas->CanvasSize();
        return {0, 0, size.x, size.y};
    }
    return {};
}

UiRect RectTransform::CanvasRect() const { return CanvasRectAt(0); }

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

Canvas* RectTransform::OwningCanvas() const { return Linked().owningCanvas; }

RectTransform* RectTransform::ParentRect() const { return Linked().parentRect; }

const RectTransform::Links& RectTransform::Linked() const {
    const std::uint64_t now = SceneObject::HierarchyVersion();
    if (links.version == now) return links;
    links.ownCanvas = Object().GetComponent<Canvas>();
    links.owningCanvas = Object().GetComponentInParent<Canvas>();
    links.parentRect = nullptr;
    for (Transform* walk = GetTransform().Parent(); walk; walk = walk->Parent()) {
        // Tested before the Canvas below, so that a canvas object with a RectTransform still
        // serves as the parent.
        if (auto* found = walk->Object().GetComponent<RectTransform>()) {
            links.parentRect = found;
            break;
        }
        // A canvas object without a RectTransform still bounds the layout: nothing above it
        // belongs to this canvas.
        if (walk->Object().GetComponent<Canvas>()) break;
    }
    links.version = now;
    return links;
}

// The pivot is left as it is: with sizeDelta and anchoredPosition at zero it cancels out, and the
// element covers its parent for any pivot.
void RectTransform::Stretch() {
    anchorMin = {0, 0};
    anchorMax = {1, 1};
    anchoredPosition = {0, 0};
    sizeDelta = {0, 0};
}

}  // namespace engine
