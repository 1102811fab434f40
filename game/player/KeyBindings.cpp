#include "game/player/KeyBindings.h"

#include <algorithm>
#include <cctype>

#include "engine/core/Log.h"
#include "engine/data/Preferences.h"
#include "engine/input/Input.h"
#include "engine/input/KeyNames.h"

namespace game {

namespace {

struct Binding {
    PlayerAction action;
    std::string_view name;
    std::string_view defaultKey;
};

// Rows are indexed by the enum's value, so they must stay in the order of PlayerAction. A missing
// row would still compile and leave empty strings at the end. The names are also part of the
// preference keys, so renaming one orphans the binding a player has saved.
constexpr std::array<Binding, KeyBindings::ACTIONS.size()> BINDINGS{{
    {PlayerAction::WalkForward, "walk-forward", "w"},
    {PlayerAction::WalkBack, "walk-back", "s"},
    {PlayerAction::WalkLeft, "walk-left", "a"},
    {PlayerAction::WalkRight, "walk-right", "d"},
    {PlayerAction::TurnLeft, "turn-left", "q"},
    {PlayerAction::TurnRight, "turn-right", "e"},
    {PlayerAction::LookUp, "look-up", "t"},
    {PlayerAction::LookDown, "look-down", "r"},
    {PlayerAction::Use, "use", "f"},
    {PlayerAction::Pause, "pause", "escape"},
}};

const Binding& Of(PlayerAction action) { return BINDINGS[static_cast<std::size_t>(action)]; }

std::string PreferenceKey(PlayerAction action) { return "key-" + std::string(Of(action).name); }

// Keys the window keeps for itself, and the pointer's buttons, which are not keys here.
bool Reserved(std::string_view key) { return key == "f11"; }

bool capturing = false;

// Each action's key as last looked up, with the preferences' version it was looked up at:
// movement asks for its keys every frame.
struct LookedUpKey {
    // All bits set stands for not looked up yet, so the first request reads the preferences
    // instead of returning the empty key.
    std::uint64_t version = ~std::uint64_t{0};
    std::string key;
};
std::array<LookedUpKey, KeyBindings::ACTIONS.size()> lookedUp;

}  // namespace

std::string_view KeyBindings::Name(PlayerAction action) { return Of(action).name; }

std::optional<PlayerAction> KeyBindings::FromName(std::string_view name) {
    for (const Binding& binding : BINDINGS)
        if (binding.name == name) return binding.action;
    return std::nullopt;
}

std::string_view KeyBindings::DefaultKey(PlayerAction action) { return Of(action).defaultKey; }

std::string KeyBindings::Key(PlayerAction action) {
    LookedUpKey& entry = lookedUp[static_cast<std::size_t>(action)];
    // Any preference change makes every entry stale, not only a change of binding; each action
    // then refreshes by itself when next asked for.
    if (entry.version != engine::Preferences::Version()) {
        entry.key = LookUp(action);
        // Read after: the look-up may itself have mended the preferences.
        entry.version = engine::Preferences::Version();
    }
    return entry.key;
}

std::string KeyBindings::LookUp(PlayerAction action) {
    const std::string key = PreferenceKey(action);
    if (!engine::Preferences::HasKey(key)) return std::string(DefaultKey(action));
    const std::string stored = engine::KeyNames::Normalize(engine::Preferences::GetString(key));
    // A hand-edited file: say it once, then the default is stored over it.
    const auto refuse = [&](const std::string& why) {
        engine::Log::Warning("KeyBindings: preference \"" + key + "\" holds " + engine::Preferences::Describe(key) +
                             ", " + why + "; using " + std::string(DefaultKey(action)));
        engine::Preferences::DeleteKey(key);
        return std::string(DefaultKey(action));
    };
    if (!engine::KeyNames::IsKnown(stored) || Reserved(stored)) return refuse("which is no key");
    // Two actions on one key leave one of them impossible (no walking forward when "w" also
    // uses); as in the settings panel, the action listed later gives its key up.
    for (PlayerAction earlier : ACTIONS) {
        if (earlier == action) break;
        if (Key(earlier) == stored) return refuse("the key of " + std::string(Name(earlier)));
    }
    return stored;
}

std::string KeyBindings::MarkOf(std::string_view key) {
    if (key == "escape") return "ESC";
    // A controller's button goes by the letter or word printed on it.
    if (key.starts_with("pad ")) key.remove_prefix(4);
    std::string mark(key);
    std::transform(mark.begin(), mark.end(), mark.begin(), [](unsigned char c) { return std::toupper(c); });
    return mark;
}

std::string KeyBindings::Mark(PlayerAction action) { return MarkOf(Key(action)); }

bool KeyBindings::Bind(PlayerAction action, std::string_view key) {
    const std::string wanted = engine::KeyNames::Normalize(key);
    if (!engine::KeyNames::IsKnown(wanted) || Reserved(wanted)) {
        engine::Log::Warning("KeyBindings: \"" + wanted + "\" cannot be bound to " + std::string(Name(action)));
        return false;
    }
    // Must be read before anything is written, since it is what a displaced action receives. With
    // walk-forward on w and use on f, binding walk-forward to f stores w for use, then f for
    // walk-forward. Binding the key an action already has just stores it again.
    const std::string previous = Key(action);
    for (PlayerAction other : ACTIONS) {
        if (other != action && Key(other) == wanted) engine::Preferences::SetString(PreferenceKey(other), previous);
    }
    engine::Preferences::SetString(PreferenceKey(action), wanted);
    engine::Preferences::Save();
    // Comes after the writes because it asks Key for the bindings; called earlier, it would pass
    // on the old walking keys.
    ApplyToInput();
    return true;
}

void KeyBindings::ResetToDefaults() {
    // Deleting, rather than storing the defaults, lets the look-up fall through to the table.
    for (PlayerAction action : ACTIONS) engine::Preferences::DeleteKey(PreferenceKey(action));
    engine::Preferences::Save();
    ApplyToInput();
}

void KeyBindings::ApplyToInput() {
    // The key for the positive direction goes first: right for the sideways axis, forward for the
    // other.
    engine::Input::SetAxisKeys("Horizontal", Key(PlayerAction::WalkRight), Key(PlayerAction::WalkLeft));
    engine::Input::SetAxisKeys("Vertical", Key(PlayerAction::WalkForward), Key(PlayerAction::WalkBack));
}

bool KeyBindings::GetKeyDown(PlayerAction action) { return !capturing && engine::Input::GetKeyDown(Key(action)); }
bool KeyBindings::GetKey(PlayerAction action) { return !capturing && engine::Input::GetKey(Key(action)); }

void KeyBindings::SetCapturing(bool value) { capturing = value; }
bool KeyBindings::IsCapturing() { return capturing; }

}  // namespace game
