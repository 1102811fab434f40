#pragma once

#include <string>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/ui/Slider.h"

namespace game {

// A slider for one of the player's number settings (PlayerSettings: "master-volume",
// "brightness", "field-of-view", ...): it shows the stored value when the panel opens and every
// move stores and applies the new one. The slider's range is the data's; the setting clamps.
class SettingSlider : public engine::Component {
public:
    std::string Setting;

protected:
    void OnCreated() override;
    void OnEnabled() override;
    void OnDestroyed() override;

private:
    void OnValueChanged(float value);

    engine::Ref<engine::Slider> slider;
};

}  // namespace game
