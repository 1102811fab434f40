#pragma once

#include <cstdint>

#include "engine/core/Component.h"
#include "engine/math/Vector2.h"
#include "engine/ui/UiRect.h"

namespace engine {

class Canvas;

// The 2D layout of a canvas element. The scene object's Transform gives the hierarchy; this
// gives the element's rectangle relative to the rectangle of the nearest parent RectTransform
// (or of the canvas):
//   anchorMin / anchorMax  corners of the anchor box, as fractions of the parent rectangle
//   sizeDelta              the element's size minus the anchor box's size, canvas units
//   pivot                  the point the element is placed and sized around, 0..1 of itself
//   anchoredPosition       the pivot's offset from its reference point in the anchor box
// The object carrying the Canvas always covers the whole canvas, whatever its own values.
// The Transform's position, rotation and scale are not used by the layout.
class RectTransform : public Component {
public:
    Vector2 anchorMin{0.5f, 0.5f};
    Vector2 anchorMax{0.5f, 0.5f};
    Vector2 pivot{0.5f, 0.5f};
    Vector2 anchoredPosition{0, 0};
    Vector2 sizeDelta{100, 100};

    // The rectangle in the element's own space: the pivot at (0, 0), canvas units.
    UiRect Rect() const;
    // The rectangle in canvas units, (0, 0) at the canvas's bottom-left corner.
    UiRect CanvasRect() const;
    // The rectangle in screen pixels, origin bottom-left; empty without a canvas above it.
    UiRect ScreenRect() const;
    // The pivot in canvas units.
    Vector2 CanvasPivot() const;

    // The canvas this element belongs to: the nearest one on this object or above it.
    Canvas* OwningCanvas() const;
    // The nearest RectTransform above this object's within its canvas, or nullptr at the top.
    RectTransform* ParentRect() const;

    // Anchors, pivot and offsets so the element fills its parent.
    void Stretch();

    // While one is open (a canvas fill, where the canvases are only read), each element's
    // canvas rectangle is worked out once and shared by its children and every question asked
    // of it. Outside one every question walks the parents again: the layout's fields are
    // plain members that anything may set between two questions.
    class LayoutPass {
    public:
        LayoutPass();
        ~LayoutPass();
        LayoutPass(const LayoutPass&) = delete;
        LayoutPass& operator=(const LayoutPass&) = delete;

    private:
        bool outermost;
    };

private:
    // Who this element's layout hangs on; found again only after the hierarchy has changed, so
    // laying out a canvas every frame costs no component searches.
    struct Links {
        std::uint64_t version = ~std::uint64_t{0};
        Canvas* ownCanvas = nullptr;          // a Canvas on this very object
        Canvas* owningCanvas = nullptr;       // the nearest Canvas on this object or above
        RectTransform* parentRect = nullptr;  // see ParentRect
    };
    const Links& Linked() const;
    // The layout walks up at most `depth` parents.
    UiRect CanvasRectAt(int depth) const;
    UiRect LaidOutAt(int depth) const;
    UiRect ParentRectAt(int depth) const;

    mutable Links links;
    mutable UiRect passRect;                 // the canvas rectangle worked out in pass...
    mutable std::uint64_t passRectPass = 0;  // ...this one (0: none)
    static inline std::uint64_t openPass = 0;
    static inline std::uint64_t passesOpened = 0;
};

}  // namespace engine
