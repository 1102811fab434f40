// A player's machine can lose the game at any instant: a kill, a crash, a power cut. A child
// process saves the game and the preferences as fast as it can and is killed at random moments;
// after each kill both files must hold a whole record, the old one or the new one, and the next
// start must clear what the cut-short writes left.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <random>
#include <string>
#include <thread>

#include "engine/core/Log.h"
#include "engine/data/Preferences.h"
#include "engine/platform/FileSystem.h"
#include "game/persistence/SavedDataFile.h"
#include "tests/engine/platform/TemporaryFolder.h"

namespace {

namespace fs = std::filesystem;
using game::SavedData;
using game::SavedDataFile;

// Both records are derived from one counter, so a save and its preferences can be told apart
// from a mix of two writes.
SavedData RecordFor(int count) { return {count % 3 + 1, count % 2 == 1}; }

[[noreturn]] void SaveForever(const fs::path& save, const fs::path& preferences) {
    engine::Log::StartCapture();  // the child has nothing to say to the test's output
    engine::Preferences::SetFilePath(preferences);
    for (int count = engine::Preferences::GetInt("count") + 1;; ++count) {
        if (!SavedDataFile::Write(save, RecordFor(count))) _exit(2);
        engine::Preferences::SetInt("count", count);
        if (!engine::Preferences::Save()) _exit(3);
    }
}

int TemporariesIn(const fs::path& folder) {
    int found = 0;
    for (const auto& entry : fs::directory_iterator(folder)) {
        found += entry.path().filename().string().find(".tmp-") != std::string::npos ? 1 : 0;
    }
    return found;
}

TEST(KilledWhileSaving, EveryKillLeavesAWholeRecordAndTheNextStartNoTemporaryFile) {
    TemporaryFolder folder;
    const fs::path save = folder.Path() / "saveddata.data";
    const fs::path preferences = folder.Path() / "preferences.json";
    std::mt19937 random(19);
    std::uniform_int_distribution<int> moment(0, 40000);  // microseconds into the child's life

    constexpr int kills = 40;
    int lastCount = 0;
    int killsThatLeftTemporaries = 0;
    for (int kill = 0; kill < kills; ++kill) {
        SCOPED_TRACE("kill " + std::to_string(kill));
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) SaveForever(save, preferences);
        // Let the child get past its start-up once, then cut it anywhere in its loop.
        std::this_thread::sleep_for(std::chrono::microseconds(3000 + moment(random)));
        ASSERT_EQ(::kill(child, SIGKILL), 0);
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status)) << "the child stopped by itself with " << WEXITSTATUS(status);

        killsThatLeftTemporaries += TemporariesIn(folder.Path()) > 0 ? 1 : 0;
        engine::Log::StartCapture();
        // The next start: it reads both files, and that is where leftovers go.
        const SavedDataFile::LoadResult loaded = SavedDataFile::Read(save);
        engine::Preferences::SetFilePath(preferences);
        const int count = engine::Preferences::GetInt("count");
        EXPECT_TRUE(engine::Log::Captured().empty()) << engine::Log::Captured().front().text;
        engine::Log::StopCapture();

        EXPECT_EQ(TemporariesIn(folder.Path()), 0);
        if (loaded.Outcome == SavedDataFile::LoadOutcome::Missing) {
            // Killed before its first save ever finished: the old state, nothing at all.
            EXPECT_EQ(lastCount, 0);
            continue;
        }
        ASSERT_EQ(loaded.Outcome, SavedDataFile::LoadOutcome::Loaded) << loaded.Error;
        // Preferences are written after the save, so they hold its count or the one before.
        ASSERT_GE(count, lastCount);
        EXPECT_TRUE(loaded.Data == RecordFor(count) || loaded.Data == RecordFor(count + 1)) << count;
        lastCount = count;
    }
    EXPECT_GT(lastCount, 0) << "the children hardly saved: the kills tested little";
    RecordProperty("kills", kills);
    RecordProperty("saves", lastCount);
    RecordProperty("killsThatLeftTemporaries", killsThatLeftTemporaries);
    std::printf("%d kills, %d saves, %d kills left temporary files that the next start removed\n", kills, lastCount,
                killsThatLeftTemporaries);
    engine::Preferences::ResetForTests();
}

}  // namespace
