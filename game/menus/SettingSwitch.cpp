/*
 * Flips a named switch on a press and redraws the caption, with PlayerSettings as the only holder
 * of the state. ShowState reads it afresh on each call, so no change event is needed.
 */
#include "game/menus/SettingSwitch.h"

#include "engine/core/Log.h"
#include "engine/ui/Text.h"
#include "game/menus/Settings.h"
#include "game/player/PlayerSettings.h"
#include "game/presentation/LocalizatonManager.h"

namespace game {

void SettingSwitch::OnCreated() {
    button = GetComponent<engine::Button>();
    if (!button) {
        engine::Log::Error("Null here: SettingSwitch on '" + Object().Name() + "' has no Button");
        return;
    }
    button->onClick.AddListener(this, &SettingSwitch::Toggle);
}

void SettingSwitch::OnDestroyed() {
    if (button) button->onClick.RemoveListener(this, &SettingSwitch::Toggle);
}

void SettingSwitch::Toggle() {
    // Inverts the value stored at this moment, not the one last drawn.
    PlayerSettings::SetSwitch(Setting, !PlayerSettings::Switch(Setting));
    ShowState();
}

void SettingSwitch::ShowState() {
    engine::Text* label = Object().GetComponentInChildren<engine::Text>(true);
    if (label == nullptr) return;
    const bool on = PlayerSettings::Switch(Setting);
    std::string text = LocalizatonManager::Text(on ? "setting_on" : "setting_off");
    // The text is assigned only when it differs; the colour is set on each call.
    if (label->text != text) label->text = std::move(text);
    label->color = on ? Settings::ACTIVE_OPTION_COLOR : Settings::NOT_ACTIVE_OPTION_COLOR;
}

}  // namespace game
