/*
 * Checks where the user's base folders are looked for: first in their own variable, then under
 * HOME, then under the home named by the user database. One table of folders serves both tests,
 * and ScopedEnvironment sets the variables that each case depends on.
 */
#include "engine/platform/UserFolders.h"

#include <gtest/gtest.h>
#include <pwd.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include "tests/engine/platform/ScopedEnvironment.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

struct BaseFolder {
    const char* variable;
    // Called anew for each setting, so the result has to follow the environment as it is at that
    // moment.
    std::function<fs::path()> folder;
    fs::path underHome;
};

const BaseFolder BASE_FOLDERS[] = {
    {"XDG_CONFIG_HOME", &UserFolders::ConfigHome, ".config"},
    {"XDG_DATA_HOME", &UserFolders::DataHome, ".local/share"},
    {"XDG_STATE_HOME", &UserFolders::StateHome, ".local/state"},
};

TEST(UserFolders, EachBaseFolderIsItsVariableWhenAbsoluteAndUnderHomeOtherwise) {
    ScopedEnvironment environment;
    environment.Set("HOME", "/home/player");
    struct Setting {
        std::optional<std::string> value;
        bool used;
    };
    // Relative, empty and unset values all fall back: XDG_DATA_HOME="relative/base" gives
    // /home/player/.local/share.
    const Setting settings[] = {{"/elsewhere/base", true}, {"relative/base", false}, {"", false}, {std::nullopt, false}};
    for (const BaseFolder& base : BASE_FOLDERS) {
        for (const Setting& setting : settings) {
            SCOPED_TRACE(std::string(base.variable) + "=" + setting.value.value_or("(unset)"));
            environment.Set(base.variable, setting.value);
            EXPECT_EQ(base.folder(), setting.used ? fs::path(*setting.value) : "/home/player" / base.underHome);
        }
    }
}

// Started with HOME unset (from a service, or `env -i`), the game still keeps its files under the
// user's home, as the user database names it, and never in the folder it was started from.
TEST(UserFolders, WithoutHomeTheUserDatabaseNamesTheHomeFolder) {
    const passwd* user = getpwuid(getuid());
    ASSERT_NE(user, nullptr);
    ASSERT_NE(user->pw_dir, nullptr);
    // Copied at once, since getpwuid returns storage that a later call, such as one made by the
    // code under test, may overwrite.
    const fs::path home = user->pw_dir;
    ScopedEnvironment environment;
    // An empty HOME has to behave just like a missing one.
    for (const std::optional<std::string>& unsetHome : {std::optional<std::string>(), std::optional<std::string>("")}) {
        SCOPED_TRACE(unsetHome ? "HOME empty" : "HOME unset");
        environment.Set("HOME", unsetHome);
        EXPECT_EQ(UserFolders::Home(), home);
        for (const BaseFolder& base : BASE_FOLDERS) {
            // A base folder variable set in the shell would hide the fallback to the home folder.
            environment.Set(base.variable, std::nullopt);
            EXPECT_EQ(base.folder(), home / base.underHome) << base.variable;
        }
    }
}

}  // namespace
}  // namespace engine
