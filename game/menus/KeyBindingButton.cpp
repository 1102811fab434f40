/*
 * Lets a button rebind one action: a click starts a wait, and the next accepted key becomes the
 * action's key. The static waiting pointer is shared by all these buttons, so at most one waits at
 * a time, and KeyBindings is told to capture for as long as it does. Disabling or destroying the
 * button ends its wait, and OnFrame refreshes the label each frame.
 */
#include "game/menus/KeyBindingButton.h"

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/ui/Text.h"
#include "game/menus/Settings.h"
#include "game/player/KeyBindings.h"
#include "game/presentation/LocalizatonManager.h"

namespace game {

KeyBindingButton* KeyBindingButton::waiting = nullptr;

void KeyBindingButton::OnCreated() {
    button = GetComponent<engine::Button>();
    if (!button || !KeyBindings::FromName(Action)) {
        engine::Log::Error("KeyBindingButton on '" + Object().Name() + "' needs a Button and an action, not \"" +
                           Action + "\"");
        // Forgetting the button keeps OnDestroyed from removing a listener that was never added.
        button = nullptr;
        return;
    }
    button->onClick.AddListener(this, &KeyBindingButton::StartWaiting);
}

void KeyBindingButton::OnDestroyed() {
    StopWaiting();
    if (button) button->onClick.RemoveListener(this, &KeyBindingButton::StartWaiting);
}

void KeyBindingButton::OnDisabled() { StopWaiting(); }

void KeyBindingButton::StartWaiting() {
    if (waiting != nullptr && waiting != this) waiting->StopWaiting();
    waiting = this;
    // The key that pressed this button (a controller's) is not the answer.
    waitingSince = engine::Time::FrameCount();
    KeyBindings::SetCapturing(true);
}

void KeyBindingButton::StopWaiting() {
    // Only the waiting button may end the wait: disabling another one must not turn capturing off.
    if (waiting != this) return;
    waiting = nullptr;
    KeyBindings::SetCapturing(false);
}

void KeyBindingButton::OnFrame() {
    // A click in frame 100 accepts keys from frame 101 on.
    if (IsWaiting() && engine::Time::FrameCount() > waitingSince) {
        const std::optional<PlayerAction> action = KeyBindings::FromName(Action);
        for (const std::string& key : engine::Input::KeysDown()) {
            // A controller has its own sticks and buttons; only the keyboard's keys are bound here.
            if (key.starts_with("pad ")) continue;
            // Escape cancels the wait, except for Pause, where it can be bound. A key that Bind
            // refuses leaves the button waiting, and the loop goes on to the next key.
            const bool givesUp = key == "escape" && action != PlayerAction::Pause;
            if (givesUp || KeyBindings::Bind(*action, key)) {
                engine::Input::ConsumeKeyDown(key);
                StopWaiting();
                break;
            }
        }
    }
    ShowKey();
}

void KeyBindingButton::ShowKey() {
    engine::Text* label = Object().GetComponentInChildren<engine::Text>(true);
    const std::optional<PlayerAction> action = KeyBindings::FromName(Action);
    if (label == nullptr || !action) return;
    std::string text = IsWaiting() ? LocalizatonManager::Text("press_a_key") : KeyBindings::Mark(*action);
    if (label->text != text) label->text = std::move(text);
    label->color = IsWaiting() ? Settings::ACTIVE_OPTION_COLOR : engine::Color{0.85f, 0.82f, 0.76f, 1.0f};
}

}  // namespace game
