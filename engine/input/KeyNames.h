#pragma once

#include <SDL2/SDL_keycode.h>

#include <string>
#include <string_view>

namespace engine {

// The names keys go by in game code: lower case letters and digits, "space", "escape",
// "return", "enter" (keypad), "tab", "backspace", "up", "down", "left", "right", "left shift",
// "f1" and so on.
class KeyNames {
public:
    static bool IsKnown(std::string_view name);
    // The name of an SDL key; empty for a key the game has no name for.
    static std::string FromSdl(SDL_Keycode key);
    // Names are matched without regard to case: "W" is "w".
    static std::string Normalize(std::string_view name);
};

}  // namespace engine
