#pragma once

#include <filesystem>

namespace engine {

// The user's base folders as the XDG base-directory convention names them, for the game's own
// subfolder in each (preferences, save file, logs). A variable that is unset, empty or relative is
// ignored, as the convention asks, and the folder under home is used instead.
class UserFolders {
public:
    // $HOME; without it, the home folder the user database gives for this user (as other XDG
    // readers do, so a game started from a service or `env -i` still writes under home); the
    // current folder only when neither says (logged once).
    static std::filesystem::path Home();
    // $XDG_CONFIG_HOME, or ~/.config.
    static std::filesystem::path ConfigHome();
    // $XDG_DATA_HOME, or ~/.local/share.
    static std::filesystem::path DataHome();
    // $XDG_STATE_HOME, or ~/.local/state.
    static std::filesystem::path StateHome();
};

}  // namespace engine
