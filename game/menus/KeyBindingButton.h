#pragma once

#include <string>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/ui/Button.h"

namespace game {

// One row of the controls page: the button shows the key bound to `Action` ("walk-forward",
// "use", ... see KeyBindings); pressing it waits for a key, and the next key pressed is bound.
// Escape gives up the wait (unless the action is the pause itself, which takes it). One button
// waits at a time; leaving the page gives up the wait.
class KeyBindingButton : public engine::Component {
public:
    std::string Action;

    bool IsWaiting() const { return waiting == this; }

protected:
    void OnCreated() override;
    void OnFrame() override;
    void OnDisabled() override;
    void OnDestroyed() override;

private:
    void StartWaiting();
    void StopWaiting();
    void ShowKey();

    engine::Ref<engine::Button> button;
    std::int64_t waitingSince = -1;
    static KeyBindingButton* waiting;
};

}  // namespace game
