#pragma once

#include <filesystem>

namespace app {

// How many runs' log files are kept in the state folder's "logs" (the newest ones).
constexpr int KEPT_LOG_FILES = 5;

// Opens this run's log file, "<folder>/nightward-<date>-<time>-<process>.log", after removing
// the oldest files there so that, with this one, at most KEPT_LOG_FILES remain. A folder that
// cannot be made or a file that cannot be opened gives one warning; the game runs on without.
// Returns the file's path, or an empty path when there is none.
std::filesystem::path StartLogFile(const std::filesystem::path& folder);
// The path StartLogFile opened, for a message that sends the player to it; empty without one.
const std::filesystem::path& LogFilePath();

}  // namespace app
