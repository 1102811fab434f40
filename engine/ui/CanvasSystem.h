#pragma once

#include <cstdint>
#include <map>
#include <vector>

#include "engine/core/EngineSystem.h"
#include "engine/core/Ref.h"
#include "engine/math/Vector2.h"
#include "engine/render/Camera.h"
#include "engine/render/OverlayBatch.h"

namespace engine {

class Canvas;
class CanvasGroup;
class Graphic;

// Drives the canvases in the frame loop:
//  - at the start of the frame, after Input has taken in the frame's events (the input system
//    stands above this one in the table of systems), it turns the mouse's left button and every
//    touch into pointer down, drag, up and click events for the elements under them, so
//    components see this frame's presses in their every-frame work;
//  - at the end of the frame it replaces the contents of the overlay target (the renderer's
//    overlay batch, set by the app) with every canvas drawn in order.
class CanvasSystem final : public EngineSystem {
public:
    static CanvasSystem& Instance();
    CanvasSystem(const CanvasSystem&) = delete;
    CanvasSystem& operator=(const CanvasSystem&) = delete;

    void OnFrameStart(float unscaledDelta) override;
    void OnFrameEnd(float unscaledDelta) override;
    void OnReset() override;

    // Where OnFrameEnd draws the canvases; nullptr draws nowhere.
    void SetOverlayTarget(OverlayBatch* batch) { overlayTarget = batch; }
    OverlayBatch* OverlayTarget() const { return overlayTarget; }

    // Reads Input's mouse and touches and delivers their events (OnFrameStart does this).
    void RoutePointers();
    // Pointer events from any source; ids as in PointerEventData.
    void PointerDown(int pointerId, Vector2 screenPoint);
    void PointerMove(int pointerId, Vector2 screenPoint);
    // `click` false for a cancelled touch: the release is delivered, the click is not.
    void PointerUp(int pointerId, Vector2 screenPoint, bool click = true);
    bool IsPointerDown(int pointerId) const { return pointers.count(pointerId) != 0; }

    // Appends every live canvas, lowest sortingOrder first, each in hierarchy order.
    static void Fill(OverlayBatch& batch);
    // The elements that would take a pointer at this screen point, topmost first.
    static std::vector<Graphic*> RaycastAll(Vector2 screenPoint);
    // The live root canvases in drawing order.
    static std::vector<Canvas*> CanvasesInOrder();

private:
    CanvasSystem() = default;

    struct PointerState {
        Vector2 pressPosition;
        Vector2 lastPosition;
        Ref<Camera> pressCamera;
        Ref<SceneObject> pressTarget;  // took the press (or would take a click)
        Ref<SceneObject> dragTarget;
        Ref<SceneObject> clickTarget;
        bool moved = false;
    };

    // A root canvas's graphics in drawing order, each with the canvas groups above it (nearest
    // first). Found again only when the hierarchy has changed: a frame in which nothing was
    // added, removed, moved, switched or destroyed draws from these without any search.
    struct CanvasGraphic {
        Graphic* graphic;
        std::vector<CanvasGroup*> groups;
    };
    struct CanvasContents {
        Canvas* canvas;
        std::vector<CanvasGraphic> graphics;
    };
    // The live root canvases in creation order, up to date.
    const std::vector<CanvasContents>& Contents();
    // The same, lowest sortingOrder first (the order may change at any time, so it is sorted
    // each time; equal orders keep creation order).
    void ContentsInOrder(std::vector<const CanvasContents*>& ordered);

    OverlayBatch* overlayTarget = nullptr;
    std::map<int, PointerState> pointers;
    std::vector<CanvasContents> contents;
    std::uint64_t contentsVersion = ~std::uint64_t{0};
    std::vector<const CanvasContents*> fillOrder;  // kept to spare the frame an allocation
};

}  // namespace engine
