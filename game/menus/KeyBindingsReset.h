#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/ui/Button.h"

namespace game {

// The controls page's way back: its button puts every action on its default key again.
class KeyBindingsReset : public engine::Component {
protected:
    void OnCreated() override;
    void OnDestroyed() override;

private:
    void Reset();

    engine::Ref<engine::Button> button;
};

}  // namespace game
