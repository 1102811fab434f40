#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/SceneObject.h"
#include "engine/math/Color.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"

namespace game {

// The mods panel and its one mod, super speed: locked until five rewarded videos have been
// watched (the button shows how many are left and plays the next one), then switched on and
// off by the same button. The choice takes effect when the level next starts.
class Mods : public engine::Component {
public:
    engine::Ref<engine::Text> moreMods;
    engine::Ref<engine::Text> header;
    engine::Ref<engine::Text> SuperSpeed;
    engine::Ref<engine::Button> SuperSpeedButton;
    engine::Ref<engine::Button> Back;
    engine::Color enabledColor{0.65f, 0.56f, 0.11f, 1.0f};
    engine::Color disabledColor{0.56f, 0.56f, 0.56f, 0.58f};
    engine::Ref<engine::SceneObject> MainMenu;
    engine::Ref<engine::SceneObject> watchAdLabel;
    engine::Ref<engine::Text> adHeader;

protected:
    void OnCreated() override;
    void OnEnabled() override;
    void OnDisabled() override;
    void OnDestroyed() override;

private:
    void OnBackButtonClicked();
    void OnSuperSpeedButtonClicked();
    void OnRewardVideoWatched();
    void RedrawModsUI();
};

}  // namespace game
