#pragma once

#include <SDL2/SDL_gamecontroller.h>
#include <SDL2/SDL_keycode.h>

#include <string>
#include <string_view>

namespace engine {

// The names keys go by in game code: lower case letters and digits, "space", "escape",
// "return", "enter" (keypad), "tab", "backspace", "up", "down", "left", "right", "left shift",
// "f1" and so on. A game controller's buttons are keys too, named "pad a", "pad b", "pad x",
// "pad y", "pad back", "pad start", "pad guide", "pad left stick", "pad right stick",
// "pad left shoulder", "pad right shoulder", "pad up", "pad down", "pad left", "pad right" (the
// d-pad), so bindings, recordings and presses treat them as any other key.
class KeyNames {
public:
    static bool IsKnown(std::string_view name);
    // The name of an SDL key; empty for a key the game has no name for.
    static std::string FromSdl(SDL_Keycode key);
    // The name of a controller button; empty for one the game has no name for.
    static std::string FromSdlControllerButton(SDL_GameControllerButton button);
    // Names are matched without regard to case: "W" is "w".
    static std::string Normalize(std::string_view name);
};

}  // namespace engine
