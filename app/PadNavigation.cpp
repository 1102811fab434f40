/*
 * Steers the menus from a controller by moving a single pick between on-screen buttons. Each frame
 * first drops a pick that a tap could no longer reach, then turns d-pad presses into moves and
 * "pad a" into a pointer tap. Reaching, measuring and tapping all use the centre of the button's
 * screen rectangle, so they agree on one point. The picked button's own colour is held while it is
 * tinted and put back when the pick leaves it.
 */
#include "app/PadNavigation.h"

#include <cmath>
#include <limits>
#include <vector>

#include "engine/core/SceneManager.h"
#include "engine/input/Input.h"
#include "engine/ui/CanvasSystem.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiImage.h"

using namespace engine;

namespace app {

namespace {

constexpr int PAD_POINTER_ID = -101;

// Not owned. Set on every frame and cleared on destruction, so HasPick answers false before the
// first frame and after the component is gone.
PadNavigation* current = nullptr;

Vector2 CentreOf(const Button& button) {
    const RectTransform* rect = button.Object().GetComponent<RectTransform>();
    return rect ? rect->ScreenRect().Center() : Vector2::Zero();
}

// A tap at the button's centre would reach it: nothing drawn over it takes the tap first.
bool Reachable(const Button& button) {
    if (!button.IsActiveAndEnabled() || !button.IsInteractable()) return false;
    const std::vector<Graphic*> hits = CanvasSystem::RaycastAll(CentreOf(button));
    if (hits.empty()) return false;
    // The graphic hit may be a label or icon inside the button, so the walk goes up through its
    // parents; only a hit outside the button's own tree counts as covering it.
    for (Transform* at = &hits.front()->GetTransform(); at != nullptr; at = at->Parent()) {
        if (&at->Object() == &button.Object()) return true;
    }
    return false;
}

std::vector<Button*> ReachableButtons() {
    std::vector<Button*> buttons;
    for (Button* button : SceneManager::FindObjectsOfType<Button>())
        if (Reachable(*button)) buttons.push_back(button);
    return buttons;
}

}  // namespace

// Tests reachability again because a panel may have covered the button since the last OnFrame.
bool PadNavigation::HasPick() { return current != nullptr && current->picked && Reachable(*current->picked); }

void PadNavigation::OnDestroyed() {
    Pick(nullptr);
    // Another instance may have taken over by now, and its pointer must stay.
    if (current == this) current = nullptr;
}

void PadNavigation::Pick(Button* button) {
    if (picked.Get() == button) return;
    if (Button* before = picked.Get()) {
        // Must come before pickedColor is overwritten below, or the old button would get the new
        // one's colour.
        if (auto* image = before->GetComponent<UiImage>()) image->color = pickedColor;
    }
    picked = button;
    if (button == nullptr) return;
    if (auto* image = button->GetComponent<UiImage>()) {
        pickedColor = image->color;
        // Multiplies instead of replacing, and keeps alpha: white at half alpha (1, 1, 1, 0.5)
        // becomes (1, 0.82, 0.35, 0.5).
        image->color = {PICKED_TINT.r * pickedColor.r, PICKED_TINT.g * pickedColor.g, PICKED_TINT.b * pickedColor.b,
                        pickedColor.a};
    }
}

void PadNavigation::Move(Vector2 direction) {
    const std::vector<Button*> buttons = ReachableButtons();
    if (buttons.empty()) return;
    Button* from = picked.Get();
    if (from == nullptr || !Reachable(*from)) {
        // The first press picks the button nearest the top of the screen (then the left).
        Button* best = buttons.front();
        for (Button* button : buttons) {
            const Vector2 a = CentreOf(*button), b = CentreOf(*best);
            // Centres within one unit of height count as one row: at y 500.5 and 500, the smaller
            // x wins. Larger y is higher on the screen.
            if (a.y > b.y + 1.0f || (std::fabs(a.y - b.y) <= 1.0f && a.x < b.x)) best = button;
        }
        Pick(best);
        return;
    }
    const Vector2 origin = CentreOf(*from);
    Button* best = nullptr;
    float bestScore = std::numeric_limits<float>::max();
    for (Button* button : buttons) {
        if (button == from) continue;
        const Vector2 offset = CentreOf(*button) - origin;
        const float along = offset.x * direction.x + offset.y * direction.y;
        // Leaves out buttons behind or level with the picked one. If none remain, the pick stays
        // where it is; it doesn't wrap round.
        if (along <= 1.0f) continue;
        const float across = std::fabs(offset.x * direction.y - offset.y * direction.x);
        // Straight ahead wins over a nearer button far off to the side.
        const float score = along + 2.0f * across;
        // Pressing right, a button at offset (100, 0) scores 100 and one at (40, 40) scores 40 + 2
        // * 40 = 120, so the first wins although it is further off.
        if (score < bestScore) {
            bestScore = score;
            best = button;
        }
    }
    if (best != nullptr) Pick(best);
}

void PadNavigation::OnFrame() {
    current = this;
    if (picked && !Reachable(*picked)) Pick(nullptr);
    if (Input::GetKeyDown("pad up")) Move({0.0f, 1.0f});
    if (Input::GetKeyDown("pad down")) Move({0.0f, -1.0f});
    if (Input::GetKeyDown("pad left")) Move({-1.0f, 0.0f});
    if (Input::GetKeyDown("pad right")) Move({1.0f, 0.0f});
    // Read after the moves, so a d-pad press in the same frame taps the newly picked button.
    if (Input::GetKeyDown("pad a") && picked) {
        // Taken once, so down and up land on the same point even if the press moves the button.
        const Vector2 centre = CentreOf(*picked);
        CanvasSystem& canvases = CanvasSystem::Instance();
        canvases.PointerDown(PAD_POINTER_ID, centre);
        canvases.PointerUp(PAD_POINTER_ID, centre);
    }
}

void StartPadNavigation() {
    SceneObject& object = SceneManager::CreateObject("Controller Navigation");
    object.AddComponent<PadNavigation>();
    SceneManager::KeepAcrossLoads(object);
}

}  // namespace app
