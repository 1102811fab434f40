#pragma once

#include <map>
#include <vector>

#include "engine/core/EngineSystem.h"
#include "engine/core/Ref.h"
#include "engine/math/Vector2.h"
#include "engine/render/Camera.h"
#include "engine/render/OverlayBatch.h"

namespace engine {

class Canvas;
class Graphic;

// Drives the canvases in the frame loop:
//  - at the start of the frame, after Input has taken in the frame's events (the input system
//    is registered before this one), it turns the mouse's left button and every touch into
//    pointer down, drag, up and click events for the elements under them, so components see
//    this frame's presses in their every-frame work;
//  - at the end of the frame it replaces the contents of the overlay target (the renderer's
//    overlay batch, set by the app) with every canvas drawn in order.
// Made and registered with the engine on first use (a canvas becoming enabled uses it).
class CanvasSystem final : public EngineSystem {
public:
    static CanvasSystem& Instance();
    ~CanvasSystem() override;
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
    CanvasSystem();

    struct PointerState {
        Vector2 pressPosition;
        Vector2 lastPosition;
        Ref<Camera> pressCamera;
        Ref<SceneObject> pressTarget;  // took the press (or would take a click)
        Ref<SceneObject> dragTarget;
        Ref<SceneObject> clickTarget;
        bool moved = false;
    };

    OverlayBatch* overlayTarget = nullptr;
    std::map<int, PointerState> pointers;
};

}  // namespace engine
