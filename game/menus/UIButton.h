#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/ui/Button.h"
#include "game/menus/UISoundsController.h"

namespace game {

// Gives the button on its object its interface sound: every click plays SoundType through the
// registered interface sound controller.
class UIButton : public engine::Component {
public:
    UISoundType SoundType = UISoundType::Click;

protected:
    void OnCreated() override;
    void OnDestroyed() override;

private:
    void OnClick();

    engine::Ref<engine::Button> button;
};

}  // namespace game
