#include "engine/platform/FileSystem.h"

#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "tests/engine/platform/TemporaryFolder.h"

namespace engine {
namespace {

class FileSystemTest : public ::testing::Test {
protected:
    void SetUp() override { Log::StartCapture(); }
    void TearDown() override { Log::StopCapture(); }
    TemporaryFolder temporary;
};

TEST_F(FileSystemTest, AtomicWriteReplacesContentAndLeavesOnlyTheFile) {
    const auto file = temporary.Path() / "new/folder/save.data";
    const std::string bytes("\x00\x01binary\xff\x00", 10);
    ASSERT_TRUE(FileSystem::WriteFileAtomically(file, "old content that is longer"));
    ASSERT_TRUE(FileSystem::WriteFileAtomically(file, bytes));
    EXPECT_EQ(FileSystem::ReadFile(file), bytes);
    EXPECT_EQ(TemporaryFolder::Entries(file.parent_path()), std::vector<std::string>{"save.data"});
    EXPECT_TRUE(Log::Captured().empty());
}

TEST_F(FileSystemTest, FailedAtomicWriteLogsAndLeavesNoTemporaryFile) {
    // A folder where the file should go: the final rename cannot replace it.
    std::filesystem::create_directories(temporary.Path() / "save.data/inside");
    EXPECT_FALSE(FileSystem::WriteFileAtomically(temporary.Path() / "save.data", "content"));
    EXPECT_EQ(Log::CapturedCount("Could not write"), 1);
    EXPECT_EQ(TemporaryFolder::Entries(temporary.Path()), std::vector<std::string>{"save.data"});
    EXPECT_TRUE(std::filesystem::is_directory(temporary.Path() / "save.data/inside"));

    // And a file where the folder should go.
    temporary.Write("blocker", "x");
    Log::ClearCaptured();
    EXPECT_FALSE(FileSystem::WriteFileAtomically(temporary.Path() / "blocker/save.data", "content"));
    EXPECT_EQ(Log::CapturedCount("Could not write"), 1);
}

TEST_F(FileSystemTest, ReadingAMissingFileIsQuietButAnUnreadableOneIsLogged) {
    EXPECT_EQ(FileSystem::ReadFile(temporary.Path() / "missing"), std::nullopt);
    EXPECT_TRUE(Log::Captured().empty());
    EXPECT_EQ(FileSystem::ReadFile(temporary.Path()), std::nullopt);
    EXPECT_EQ(Log::CapturedCount("Could not read"), 1);
}

TEST_F(FileSystemTest, SetAsideNeverOverwritesAnEarlierCopy) {
    const auto file = temporary.Path() / "preferences.json";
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
