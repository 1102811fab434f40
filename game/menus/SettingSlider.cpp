/*
 * Links a Slider with one named number in PlayerSettings, in both directions. A faulty setup is
 * reduced to a null slider in OnCreated, which turns OnEnabled and OnDestroyed into no-ops.
 */
#include "game/menus/SettingSlider.h"

#include "engine/core/Log.h"
#include "game/player/PlayerSettings.h"

namespace game {

void SettingSlider::OnCreated() {
    slider = GetComponent<engine::Slider>();
    if (!slider || !PlayerSettings::IsNumber(Setting)) {
        engine::Log::Error("SettingSlider on '" + Object().Name() + "' needs a Slider and a number setting, not \"" +
                           Setting + "\"");
        // Drops a slider that does exist when only the setting's name is wrong; otherwise
        // OnEnabled would ask PlayerSettings for a number under that name.
        slider = nullptr;
        return;
    }
    slider->onValueChanged.AddListener(this, &SettingSlider::OnValueChanged);
}

void SettingSlider::OnEnabled() {
    // Without notifying: showing the value must not store a clamped copy of it.
    if (slider) slider->SetValueWithoutNotify(PlayerSettings::Number(Setting));
}

void SettingSlider::OnDestroyed() {
    if (slider) slider->onValueChanged.RemoveListener(this, &SettingSlider::OnValueChanged);
}

void SettingSlider::OnValueChanged(float value) { PlayerSettings::SetNumber(Setting, value); }

}  // namespace game
