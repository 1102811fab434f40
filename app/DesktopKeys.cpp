#include "app/DesktopKeys.h"

#include "app/MenuNavigation.h"

#include <string>

#include "engine/core/SceneManager.h"
#include "engine/data/TypeRegistry.h"
#include "engine/input/Input.h"
#include "engine/platform/AdvertisingService.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasSystem.h"
#include "engine/ui/RectTransform.h"
#include "game/player/KeyBindings.h"
#include "game/player/Player.h"
#include "game/presentation/ControlsHint.h"
#include "game/presentation/UICanvas.h"

using namespace engine;

namespace app {

namespace {

bool Shown(const Ref<SceneObject>& object) { return object && object->ActiveInHierarchy(); }

// The use key's taps go through the canvas as a finger's would, under a pointer id of their
// own so that they never end a press of the mouse or of a finger.
constexpr int USE_KEY_POINTER_ID = -100;

void TapAt(Vector2 screenPoint) {
    CanvasSystem& canvases = CanvasSystem::Instance();
    canvases.PointerDown(USE_KEY_POINTER_ID, screenPoint);
    canvases.PointerUp(USE_KEY_POINTER_ID, screenPoint);
}

// A tap in the middle of the button: whatever covers it (the pause or death panel) takes the
// tap instead, and a button that is not interactable does nothing, exactly as for a finger.
void TapButton(const Button* button) {
    if (button == nullptr) return;
    const RectTransform* rect = button->Object().GetComponent<RectTransform>();
    if (rect == nullptr) return;
    TapAt(rect->ScreenRect().Center());
}

class UseKey : public Component {
protected:
    void OnFrame() override {
        game::UICanvas* canvas = SceneManager::FindObjectOfType<game::UICanvas>();
        if (canvas == nullptr) return;
        MarkButtons(*canvas);
        // A controller's A is the use key too, unless it is pressing a button picked on screen.
        const bool padUse = Input::GetKeyDown("pad a") && !MenuNavigation::HasFocus();
        if (!game::KeyBindings::GetKeyDown(game::PlayerAction::Use) && !padUse) return;
        // An open note has one button: the one that closes it.
        if (Shown(canvas->CloseNoteButton)) {
            TapButton(canvas->CloseNoteButton->GetComponent<Button>());
            return;
        }
        // The padlock's view turns the ring whose button is under the pointer, as a tap there.
        const game::Player* player = SceneManager::FindObjectOfType<game::Player>();
        if (player != nullptr && player->IsLockShowed()) {
            TapAt(Input::MousePosition());
            return;
        }
        TapButton(canvas->ShownContextButton());
    }

private:
    // Each canvas is told the keys once, and again when the player binds others or takes up the
    // other device (a controller's A uses, its B closes; the controls card names the sticks); a
    // new level brings a new canvas. The
    // pause key closes the padlock's view, where the use key turns the rings.
    void MarkButtons(game::UICanvas& canvas) {
        const bool pad = MenuNavigation::PadInUse();
        const std::string key = pad ? "pad a" : game::KeyBindings::Key(game::PlayerAction::Use);
        const std::string closeKey = pad ? "pad b" : game::KeyBindings::Key(game::PlayerAction::Pause);
        if (marked == &canvas && markedKey == key && markedCloseKey == closeKey) return;
        canvas.SetContextKeyMark(game::KeyBindings::MarkOf(key));
        canvas.SetCloseKeyMark(game::KeyBindings::MarkOf(closeKey));
        if (auto* hint = canvas.GetComponent<game::ControlsHint>()) hint->SetControllerInUse(pad);
        marked = &canvas;
        markedKey = key;
        markedCloseKey = closeKey;
    }

    Ref<game::UICanvas> marked;
    std::string markedKey;
    std::string markedCloseKey;
};

class PauseKey : public Component {
protected:
    // Runs while paused too: the frame's work goes on at time scale 0.
    void OnFrame() override {
        // A controller's Start pauses and resumes, its B steps back, as the pause key does.
        if (!game::KeyBindings::GetKeyDown(game::PlayerAction::Pause) && !Input::GetKeyDown("pad start") &&
            !Input::GetKeyDown("pad b"))
            return;
        // An advertisement covers everything: the key closes it once it may be closed, and the
        // game under it (the pause panel, the menu) stays as it was.
        if (AdvertisingService* ads = AdvertisingService::Instance(); ads && ads->IsShowingCard()) {
            ads->CloseCardByBackKey();
            return;
        }
        const game::UICanvas* canvas = SceneManager::FindObjectOfType<game::UICanvas>();
        if (!canvas) return;
        // The death panel covers the screen: the mouse reaches nothing below it, nor does Escape.
        if (Shown(canvas->DeathPanel)) return;
        if (Shown(canvas->Settings)) {
            if (canvas->SettingsBack) canvas->SettingsBack->Press();
        } else if (Shown(canvas->PausePanel)) {
            if (auto* player = SceneManager::FindObjectOfType<game::Player>()) player->Unpause();
        } else if (Shown(canvas->CloseNoteButton)) {
            // Escape leaves a note as it leaves any close-up: the pause button is hidden meanwhile.
            TapButton(canvas->CloseNoteButton->GetComponent<Button>());
        } else if (const auto* player = SceneManager::FindObjectOfType<game::Player>();
                   player && player->IsLockShowed()) {
            // The padlock's view is closed by the unlock button.
            TapButton(canvas->Unlock.Get());
        } else if (canvas->PauseButton && canvas->PauseButton->IsInteractable()) {
            canvas->PauseButton->Press();
        }
    }
};

}  // namespace

void RegisterDesktopKeys() {
    TypeRegistry::Register<UseKey>("UseKey");
    TypeRegistry::Register<PauseKey>("PauseKey");
    TypeRegistry::Register<MenuNavigation>("MenuNavigation");
}

}  // namespace app
