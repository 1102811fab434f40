#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/Text.h"

namespace game {

class UICanvas;

// The desktop's aim: a small dot at the centre of the screen, with the use key beside it, shown
// while something in reach can be used (a context button is offered), so doors and cabinets are
// not aimed at blind. Hidden while paused, while a note is read and while the padlock's view,
// which has a crosshair of its own, is open. Phones have no aim: a finger taps the button.
class AimMark : public engine::Component {
public:
    engine::Ref<UICanvas> Canvas;
    // The dot and the key, shown and hidden together.
    engine::Ref<engine::SceneObject> Mark;
    // Shows the use key's name, as the context buttons' own marks do.
    engine::Ref<engine::Text> Key;

    bool IsShown() const { return Mark && Mark->ActiveSelf(); }

protected:
    void OnCreated() override;
    void OnFrame() override;
    void OnDestroyed() override;

private:
    bool SomethingToUse() const;
    void OnLockShown() { lockShown = true; }
    void OnLockHidden() { lockShown = false; }

    bool lockShown = false;
};

}  // namespace game
