/*
 * Starts a run's log in a fixed order: make the folder, thin out old logs, open the new file, then
 * remember its path for LogFilePath. A failure to make the folder or open the file ends in a
 * warning and an empty path.
 */
#include "app/LogFile.h"

#include <unistd.h>

#include <algorithm>
#include <ctime>
#include <string>
#include <vector>

#include "engine/core/Log.h"

namespace app {

namespace fs = std::filesystem;

namespace {

// Other files in the folder fail this test and are never removed.
bool IsRunLog(const fs::directory_entry& entry) {
    const std::string name = entry.path().filename().string();
    return entry.is_regular_file() && name.starts_with("nightward-") && name.ends_with(".log");
}

// The names start with the date and time, so their order is the order of the runs.
void RemoveOldest(const fs::path& folder, std::size_t keep) {
    std::vector<fs::path> logs;
    // With an error code, a folder that cannot be opened gives an empty loop instead of an
    // exception.
    std::error_code error;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder, error)) {
        if (IsRunLog(entry)) logs.push_back(entry.path());
    }
    std::sort(logs.begin(), logs.end());
    // With 7 logs and keep 4, indexes 0 to 2 go. Adding keep, rather than subtracting it from the
    // size, avoids unsigned wraparound when there are fewer logs than that.
    for (std::size_t i = 0; i + keep < logs.size(); ++i) fs::remove(logs[i], error);
}

// The process id tells apart runs started within the same second.
std::string RunName() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
    return "nightward-" + std::string(stamp) + "-" + std::to_string(getpid()) + ".log";
}

}  // namespace

namespace {
fs::path& OpenedLog() {
    static fs::path path;
    return path;
}
}  // namespace

const fs::path& LogFilePath() { return OpenedLog(); }

fs::path StartLogFile(const fs::path& folder) {
    std::error_code error;
    fs::create_directories(folder, error);
    if (error) {
        engine::Log::Warning("Log file: could not create the folder \"" + folder.string() + "\": " + error.message());
        return {};
    }
    // One fewer is kept to leave room for the file opened next.
    RemoveOldest(folder, KEPT_LOG_FILES - 1);
    const fs::path path = folder / RunName();
    if (!engine::Log::OpenFile(path)) {
        engine::Log::Warning("Log file: could not open \"" + path.string() + "\"");
        return {};
    }
    OpenedLog() = path;
    return path;
}

}  // namespace app
