/*
 * Turns mouse and touch input into handler calls and draws the canvases into an overlay batch.
 * Both jobs work on one cached list of root canvases and their graphics, which Contents rebuilds
 * when the hierarchy version changes; drawing walks it in order, hit testing in reverse. A press
 * looks up its receivers and stores them under the pointer id, moves and the release then use that
 * stored state, and the release removes it. Moves and releases for an id without a stored press do
 * nothing.
 */
#include "engine/ui/CanvasSystem.h"

#include <algorithm>

#include "engine/input/Input.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/PointerHandlers.h"
#include "engine/ui/RectTransform.h"

namespace engine {

namespace {

// The live handlers of kind H on one object. Collected before any is called, so a handler
// that adds components does not disturb the walk.
template <class H>
std::vector<H*> HandlersOn(SceneObject& object) {
    std::vector<H*> found;
    for (const auto& component : object.Components()) {
        if (!component->IsActiveAndEnabled()) continue;
        if (auto* handler = dynamic_cast<H*>(component.get())) found.push_back(handler);
    }
    return found;
}

// From `start` upwards, the first object with a live handler of kind H.
template <class H>
SceneObject* FindReceiver(SceneObject* start) {
    for (Transform* walk = start ? &start->GetTransform() : nullptr; walk; walk = walk->Parent()) {
        if (!HandlersOn<H>(walk->Object()).empty()) return &walk->Object();
    }
    return nullptr;
}

// The handlers are looked up again at delivery, so one enabled or disabled since the press counts
// as it is now. A null or inactive target gets nothing.
template <class H, class Call>
void Deliver(SceneObject* target, Call&& call) {
    if (!target || !target->ActiveInHierarchy()) return;
    for (H* handler : HandlersOn<H>(*target)) call(*handler);
}

// The search starts at the parent, so a canvas does not find itself. Graphics below a nested
// canvas are reached through the root's walk.
bool IsRootCanvas(const Canvas& canvas) {
    const Transform* parent = canvas.GetTransform().Parent();
    return !parent || !parent->Object().GetComponentInParent<Canvas>();
}

}  // namespace

CanvasSystem& CanvasSystem::Instance() {
    static CanvasSystem system;
    return system;
}

void CanvasSystem::OnFrameStart(float /*unscaledDelta*/) { RoutePointers(); }

void CanvasSystem::OnFrameEnd(float /*unscaledDelta*/) {
    if (!overlayTarget) return;
    overlayTarget->Clear();
    Fill(*overlayTarget);
}

void CanvasSystem::OnReset() {
    pointers.clear();
    contents.clear();
    // The same start value as in a new system, so the next Contents call searches afresh. The
    // overlay target is kept.
    contentsVersion = ~std::uint64_t{0};
}

const std::vector<CanvasSystem::CanvasContents>& CanvasSystem::Contents() {
    const std::uint64_t now = SceneObject::HierarchyVersion();
    if (contentsVersion == now) return contents;
    contents.clear();
    for (Canvas* canvas : Canvas::Live().Items()) {
        if (canvas->IsDestroyed() || !IsRootCanvas(*canvas)) continue;
        CanvasContents& entry = contents.emplace_back(CanvasContents{canvas, {}});
        // Drawing order: hierarchy order, components in order on each object.
        canvas->GetTransform().ForEachActiveInHierarchy([&entry](Transform& transform) {
            for (Graphic* graphic : transform.Object().GetComponents<Graphic>()) {
                // Graphics without a layout are left out here, which is why Fill and RaycastAll
                // use Layout() without a null check.
                if (!graphic->IsActiveAndEnabled() || !graphic->Layout()) continue;
                CanvasGraphic& drawn = entry.graphics.emplace_back(CanvasGraphic{graphic, {}});
                // Disabled groups are collected too: whether a group takes part, its alpha and its
                // flags are read at each use, not stored here.
                CanvasGroup::CollectAbove(graphic->Object(), drawn.groups);
            }
        });
    }
    contentsVersion = now;
    return contents;
}

void CanvasSystem::ContentsInOrder(std::vector<const CanvasContents*>& ordered) {
    ordered.clear();
    for (const CanvasContents& entry : Contents()) ordered.push_back(&entry);
    // Stable, so orders 1, 0, 1 for canvases A, B, C give B, A, C. The pointers lead into
    // `contents` and last only until its next rebuild.
    std::stable_sort(ordered.begin(), ordered.end(), [](const CanvasContents* a, const CanvasContents* b) {
        return a->canvas->sortingOrder < b->canvas->sortingOrder;
    });
}

std::vector<Canvas*> CanvasSystem::CanvasesInOrder() {
    std::vector<const CanvasContents*> ordered;
    Instance().ContentsInOrder(ordered);
    std::vector<Canvas*> canvases;
    for (const CanvasContents* entry : ordered) canvases.push_back(entry->canvas);
    return canvases;
}

void CanvasSystem::Fill(OverlayBatch& batch) {
    const float screenHeight = Canvas::ScreenSize().y;
    CanvasSystem& system = Instance();
    const RectTransform::LayoutPass pass;  // siblings share their parents' rectangles
    system.ContentsInOrder(system.fillOrder);
    for (const CanvasContents* entry : system.fillOrder) {
        const Canvas* canvas = entry->canvas;
        const float scale = canvas->ScaleFactor();
        const Quaternion canvasTurn = canvas->GetTransform().Rotation();
        const Vector3 canvasScale = canvas->GetTransform().LossyScale();
        for (const CanvasGraphic& drawn : entry->graphics) {
            const Graphic* graphic = drawn.graphic;
            // Worked out anew at each fill, since alpha is a plain member that can change without
            // a new hierarchy version: groups at 0.5 and 0.5 give 0.25.
            const float alpha = CanvasGroup::AlphaOf(drawn.groups);
            // Nothing of a fully faded element would show: keep it out of the draw calls.
            if (alpha <= 0.0f || graphic->color.a <= 0.0f) continue;
            const RectTransform& layout = *graphic->Layout();
            const GraphicDrawContext context{layout.ScreenRect(),
                                             canvas->CanvasToScreen(layout.CanvasPivot()),
                                             screenHeight,
                                             alpha,
                                             scale,
                                             canvasTurn,
                                             canvasScale};
            graphic->Populate(batch, context);
        }
    }
}

std::vector<Graphic*> CanvasSystem::RaycastAll(Vector2 point) {
    std::vector<Graphic*> hits;
    std::vector<const CanvasContents*> ordered;
    Instance().ContentsInOrder(ordered);
    // What is drawn last lies on top, so both loops run backwards. Alpha is not looked at: an
    // element that Fill skips as faded can still be hit.
    for (auto canvas = ordered.rbegin(); canvas != ordered.rend(); ++canvas) {
        const std::vector<CanvasGraphic>& graphics = (*canvas)->graphics;
        for (auto graphic = graphics.rbegin(); graphic != graphics.rend(); ++graphic) {
            Graphic& candidate = *graphic->graphic;
            if (!candidate.raycastTarget) continue;
            if (!CanvasGroup::BlocksRaycastsOf(graphic->groups)) continue;
            const UiRect rect = candidate.Layout()->ScreenRect();
            if (rect.Contains(point) && candidate.HitsAt(point, rect)) hits.push_back(&candidate);
        }
    }
    return hits;
}

void CanvasSystem::RoutePointers() {
    const Vector2 mouse = Input::MousePosition();
    const int mouseId = PointerEventData::MOUSE_POINTER_ID;
    // When the window turns the mouse into a finger as well (desktop testing of touch
    // controls), one press arrives twice and a button would click twice: while a finger is on
    // the screen, the mouse starts no pointer. A mouse press already under way carries on.
    if (Input::GetMouseButtonDown(0) && Input::TouchCount() == 0) PointerDown(mouseId, mouse);
    // With no press on record this does nothing, so a mouse press held back above stays silent
    // through its release.
    if (Input::GetMouseButton(0)) PointerMove(mouseId, mouse);
    if (Input::GetMouseButtonUp(0)) PointerUp(mouseId, mouse);

    for (const Touch& touch : Input::Touches()) {
        switch (touch.phase) {
            case TouchPhase::Began: PointerDown(touch.fingerId, touch.position); break;
            case TouchPhase::Moved: PointerMove(touch.fingerId, touch.position); break;
            case TouchPhase::Stationary: break;
            case TouchPhase::Ended: PointerUp(touch.fingerId, touch.position); break;
            case TouchPhase::Canceled: PointerUp(touch.fingerId, touch.position, false); break;
        }
    }
}

void CanvasSystem::PointerDown(int pointerId, Vector2 point) {
    // A press without a release (a lost button-up) ends the earlier one first.
    if (IsPointerDown(pointerId)) PointerUp(pointerId, pointers[pointerId].lastPosition, false);

    // Only the topmost hit counts: if neither it nor its parents have a handler, the press does
    // not pass on to what lies behind.
    const std::vector<Graphic*> hits = RaycastAll(point);
    SceneObject* hit = hits.empty() ? nullptr : &hits.front()->Object();
    Camera* camera = nullptr;
    if (hit) {
        if (Canvas* canvas = hits.front()->Layout()->OwningCanvas()) camera = canvas->worldCamera.Get();
    }

    PointerState state;
    state.pressPosition = point;
    state.lastPosition = point;
    state.pressCamera = camera;
    // Each kind is searched for on its own, so one press can have several receivers: on a button
    // inside a draggable panel, the button may take the click and the panel the drag.
    state.clickTarget = FindReceiver<IPointerClickHandler>(hit);
    state.dragTarget = FindReceiver<IDragHandler>(hit);
    SceneObject* downTarget = FindReceiver<IPointerDownHandler>(hit);
    // Without a down handler the click target stands in, so that it can still get the up event.
    state.pressTarget = downTarget ? downTarget : state.clickTarget.Get();
    // Stored before the delivery, so a down handler already finds this pointer down and can end
    // it.
    pointers[pointerId] = state;

    PointerEventData data;
    data.pointerId = pointerId;
    data.position = point;
    data.pressPosition = point;
    data.pressEventCamera = camera;
    data.pointerPress = state.pressTarget.Get();
    Deliver<IPointerDownHandler>(downTarget, [&data](IPointerDownHandler& h) { h.OnPointerDown(data); });
}

void CanvasSystem::PointerMove(int pointerId, Vector2 point) {
    auto found = pointers.find(pointerId);
    if (found == pointers.end()) return;
    PointerState& state = found->second;
    if (point == state.lastPosition) return;
    PointerEventData data;
    data.pointerId = pointerId;
    data.position = point;
    // Must come before lastPosition is overwritten: a move from (100, 100) to (103, 98) gives (3,
    // -2).
    data.delta = point - state.lastPosition;
    data.pressPosition = state.pressPosition;
    data.pressEventCamera = state.pressCamera.Get();
    data.pointerPress = state.pressTarget.Get();
    data.dragging = true;
    // The writes to `state` come before the handlers run, since a handler that releases the
    // pointer removes the entry it refers to.
    state.lastPosition = point;
    state.moved = true;
    SceneObject* target = state.dragTarget.Get();
    Deliver<IDragHandler>(target, [&data](IDragHandler& h) { h.OnDrag(data); });
}

void CanvasSystem::PointerUp(int pointerId, Vector2 point, bool click) {
    auto found = pointers.find(pointerId);
    if (found == pointers.end()) return;
    if (point != found->second.lastPosition) PointerMove(pointerId, point);
    found = pointers.find(pointerId);  // a drag handler may have pressed again
    if (found == pointers.end()) return;
    // Copied out and erased before the up and click handlers run, so they find the pointer
    // released and may press it again.
    const PointerState state = found->second;
    pointers.erase(found);

    PointerEventData data;
    data.pointerId = pointerId;
    data.position = point;
    data.pressPosition = state.pressPosition;
    data.pressEventCamera = state.pressCamera.Get();
    data.pointerPress = state.pressTarget.Get();
    data.dragging = state.moved;
    Deliver<IPointerUpHandler>(state.pressTarget.Get(), [&data](IPointerUpHandler& h) { h.OnPointerUp(data); });

    SceneObject* pressedClick = state.clickTarget.Get();
    if (!click || !pressedClick) return;
    // Press and release may hit different elements as long as both lead up to the same clickable
    // object, say a button's text and its icon. Movement in between does not prevent the click;
    // `dragging` reports it.
    const std::vector<Graphic*> hits = RaycastAll(point);
    SceneObject* hit = hits.empty() ? nullptr : &hits.front()->Object();
    if (FindReceiver<IPointerClickHandler>(hit) != pressedClick) return;
    Deliver<IPointerClickHandler>(pressedClick, [&data](IPointerClickHandler& h) { h.OnPointerClick(data); });
}

}  // namespace engine
