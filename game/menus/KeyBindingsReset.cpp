/*
 * Hooks the button on the same object to KeyBindings::ResetToDefaults; with no button there,
 * OnCreated logs an error and OnDestroyed has nothing to unhook.
 */
#include "game/menus/KeyBindingsReset.h"

#include "engine/core/Log.h"
#include "game/player/KeyBindings.h"

namespace game {

void KeyBindingsReset::OnCreated() {
    button = GetComponent<engine::Button>();
    if (!button) {
        engine::Log::Error("Null here: KeyBindingsReset on '" + Object().Name() + "' has no Button");
        return;
    }
    button->onClick.AddListener(this, &KeyBindingsReset::Reset);
}

void KeyBindingsReset::OnDestroyed() {
    if (button) button->onClick.RemoveListener(this, &KeyBindingsReset::Reset);
}

void KeyBindingsReset::Reset() { KeyBindings::ResetToDefaults(); }

}  // namespace game
