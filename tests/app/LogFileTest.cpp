/*
 * Checks how a run's log file is started in a folder on the real disk: old logs are pruned,
 * foreign files stay, logged lines reach the new file, and a folder that cannot be made gives an
 * empty path. Both tests work in the temporary directory under names holding the process id, so
 * that parallel runs do not collide.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <vector>

#include "app/LogFile.h"
#include "engine/core/Log.h"

namespace fs = std::filesystem;

namespace {

// Directory iteration has no fixed order, so the names are sorted. The dates in the log names then
// put the oldest log first.
std::vector<std::string> FilesIn(const fs::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

}  // namespace

// Each run adds one file and the folder keeps the newest few; other files there are not ours.
TEST(LogFile, KeepsTheLastRunsOnlyAndLeavesOtherFilesAlone) {
    const fs::path folder = fs::temp_directory_path() / ("nightward-logs-" + std::to_string(getpid()));
    // An earlier process with the same id may have left files that would upset the count.
    fs::remove_all(folder);
    fs::create_directories(folder);
    for (int day = 1; day <= 7; ++day)
        std::ofstream(folder / ("nightward-2026010" + std::to_string(day) + "-120000-1.log")) << "old\n";
    std::ofstream(folder / "notes.txt") << "mine\n";

    const fs::path path = app::StartLogFile(folder);
    ASSERT_FALSE(path.empty());
    engine::Log::Info("the first line of this run");
    engine::Log::CloseFile();

    const std::vector<std::string> names = FilesIn(folder);
    // Seven old logs and the new one make eight. Dropping the three oldest leaves five, and
    // notes.txt is the extra one.
    ASSERT_EQ(names.size(), static_cast<std::size_t>(app::KEPT_LOG_FILES) + 1);
    EXPECT_EQ(names.front(), "nightward-20260104-120000-1.log") << "the three oldest runs are gone";
    EXPECT_NE(std::find(names.begin(), names.end(), "notes.txt"), names.end());
    EXPECT_NE(std::find(names.begin(), names.end(), path.filename().string()), names.end());
    std::ifstream file(path);
    std::string line;
    std::getline(file, line);
    EXPECT_EQ(line, "the first line of this run");
    fs::remove_all(folder);
}

// A regular file stands where the parent folder should be, so creating the folder fails whatever
// rights the test runs with.
TEST(LogFile, AFolderThatCannotBeMadeGivesOneWarningAndNoFile) {
    const fs::path blocker = fs::temp_directory_path() / ("nightward-logs-blocker-" + std::to_string(getpid()));
    std::ofstream(blocker) << "a file where the folder should be\n";
    engine::Log::StartCapture();
    EXPECT_TRUE(app::StartLogFile(blocker / "logs").empty());
    EXPECT_EQ(engine::Log::CapturedCount("Log file: could not create the folder"), 1);
    engine::Log::StopCapture();
    fs::remove(blocker);
}
