#pragma once

#include <cstdint>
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
    // The name of an SDL key code; empty for a key the game has no name for. (Plain numbers here,
    // so code that names keys never sees the window library.)
    static std::string FromSdl(std::int32_t key);
    // The name of an SDL controller button; empty for one the game has no name for.
    static std::string FromSdlControllerButton(int button);
    // Names are matched without regard to case: "W" is "w".
    static std::string Normalize(std::string_view name);
};

}  // namespace engine
