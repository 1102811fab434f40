/*
 * Checks reading, atomic writing, removal of leftovers and setting aside against real files in a
 * temporary folder. The tests look at the folder as well as the return value, because a failed
 * write must keep the old content and leave no temporary file behind. They also look at the
 * captured log, which holds what was said since the capture began or was last cleared: expected
 * outcomes stay quiet and a real failure gives one line.
 */
#include "engine/platform/FileSystem.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include "engine/core/Log.h"
#include "tests/engine/platform/TemporaryFolder.h"

namespace engine {
namespace {

class FileSystemTest : public ::testing::Test {
protected:
    void SetUp() override { Log::StartCapture(); }
    void TearDown() override { Log::StopCapture(); }
    // The test framework builds a new fixture for each test, so every test starts with an empty
    // folder of its own.
    TemporaryFolder temporary;
};

TEST_F(FileSystemTest, AtomicWriteReplacesContentAndLeavesOnlyTheFile) {
    const auto file = temporary.Path() / "new/folder/save.data";
    // The length is given because the text starts with a zero byte: without it the string would
    // end there and be empty. The zeros show that content is handled as bytes, not as C text.
    const std::string bytes("\x00\x01binary\xff\x00", 10);
    // Both folders on the way are missing at first and must be created. The first content is
    // longer than the second, so writing over it without cutting it would leave a tail that the
    // comparison finds.
    ASSERT_TRUE(FileSystem::WriteFileAtomically(file, "old content that is longer"));
    ASSERT_TRUE(FileSystem::WriteFileAtomically(file, bytes));
    EXPECT_EQ(FileSystem::ReadFile(file), bytes);
    // The listing includes hidden names, so a temporary file beginning with a dot would show up
    // here too.
    EXPECT_EQ(TemporaryFolder::Entries(file.parent_path()), std::vector<std::string>{"save.data"});
    EXPECT_TRUE(Log::Captured().empty());
}

TEST_F(FileSystemTest, FailedAtomicWriteLogsAndLeavesNoTemporaryFile) {
    // A folder where the file should go: the final rename cannot replace it.
    std::filesystem::create_directories(temporary.Path() / "save.data/inside");
    EXPECT_FALSE(FileSystem::WriteFileAtomically(temporary.Path() / "save.data", "content"));
    // One line and no more, even though a failed write is tried a second time before it is given
    // up.
    EXPECT_EQ(Log::CapturedCount("Could not write"), 1);
    EXPECT_EQ(TemporaryFolder::Entries(temporary.Path()), std::vector<std::string>{"save.data"});
    EXPECT_TRUE(std::filesystem::is_directory(temporary.Path() / "save.data/inside"));

    // And a file where the folder should go.
    temporary.Write("blocker", "x");
    // Without this the line from the first failure would be counted again below.
    Log::ClearCaptured();
    EXPECT_FALSE(FileSystem::WriteFileAtomically(temporary.Path() / "blocker/save.data", "content"));
    EXPECT_EQ(Log::CapturedCount("Could not write"), 1);
}

TEST_F(FileSystemTest, ReadingAMissingFileIsQuietButAnUnreadableOneIsLogged) {
    EXPECT_EQ(FileSystem::ReadFile(temporary.Path() / "missing"), std::nullopt);
    EXPECT_TRUE(Log::Captured().empty());

    // Only regular files are read: a FIFO would block the game for ever if it were opened
    // for reading the ordinary way, and a device may never end.
    ASSERT_EQ(::mkfifo((temporary.Path() / "fifo").c_str(), 0600), 0);
    temporary.Write("large", std::string(100, 'x'));
    // Each case must return nothing and log a single line that names both the path and the reason.
    const struct {
        std::filesystem::path file;
        std::uintmax_t limit;
        const char* reason;
    } cases[] = {
        {temporary.Path(), FileSystem::DefaultMaxReadBytes, "it is a folder"},
        {temporary.Path() / "fifo", FileSystem::DefaultMaxReadBytes, "not a regular file"},
        {"/dev/zero", FileSystem::DefaultMaxReadBytes, "not a regular file"},
        {temporary.Path() / "large", 99, "larger than the limit of 99 bytes"},
    };
    for (const auto& c : cases) {
        Log::ClearCaptured();
        EXPECT_EQ(FileSystem::ReadFile(c.file, nullptr, c.limit), std::nullopt) << c.file;
        // This has to stop the test on failure, as the checks below index the first captured line.
        ASSERT_EQ(Log::Captured().size(), 1u) << c.file;
        EXPECT_NE(Log::Captured()[0].text.find("Could not read \"" + c.file.string() + "\""), std::string::npos);
        EXPECT_NE(Log::Captured()[0].text.find(c.reason), std::string::npos) << Log::Captured()[0].text;
    }
    // The limit itself is allowed: the same 100 bytes are refused at 99 and read whole at 100.
    EXPECT_EQ(FileSystem::ReadFile(temporary.Path() / "large", nullptr, 100), std::string(100, 'x'));
}

// A writer killed half-way leaves its temporary file. The next start removes the ones whose
// writer is gone, and never the file a live writer (here: this test, holding its lock) is at.
TEST_F(FileSystemTest, LeftoverTemporariesOfGoneWritersAreRemoved) {
    const auto file = temporary.Path() / "saveddata.data";
    temporary.Write("saveddata.data", "the save");
    temporary.Write(".saveddata.data.tmp-4242-a1b2c3", "cut short");
    temporary.Write("saveddata.data.tmp-4242-7", "cut short by an earlier build");
    temporary.Write(".preferences.json.tmp-4242-a1b2c3", "another file's");
    temporary.Write("saveddata.data.damaged-1", "kept for the player");
    const auto live = temporary.Write(".saveddata.data.tmp-1-livexx", "being written");
    const int liveWriter = ::open(live.c_str(), O_RDONLY);
    ASSERT_GE(liveWriter, 0);
    // A lock taken with flock belongs to the open file, not to the process, so a second open of
    // the same file finds it locked even though the test and the code under test share one
    // process.
    ASSERT_EQ(::flock(liveWriter, LOCK_EX), 0);

    // The two are the hidden and the plain temporary name of this very file. The live one is
    // locked, and the others belong to another file or are no temporaries.
    EXPECT_EQ(FileSystem::RemoveLeftoverTemporaries(file), 2);
    ::close(liveWriter);
    EXPECT_EQ(TemporaryFolder::Entries(temporary.Path()),
              (std::vector<std::string>{".preferences.json.tmp-4242-a1b2c3", ".saveddata.data.tmp-1-livexx",
                                        "saveddata.data", "saveddata.data.damaged-1"}));
    // Closing the descriptor released the lock, so the file spared by the first call now counts as
    // a leftover.
    EXPECT_EQ(FileSystem::RemoveLeftoverTemporaries(file), 1);  // its writer is gone now
    EXPECT_EQ(FileSystem::RemoveLeftoverTemporaries(temporary.Path() / "missing-folder" / "x"), 0);
    EXPECT_TRUE(Log::Captured().empty());
}

TEST_F(FileSystemTest, AFailedWriteIsTriedOnceMoreBeforeItIsReported) {
    const auto file = temporary.Path() / "saveddata.data";
    ASSERT_TRUE(FileSystem::WriteFileAtomically(file, "old"));

    // One forced failure uses up the first attempt, and the second one goes through without a word
    // in the log.
    FileSystem::FailNextWriteAttemptsForTests(1);
    EXPECT_TRUE(FileSystem::WriteFileAtomically(file, "new"));
    EXPECT_EQ(FileSystem::ReadFile(file), "new");
    EXPECT_TRUE(Log::Captured().empty());

    // Two forced failures use up both attempts. The reason now goes to the string passed in, and
    // the content from the last good write must survive.
    FileSystem::FailNextWriteAttemptsForTests(2);
    std::string failure;
    EXPECT_FALSE(FileSystem::WriteFileAtomically(file, "newer", &failure));
    EXPECT_NE(failure.find("second try"), std::string::npos) << failure;
    EXPECT_TRUE(Log::Captured().empty());  // the caller tells it, with its own context
    EXPECT_EQ(FileSystem::ReadFile(file), "new");
    EXPECT_EQ(TemporaryFolder::Entries(temporary.Path()), std::vector<std::string>{"saveddata.data"});
    // The counter is not part of the fixture, so it is put back to zero to keep a forced failure
    // from reaching a later test.
    FileSystem::FailNextWriteAttemptsForTests(0);
}

TEST_F(FileSystemTest, SetAsideNeverOverwritesAnEarlierCopy) {
    const auto file = temporary.Path() / "preferences.json";
    // Each round writes the file anew and moves it away, so the names run damaged, damaged-2,
    // damaged-3 and the oldest copy keeps the plain one.
    for (const char* content : {"first", "second", "third"}) {
        temporary.Write("preferences.json", content);
        ASSERT_TRUE(FileSystem::SetAside(file, "damaged").has_value());
    }
    EXPECT_FALSE(FileSystem::Exists(file));
    EXPECT_EQ(TemporaryFolder::Read(temporary.Path() / "preferences.json.damaged"), "first");
    EXPECT_EQ(TemporaryFolder::Read(temporary.Path() / "preferences.json.damaged-2"), "second");
    EXPECT_EQ(TemporaryFolder::Read(temporary.Path() / "preferences.json.damaged-3"), "third");
    EXPECT_EQ(FileSystem::SetAside(temporary.Path() / "missing", "damaged"), std::nullopt);
}

}  // namespace
}  // namespace engine
