#include "app/MenuNavigation.h"

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/input/PointerCapture.h"
#include "engine/platform/AdvertisingService.h"
#include "engine/platform/Application.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasSystem.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "game/player/KeyBindings.h"
#include "game/player/Player.h"
#include "game/presentation/UICanvas.h"

using namespace engine;

namespace app {

namespace {

constexpr int MENU_POINTER_ID = -101;
// A stick pushed this far counts as the controller in use.
constexpr float STICK_IN_USE = 0.5f;

MenuNavigation* current = nullptr;
bool padInUse = false;

Vector2 CentreOf(const Component& control) {
    const RectTransform* rect = control.Object().GetComponent<RectTransform>();
    return rect ? rect->ScreenRect().Center() : Vector2::Zero();
}

bool Interactable(const Component& control) {
    if (!control.IsActiveAndEnabled()) return false;
    if (const auto* button = dynamic_cast<const Button*>(&control)) return button->IsInteractable();
    if (const auto* slider = dynamic_cast<const Slider*>(&control)) return slider->IsInteractable();
    return false;
}

// The button or slider that a press at `point` reaches: the one at or above the topmost graphic
// there that takes presses.
Component* ControlAt(Vector2 point) {
    const std::vector<Graphic*> hits = CanvasSystem::RaycastAll(point);
    if (hits.empty()) return nullptr;
    for (Transform* at = &hits.front()->GetTransform(); at != nullptr; at = at->Parent()) {
        if (auto* button = at->Object().GetComponent<Button>()) return Interactable(*button) ? button : nullptr;
        if (auto* slider = at->Object().GetComponent<Slider>()) return Interactable(*slider) ? slider : nullptr;
    }
    return nullptr;
}

// A tap at the control's centre would reach it: nothing drawn over it takes the tap first.
bool Reachable(Component& control) { return Interactable(control) && ControlAt(CentreOf(control)) == &control; }

std::vector<Component*> ReachableControls() {
    std::vector<Component*> controls;
    for (Button* button : SceneManager::FindObjectsOfType<Button>())
        if (Reachable(*button)) controls.push_back(button);
    for (Slider* slider : SceneManager::FindObjectsOfType<Slider>())
        if (Reachable(*slider)) controls.push_back(slider);
    return controls;
}

void TapAt(Vector2 point) {
    CanvasSystem& canvases = CanvasSystem::Instance();
    canvases.PointerDown(MENU_POINTER_ID, point);
    canvases.PointerUp(MENU_POINTER_ID, point);
}

// The image that shows the control: a button's own, a slider's handle (else its own).
UiImage* ImageOf(Component& control) {
    if (auto* slider = dynamic_cast<Slider*>(&control); slider && slider->handleRect) {
        if (auto* handle = slider->handleRect->Object().GetComponent<UiImage>()) return handle;
    }
    return control.Object().GetComponent<UiImage>();
}

// A menu is what the player looks at: the menu scene, or a level that is paused.
bool MenuUp() { return SceneManager::FindObjectOfType<game::Player>() == nullptr || Time::TimeScale() == 0.0f; }

bool KeyDown(std::initializer_list<const char*> names) {
    for (const char* name : names)
        if (Input::GetKeyDown(name)) return true;
    return false;
}

}  // namespace

bool MenuNavigation::HasFocus() { return current != nullptr && current->focused && Reachable(*current->focused); }

bool MenuNavigation::PadInUse() { return padInUse; }

void MenuNavigation::OnDestroyed() {
    Focus(nullptr);
    if (current == this) current = nullptr;
}

void MenuNavigation::Focus(Component* control) {
    if (focused.Get() == control) return;
    if (UiImage* before = tinted.Get()) before->color = tintedColor;
    tinted = nullptr;
    focused = control;
    if (control == nullptr) return;
    if (UiImage* image = ImageOf(*control)) {
        tinted = image;
        tintedColor = image->color;
        image->color = {FOCUS_TINT.r * tintedColor.r, FOCUS_TINT.g * tintedColor.g, FOCUS_TINT.b * tintedColor.b,
                        tintedColor.a};
    }
}

void MenuNavigation::Move(Vector2 direction) {
    const std::vector<Component*> controls = ReachableControls();
    if (controls.empty()) return;
    Component* from = focused.Get();
    if (from == nullptr || !Reachable(*from)) {
        // The first press gives the focus to the control nearest the top of the screen (then the left).
        Component* best = controls.front();
        for (Component* control : controls) {
            const Vector2 a = CentreOf(*control), b = CentreOf(*best);
            if (a.y > b.y + 1.0f || (std::fabs(a.y - b.y) <= 1.0f && a.x < b.x)) best = control;
        }
        Focus(best);
        return;
    }
    const Vector2 origin = CentreOf(*from);
    Component* best = nullptr;
    float bestScore = std::numeric_limits<float>::max();
    for (Component* control : controls) {
        if (control == from) continue;
        const Vector2 offset = CentreOf(*control) - origin;
        const float along = offset.x * direction.x + offset.y * direction.y;
        if (along <= 1.0f) continue;
        const float across = std::fabs(offset.x * direction.y - offset.y * direction.x);
        // Straight ahead wins over a nearer control far off to the side.
        const float score = along + 2.0f * across;
        if (score < bestScore) {
            bestScore = score;
            best = control;
        }
    }
    if (best != nullptr) Focus(best);
}

// The mouse's hover gives the focus to the control under it, and takes it away over nothing.
// A phone's fingers hover over nothing, and a captured pointer points at nothing.
void MenuNavigation::FollowPointer() {
    if (Application::IsMobilePlatform() || PointerCapture::Wanted()) return;
    Focus(ControlAt(Input::MousePosition()));
}

// Escape or B in the menu scene: an advertisement closes once it may, a panel goes back, the
// slide show is skipped. The level's panels are the pause key's.
void MenuNavigation::StepBack() {
    if (SceneManager::FindObjectOfType<game::UICanvas>() != nullptr) return;
    if (AdvertisingService* ads = AdvertisingService::Instance(); ads && ads->IsShowingCard()) {
        ads->CloseCardByBackKey();
        return;
    }
    // Escape may be the key the controls page is waiting for.
    if (game::KeyBindings::IsCapturing()) return;
    for (const char* name : {"Back Button", "Skip Button"}) {
        for (Button* button : SceneManager::FindObjectsOfType<Button>()) {
            if (button->Object().Name() == name && Reachable(*button)) {
                TapAt(CentreOf(*button));
                return;
            }
        }
    }
}

void MenuNavigation::NoteDevice(bool pointerMoved) {
    for (const std::string& key : Input::KeysDown()) padInUse = key.starts_with("pad ");
    for (const char* stick : {"left x", "left y", "right x", "right y"})
        if (std::fabs(Input::GetPadAxis(stick)) >= STICK_IN_USE) padInUse = true;
    if (pointerMoved || Input::MouseMotion() != Vector2::Zero() || Input::GetMouseButtonDown(0)) padInUse = false;
}

void MenuNavigation::OnFrame() {
    current = this;
    const Vector2 pointer = Input::MousePosition();
    const bool pointerMoved = pointer != lastPointer;
    lastPointer = pointer;
    NoteDevice(pointerMoved);
    if (focused && !Reachable(*focused)) Focus(nullptr);
    if (pointerMoved) FollowPointer();
    const bool keys = MenuUp() && !game::KeyBindings::IsCapturing();
    const auto pressed = [keys](const char* pad, const char* key) {
        return Input::GetKeyDown(pad) || (keys && Input::GetKeyDown(key));
    };
    auto* slider = dynamic_cast<Slider*>(focused.Get());
    if (pressed("pad up", "up")) Move({0.0f, 1.0f});
    if (pressed("pad down", "down")) Move({0.0f, -1.0f});
    for (const float side : {-1.0f, 1.0f}) {
        if (!pressed(side < 0 ? "pad left" : "pad right", side < 0 ? "left" : "right")) continue;
        if (slider != nullptr) {
            const float step = slider->WholeNumbers() ? 1.0f : (slider->MaxValue() - slider->MinValue()) * SLIDER_STEP;
            slider->SetValue(slider->Value() + side * step);
        } else {
            Move({side, 0.0f});
        }
    }
    if ((Input::GetKeyDown("pad a") || (keys && KeyDown({"return", "enter"}))) && focused &&
        dynamic_cast<Button*>(focused.Get()) != nullptr)
        TapAt(CentreOf(*focused));
    if (KeyDown({"escape", "pad b"})) StepBack();
}

void StartMenuNavigation() {
    SceneObject& object = SceneManager::CreateObject("Menu Navigation");
    object.AddComponent<MenuNavigation>();
    SceneManager::KeepAcrossLoads(object);
}

}  // namespace app
