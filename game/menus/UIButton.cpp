/*
 * Subscribes to the Button on its own object for as long as the component lives, and looks the
 * sound controller up at each click, so clicks with none registered stay silent.
 */
#include "game/menus/UIButton.h"

#include "engine/core/Log.h"

namespace game {

void UIButton::OnCreated() {
    button = GetComponent<engine::Button>();
    if (!button) {
        engine::Log::Error("Null here: UIButton on '" + Object().Name() + "' has no Button to sound for");
        return;
    }
    button->onClick.AddListener(this, &UIButton::OnClick);
}

void UIButton::OnDestroyed() {
    if (button) button->onClick.RemoveListener(this, &UIButton::OnClick);
}

void UIButton::OnClick() {
    if (UISoundsController* sounds = UISoundsController::Instance()) sounds->PlayUISound(SoundType);
}

}  // namespace game
