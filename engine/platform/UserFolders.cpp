/*
 * Works out where the user's files belong by trying sources in turn: an environment variable, then
 * a folder under home, and for home itself the user database and then the current folder. It only
 * names folders and creates none.
 */
#include "engine/platform/UserFolders.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "engine/core/Log.h"

namespace engine {

namespace {

std::filesystem::path FromEnvironment(const char* name) {
    const char* value = std::getenv(name);
    // An unset variable and an empty one both give an empty path, so callers need one test.
    return value ? std::filesystem::path(value) : std::filesystem::path();
}

std::filesystem::path HomeFromUserDatabase() {
    long size = sysconf(_SC_GETPW_R_SIZE_MAX);
    // sysconf gives -1 when it has no limit to report, hence the fixed size.
    std::vector<char> buffer(size > 0 ? static_cast<std::size_t>(size) : 16384);
    passwd entry{};
    passwd* found = nullptr;
    if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found) != 0 || !found || !found->pw_dir) return {};
    return found->pw_dir;
}

std::filesystem::path BaseFolder(const char* variable, const std::filesystem::path& underHome) {
    std::filesystem::path folder = FromEnvironment(variable);
    // XDG_CONFIG_HOME=conf is relative, so ConfigHome gives ~/.config.
    if (folder.empty() || folder.is_relative()) return UserFolders::Home() / underHome;
    return folder;
}

}  // namespace

std::filesystem::path UserFolders::Home() {
    if (std::filesystem::path home = FromEnvironment("HOME"); !home.empty()) return home;
    if (std::filesystem::path home = HomeFromUserDatabase(); !home.empty() && home.is_absolute()) return home;
    static bool told = false;
    if (!told) {
        told = true;
        Log::Warning(
            "Neither HOME nor the user database names a home folder; the game keeps its files under the "
            "current folder");
    }
    std::error_code error;
    // With an error code a failure gives an empty path instead of an exception.
    return std::filesystem::current_path(error);
}

std::filesystem::path UserFolders::ConfigHome() { return BaseFolder("XDG_CONFIG_HOME", ".config"); }
std::filesystem::path UserFolders::DataHome() {
    return BaseFolder("XDG_DATA_HOME", std::filesystem::path(".local") / "share");
}
std::filesystem::path UserFolders::StateHome() {
    return BaseFolder("XDG_STATE_HOME", std::filesystem::path(".local") / "state");
}

}  // namespace engine
