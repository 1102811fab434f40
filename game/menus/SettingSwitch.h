#pragma once

#include <string>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/ui/Button.h"

namespace game {

// A button that turns one of the player's switches on and off (PlayerSettings: "invert-y",
// "fullscreen", "captions"); its caption says "On" or "Off" in the current language, and
// follows a change made elsewhere (F11).
class SettingSwitch : public engine::Component {
public:
    std::string Setting;

protected:
    void OnCreated() override;
    void OnEnabled() override { ShowState(); }
    void OnFrame() override { ShowState(); }
    void OnDestroyed() override;

private:
    void Toggle();
    void ShowState();

    engine::Ref<engine::Button> button;
};

}  // namespace game
