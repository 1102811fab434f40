/*
 * Translates SDL key codes and controller buttons into the names used for keys, and checks names
 * that come in as text. Letters, digits and punctuation are named by their own character and
 * tested directly, while the other keys and the buttons come from two constant tables searched
 * from front to back. IsKnown and the two FromSdl lookups read the same tables, so a new row is at
 * once produced and accepted.
 */
#include "engine/input/KeyNames.h"

#include <SDL2/SDL_gamecontroller.h>
#include <SDL2/SDL_keycode.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <utility>

namespace engine {

namespace {

struct NamedKey {
    SDL_Keycode key;
    std::string_view name;
};

// Keys beyond the letters and digits, which are named by their own character.
constexpr std::array NAMED_KEYS{
    NamedKey{SDLK_SPACE, "space"},
    NamedKey{SDLK_ESCAPE, "escape"},
    NamedKey{SDLK_RETURN, "return"},
    NamedKey{SDLK_KP_ENTER, "enter"},
    NamedKey{SDLK_TAB, "tab"},
    NamedKey{SDLK_BACKSPACE, "backspace"},
    NamedKey{SDLK_DELETE, "delete"},
    NamedKey{SDLK_INSERT, "insert"},
    NamedKey{SDLK_HOME, "home"},
    NamedKey{SDLK_END, "end"},
    NamedKey{SDLK_PAGEUP, "page up"},
    NamedKey{SDLK_PAGEDOWN, "page down"},
    NamedKey{SDLK_UP, "up"},
    NamedKey{SDLK_DOWN, "down"},
    NamedKey{SDLK_LEFT, "left"},
    NamedKey{SDLK_RIGHT, "right"},
    NamedKey{SDLK_LSHIFT, "left shift"},
    NamedKey{SDLK_RSHIFT, "right shift"},
    NamedKey{SDLK_LCTRL, "left ctrl"},
    NamedKey{SDLK_RCTRL, "right ctrl"},
    NamedKey{SDLK_LALT, "left alt"},
    NamedKey{SDLK_RALT, "right alt"},
    NamedKey{SDLK_F1, "f1"},
    NamedKey{SDLK_F2, "f2"},
    NamedKey{SDLK_F3, "f3"},
    NamedKey{SDLK_F4, "f4"},
    NamedKey{SDLK_F5, "f5"},
    NamedKey{SDLK_F6, "f6"},
    NamedKey{SDLK_F7, "f7"},
    NamedKey{SDLK_F8, "f8"},
    NamedKey{SDLK_F9, "f9"},
    NamedKey{SDLK_F10, "f10"},
    NamedKey{SDLK_F11, "f11"},
    NamedKey{SDLK_F12, "f12"},
    NamedKey{SDLK_KP_0, "[0]"},
    NamedKey{SDLK_KP_1, "[1]"},
    NamedKey{SDLK_KP_2, "[2]"},
    NamedKey{SDLK_KP_3, "[3]"},
    NamedKey{SDLK_KP_4, "[4]"},
    NamedKey{SDLK_KP_5, "[5]"},
    NamedKey{SDLK_KP_6, "[6]"},
    NamedKey{SDLK_KP_7, "[7]"},
    NamedKey{SDLK_KP_8, "[8]"},
    NamedKey{SDLK_KP_9, "[9]"},
};

struct NamedButton {
    SDL_GameControllerButton button;
    std::string_view name;
};

constexpr std::array CONTROLLER_BUTTONS{
    NamedButton{SDL_CONTROLLER_BUTTON_A, "pad a"},
    NamedButton{SDL_CONTROLLER_BUTTON_B, "pad b"},
    NamedButton{SDL_CONTROLLER_BUTTON_X, "pad x"},
    NamedButton{SDL_CONTROLLER_BUTTON_Y, "pad y"},
    NamedButton{SDL_CONTROLLER_BUTTON_BACK, "pad back"},
    NamedButton{SDL_CONTROLLER_BUTTON_GUIDE, "pad guide"},
    NamedButton{SDL_CONTROLLER_BUTTON_START, "pad start"},
    NamedButton{SDL_CONTROLLER_BUTTON_LEFTSTICK, "pad left stick"},
    NamedButton{SDL_CONTROLLER_BUTTON_RIGHTSTICK, "pad right stick"},
    NamedButton{SDL_CONTROLLER_BUTTON_LEFTSHOULDER, "pad left shoulder"},
    NamedButton{SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, "pad right shoulder"},
    NamedButton{SDL_CONTROLLER_BUTTON_DPAD_UP, "pad up"},
    NamedButton{SDL_CONTROLLER_BUTTON_DPAD_DOWN, "pad down"},
    NamedButton{SDL_CONTROLLER_BUTTON_DPAD_LEFT, "pad left"},
    NamedButton{SDL_CONTROLLER_BUTTON_DPAD_RIGHT, "pad right"},
};

// Each of these characters is a key name by itself; the doubled backslash is one character.
constexpr std::string_view PUNCTUATION = "-=[];',./`\\";

}  // namespace

std::string KeyNames::Normalize(std::string_view name) {
    std::string lower(name);
    // The cast through unsigned char matters: std::tolower is undefined for negative values other
    // than EOF, which bytes outside ASCII become where char is signed.
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return lower;
}

bool KeyNames::IsKnown(std::string_view name) {
    const std::string lower = Normalize(name);
    // A single character is settled here, as no table name is that short. An empty name falls
    // through to the tables, matches nothing and is unknown.
    if (lower.size() == 1) {
        const char c = lower[0];
        return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || PUNCTUATION.find(c) != std::string_view::npos;
    }
    return std::any_of(NAMED_KEYS.begin(), NAMED_KEYS.end(), [&](const NamedKey& k) { return k.name == lower; }) ||
           std::any_of(CONTROLLER_BUTTONS.begin(), CONTROLLER_BUTTONS.end(),
                       [&](const NamedButton& b) { return b.name == lower; });
}

std::string KeyNames::FromSdlControllerButton(int button) {
    for (const NamedButton& named : CONTROLLER_BUTTONS)
        if (named.button == button) return std::string(named.name);
    return {};
}

std::string KeyNames::FromSdl(std::int32_t key) {
    // SDL's codes for these keys are their ASCII values, with letters in lower case, so the code
    // 97 becomes "a" without a table.
    if ((key >= SDLK_a && key <= SDLK_z) || (key >= SDLK_0 && key <= SDLK_9))
        return std::string(1, static_cast<char>(key));
    // The range check has to come before the cast. A code of 300 cut down to one byte would be 44,
    // the comma, and a key that has nothing to do with it would get that name.
    if (key > 0 && key < 128 && PUNCTUATION.find(static_cast<char>(key)) != std::string_view::npos)
        return std::string(1, static_cast<char>(key));
    // Keypad digits have codes of their own and end up here, so keypad 1 is "[1]" and stays
    // distinct from "1".
    for (const NamedKey& named : NAMED_KEYS)
        if (named.key == key) return std::string(named.name);
    return {};
}

}  // namespace engine
