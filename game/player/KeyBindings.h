#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

namespace game {

// What the player can do from the keyboard, each on one key of the player's choosing.
enum class PlayerAction {
    WalkForward,
    WalkBack,
    WalkLeft,
    WalkRight,
    TurnLeft,
    TurnRight,
    LookUp,
    LookDown,
    Use,
    Pause,
};

// The keyboard's bindings: one key per action, stored in the preferences ("key-walk-forward"
// and so on) and read by the keyboard source, the use and pause keys and the input's walking
// axes. Missing or unknown stored keys fall back to the defaults, which are the keys the game
// has always had (W S A D, Q E, T R, F, Escape). The arrow keys walk whatever the bindings are.
class KeyBindings {
public:
    static constexpr std::array<PlayerAction, 10> ACTIONS{PlayerAction::WalkForward, PlayerAction::WalkBack,
                                                          PlayerAction::WalkLeft,    PlayerAction::WalkRight,
                                                          PlayerAction::TurnLeft,    PlayerAction::TurnRight,
                                                          PlayerAction::LookUp,      PlayerAction::LookDown,
                                                          PlayerAction::Use,         PlayerAction::Pause};

    // "walk-forward", "turn-left", "use", ...: the names used in data and in the preference keys.
    static std::string_view Name(PlayerAction action);
    static std::optional<PlayerAction> FromName(std::string_view name);
    static std::string_view DefaultKey(PlayerAction action);

    // The key bound now, as the input names it ("w", "escape").
    static std::string Key(PlayerAction action);
    // The key as a player reads it on a button: "W", "ESC", "SPACE".
    static std::string Mark(PlayerAction action);
    static std::string MarkOf(std::string_view key);
    // Binds `key` and applies it at once. A key another action had moves that action to this
    // action's old key, so no key does two things and none is lost. An unknown key or one the
    // game keeps for itself (F11) is refused: false and one log line.
    static bool Bind(PlayerAction action, std::string_view key);
    static void ResetToDefaults();
    // Hands the walking keys to the input's axes (at start and after every change).
    static void ApplyToInput();

    // The action's key went down this frame (or is held), unless the settings panel is waiting
    // for a key to bind.
    static bool GetKeyDown(PlayerAction action);
    static bool GetKey(PlayerAction action);
    // The settings panel waits for a key; the player's actions do not see the keys meanwhile.
    // The panel consumes the press it takes, so the frame it stops waiting acts on nothing.
    static void SetCapturing(bool capturing);
    static bool IsCapturing();

private:
    // What Key answers, read from the preferences (mending a value that is no key).
    static std::string LookUp(PlayerAction action);
};

}  // namespace game
