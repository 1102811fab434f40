/*
 * Exercises SavedDataFile on real files: saving, loading back, refusing a write and setting
 * damaged data aside. The fixture gives each test an empty temporary folder and a running log
 * capture; a test then puts bytes or a record at path, calls Read or Write, and compares the
 * result, the folder's contents and the captured lines. A missing or damaged file must still yield
 * a default record, and a failed Write must keep what was there and name the file in one log line.
 * Some tests change process-wide state, such as the file size limit or injected write failures,
 * and put it back themselves.
 */
#include "game/persistence/SavedDataFile.h"

#include "engine/core/Log.h"
#include "engine/platform/FileSystem.h"

#include <gtest/gtest.h>

#include <sys/resource.h>
#include <unistd.h>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <set>

namespace {

namespace fs = std::filesystem;
using game::SavedData;
using game::SavedDataFile;
using Bytes = std::vector<std::uint8_t>;

// Put, Get and Names go straight to the file system, so what a test expects does not depend on the
// code it is checking.
class SavedDataFileStorage : public testing::Test {
protected:
    void SetUp() override {
        // The process id and the test's name keep parallel test processes, and different tests,
        // out of each other's folders.
        folder = fs::temp_directory_path() / ("nightward-save-" + std::to_string(::getpid()) + "-" +
                                              testing::UnitTest::GetInstance()->current_test_info()->name());
        // A killed run may have left a folder of this name behind, and process ids are reused.
        fs::remove_all(folder);
        fs::create_directories(folder);
        path = folder / "saveddata.data";
        engine::Log::StartCapture();
    }

    void TearDown() override {
        engine::Log::StopCapture();
        // Has to come before remove_all: a test may have taken write access from the folder and
        // ended early, and entries cannot be deleted from a folder without it.
        fs::permissions(folder, fs::perms::owner_all, fs::perm_options::add);
        fs::remove_all(folder);
    }

    static void Put(const fs::path& where, const Bytes& bytes) {
        // An existing file is truncated, and an empty vector still creates a file of zero bytes.
        // The stream closes on return, so a Read that follows sees the whole content.
        std::ofstream out(where, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }

    static Bytes Get(const fs::path& where) {
        // A file that cannot be opened gives an empty vector, the same result as a file of zero
        // bytes.
        std::ifstream in(where, std::ios::binary);
        return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }

    std::set<std::string> Names() const {
        std::set<std::string> names;
        for (const auto& entry : fs::directory_iterator(folder)) names.insert(entry.path().filename().string());
        return names;
    }

    int LinesNaming(const fs::path& where) const { return engine::Log::CapturedCount(where.string()); }

    fs::path folder;
    fs::path path;
};

TEST_F(SavedDataFileStorage, WritesAndReadsBack) {
    // Each pass saves over the file of the pass before, so the order also checks that a higher
    // index gives way to a lower one (3 to 2) and a set flag to a cleared one.
    for (const SavedData record : {SavedData{1, false}, SavedData{3, true}, SavedData{2, false}}) {
        ASSERT_TRUE(SavedDataFile::Write(path, record));
        // The size depends on the library name alone: 84 fixed bytes, one byte for the name's
        // length, then the name. Index and flag take the same space whatever their values.
        EXPECT_EQ(fs::file_size(path), 84 + 1 + SavedDataFile::DefaultLibraryName().size());
        const SavedDataFile::LoadResult loaded = SavedDataFile::Read(path);
        EXPECT_EQ(loaded.Outcome, SavedDataFile::LoadOutcome::Loaded);
        EXPECT_EQ(loaded.Data, record);
    }
    EXPECT_EQ(Names(), std::set<std::string>{"saveddata.data"});  // no temporary file left behind
    EXPECT_TRUE(engine::Log::Captured().empty());
}

TEST_F(SavedDataFileStorage, MissingFileIsANewGameWithoutComplaint) {
    const SavedDataFile::LoadResult loaded = SavedDataFile::Read(path);
    EXPECT_EQ(loaded.Outcome, SavedDataFile::LoadOutcome::Missing);
    EXPECT_EQ(loaded.Data, SavedData{});
    EXPECT_TRUE(engine::Log::Captured().empty());
    // Reading must not create the file or anything beside it.
    EXPECT_TRUE(Names().empty());
}

TEST_F(SavedDataFileStorage, AcceptsAFileWrittenUnderAnotherLibraryName) {
    Put(path,
        SavedDataFile::Encode({3, true}, "Hospital.Gameplay, Version=2.4.1.0, Culture=neutral, PublicKeyToken=9f3a"));
    const SavedDataFile::LoadResult loaded = SavedDataFile::Read(path);
    EXPECT_EQ(loaded.Outcome, SavedDataFile::LoadOutcome::Loaded);
    EXPECT_EQ(loaded.Data, (SavedData{3, true}));
}

// Read hands an index of 9 over unchanged and counts the file as Loaded, so a strange index does
// not get a file set aside. Correcting it is the separate step Sanitized, which turns 9 into 0.
TEST_F(SavedDataFileStorage, KeepsAnOutOfRangeIndexForTheGameToSanitize) {
    Put(path, SavedDataFile::Encode({9, false}, "Lib"));
    const SavedDataFile::LoadResult loaded = SavedDataFile::Read(path);
    EXPECT_EQ(loaded.Outcome, SavedDataFile::LoadOutcome::Loaded);
    EXPECT_EQ(loaded.Data.autoSaveIndex, 9);
    EXPECT_EQ(SavedDataFile::Sanitized(loaded.Data).autoSaveIndex, 0);
}

// Whatever is wrong with the file, the player gets a new record, the log gets one line naming
// the file, and the damaged bytes are kept beside it.
TEST_F(SavedDataFileStorage, DamagedFilesGiveANewRecordAndAreKeptAside) {
    const Bytes good = SavedDataFile::Encode({2, true}, SavedDataFile::DefaultLibraryName());
    // Keeps the first length bytes of the good file; length must not exceed good.size().
    auto cut = [&](std::size_t length) { return Bytes(good.begin(), good.begin() + static_cast<long>(length)); };
    Bytes wrongRecord = good;
    // The stream header fills bytes 0 to 16, so byte 17 is the type of the first record after it.
    wrongRecord[17] = 7;
    // The first 22 bytes end just before the length of the library name, so the four bytes added
    // next are read as that length, and only one byte of name follows.
    Bytes absurdLength = cut(22);
    absurdLength.insert(absurdLength.end(), {0xFF, 0xFF, 0xFF, 0x7F, 'x'});
    Bytes trailing = good;
    trailing.insert(trailing.end(), {'e', 'x', 't', 'r', 'a'});
    Bytes garbage(300);
    // The fixed seed gives the same 300 bytes on every run, so a failure can be repeated.
    std::mt19937 random(7);
    for (std::uint8_t& b : garbage) b = static_cast<std::uint8_t>(random());
    const Bytes oversized(SavedDataFile::MaxFileBytes + 1, 0);

    // The reason is a fragment that must appear both in LoadResult::Error and in the log line.
    struct Case {
        const char* what;
        Bytes bytes;
        const char* reason;
    };
    const Case cases[] = {
        {"empty", {}, "empty"},
        {"cut in the header", cut(9), "data ends inside the stream header"},
        {"cut in the library name", cut(30), "claims"},
        {"cut in the member names", cut(good.size() - 20), "a member name claims 14 bytes"},
        {"cut before the end record", cut(good.size() - 1), "end-of-stream"},
        {"wrong record type", wrongRecord, "record type 7"},
        {"absurd length", absurdLength, "over the limit"},
        {"trailing garbage", trailing, "trailing data"},
        {"random garbage", garbage, "expected a stream header"},
        {"too large to be a save", oversized, "larger than the limit"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new folder for each case keeps the name damaged-1 free; otherwise the second case
        // would be set aside as damaged-2.
        fs::remove_all(folder);
        fs::create_directories(folder);
        engine::Log::ClearCaptured();
        Put(path, c.bytes);

        const SavedDataFile::LoadResult loaded = SavedDataFile::Read(path);
        EXPECT_EQ(loaded.Outcome, SavedDataFile::LoadOutcome::Damaged);
        EXPECT_EQ(loaded.Data, SavedData{});
        EXPECT_NE(loaded.Error.find(c.reason), std::string::npos) << loaded.Error;
        // ASSERT ends the test here on a mismatch, which keeps the Captured()[0] below from
        // indexing an empty list.
        ASSERT_EQ(engine::Log::Captured().size(), 1u);
        EXPECT_EQ(LinesNaming(path), 1);
        EXPECT_TRUE(engine::Log::CapturedContains(c.reason)) << engine::Log::Captured()[0].text;
        EXPECT_EQ(loaded.SetAsidePath, folder / "saveddata.data.damaged-1");
        EXPECT_FALSE(fs::exists(path));
        EXPECT_EQ(Get(folder / "saveddata.data.damaged-1"), c.bytes);
    }
}

// Read moves a folder aside whole, with its contents, just as it does a damaged file. Write does
// not: see AFolderInTheWayOfAWriteIsLeftAlone.
TEST_F(SavedDataFileStorage, AFolderInThePlaceOfTheFileIsMovedAsideToo) {
    fs::create_directory(path);
    Put(path / "inside", {1, 2, 3});
    const SavedDataFile::LoadResult loaded = SavedDataFile::Read(path);
    EXPECT_EQ(loaded.Outcome, SavedDataFile::LoadOutcome::Damaged);
    EXPECT_EQ(LinesNaming(path), 1);
    EXPECT_EQ(Get(folder / "saveddata.data.damaged-1" / "inside"), (Bytes{1, 2, 3}));
    EXPECT_TRUE(SavedDataFile::Write(path, {1, false}));  // the way is clear for the next save
}

TEST_F(SavedDataFileStorage, NeverOverwritesAnEarlierDamagedCopy) {
    Put(folder / "saveddata.data.damaged-1", {'o', 'n', 'e'});
    Put(folder / "saveddata.data.damaged-2", {'t', 'w', 'o'});
    Put(path, {'t', 'h', 'r', 'e', 'e'});

    // The copy takes the first free number: 1 and 2 are in use, so it becomes damaged-3.
    EXPECT_EQ(SavedDataFile::Read(path).SetAsidePath, folder / "saveddata.data.damaged-3");
    EXPECT_EQ(Get(folder / "saveddata.data.damaged-1"), (Bytes{'o', 'n', 'e'}));
    EXPECT_EQ(Get(folder / "saveddata.data.damaged-2"), (Bytes{'t', 'w', 'o'}));
    EXPECT_EQ(Get(folder / "saveddata.data.damaged-3"), (Bytes{'t', 'h', 'r', 'e', 'e'}));

    // The game goes on: the next checkpoint saves normally and loads back.
    ASSERT_TRUE(SavedDataFile::Write(path, {2, false}));
    EXPECT_EQ(SavedDataFile::Read(path).Data, (SavedData{2, false}));
}

TEST_F(SavedDataFileStorage, AFolderInTheWayOfAWriteIsLeftAlone) {
    fs::create_directory(path);
    Put(path / "keep", {4, 5});
    EXPECT_FALSE(SavedDataFile::Write(path, {2, false}));
    EXPECT_EQ(Get(path / "keep"), (Bytes{4, 5}));
    EXPECT_EQ(Names(), std::set<std::string>{"saveddata.data"});
    ASSERT_EQ(engine::Log::Captured().size(), 1u);
    EXPECT_EQ(LinesNaming(path), 1);
}

TEST_F(SavedDataFileStorage, AWriteCutShortLeavesTheOldSave) {
    ASSERT_TRUE(SavedDataFile::Write(path, {1, false}));
    const Bytes before = Get(path);

    // Let the process write only a few bytes into any file, as a full disk would.
    rlimit original{};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &original), 0);
    // Only the soft limit is lowered. The hard limit stays as it was, so the process may raise the
    // soft one again without privileges.
    rlimit tiny = original;
    tiny.rlim_cur = 10;
    // Going over the limit raises SIGXFSZ, which by default kills the process. Ignored, it lets
    // the write fail with an error instead, so this must precede the lower limit. The limit is
    // then restored before any check, since it also binds test output that goes to a file.
    const auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &tiny), 0);
    const bool written = SavedDataFile::Write(path, {3, true});
    ::setrlimit(RLIMIT_FSIZE, &original);
    std::signal(SIGXFSZ, previousHandler);

    EXPECT_FALSE(written);
    EXPECT_EQ(Get(path), before);
    EXPECT_EQ(Names(), std::set<std::string>{"saveddata.data"});
    ASSERT_EQ(engine::Log::Captured().size(), 1u);
    EXPECT_EQ(LinesNaming(path), 1);
    EXPECT_EQ(SavedDataFile::Read(path).Data, (SavedData{1, false}));
}

TEST_F(SavedDataFileStorage, AFolderWithoutWriteAccessLeavesTheOldSave) {
    // Root may write whatever the permission bits say, so the refusal expected below would not
    // happen.
    if (::geteuid() == 0) GTEST_SKIP() << "permissions do not bind the superuser";
    ASSERT_TRUE(SavedDataFile::Write(path, {1, true}));
    fs::permissions(folder, fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                    fs::perm_options::remove);
    EXPECT_FALSE(SavedDataFile::Write(path, {2, false}));
    fs::permissions(folder, fs::perms::owner_write, fs::perm_options::add);
    EXPECT_EQ(SavedDataFile::Read(path).Data, (SavedData{1, true}));
    EXPECT_EQ(LinesNaming(path), 1);
}

// Leftovers of a killed earlier run, under this very process id as the old naming made them,
// neither block a checkpoint nor survive the next start; a passing failure costs no checkpoint.
TEST_F(SavedDataFileStorage, LeftoversAndAPassingFailureDoNotCostACheckpoint) {
    const std::string pid = std::to_string(::getpid());
    Put(folder / ("saveddata.data.tmp-" + pid + "-1"), {1});
    Put(folder / (".saveddata.data.tmp-" + pid + "-1"), {2});
    ASSERT_TRUE(SavedDataFile::Write(path, {1, false}));
    EXPECT_EQ(SavedDataFile::Read(path).Data, (SavedData{1, false}));
    EXPECT_EQ(Names(), std::set<std::string>{"saveddata.data"});

    // Write makes two attempts. One injected failure is absorbed by the second attempt and not
    // logged; two use up both, so Write returns false and the record with index 2 stays.
    engine::FileSystem::FailNextWriteAttemptsForTests(1);
    EXPECT_TRUE(SavedDataFile::Write(path, {2, false}));
    EXPECT_TRUE(engine::Log::Captured().empty());

    engine::FileSystem::FailNextWriteAttemptsForTests(2);
    EXPECT_FALSE(SavedDataFile::Write(path, {3, true}));
    ASSERT_EQ(engine::Log::Captured().size(), 1u);
    EXPECT_TRUE(engine::Log::CapturedContains("second try); the previous save is unchanged"))
        << engine::Log::Captured()[0].text;
    EXPECT_EQ(SavedDataFile::Read(path).Data, (SavedData{2, false}));
    EXPECT_EQ(Names(), std::set<std::string>{"saveddata.data"});
    // The count of pending failures is shared by the process, so it is cleared for the tests that
    // follow.
    engine::FileSystem::FailNextWriteAttemptsForTests(0);
}

TEST_F(SavedDataFileStorage, RefusesToWriteWhatItCouldNotReadBack) {
    ASSERT_TRUE(SavedDataFile::Write(path, {1, false}));
    // One byte over the longest name allowed. The refusal must come without harm to the save
    // already there.
    EXPECT_FALSE(SavedDataFile::Write(path, {2, false}, std::string(SavedDataFile::MaxNameBytes + 1, 'L')));
    EXPECT_EQ(LinesNaming(path), 1);
    EXPECT_EQ(SavedDataFile::Read(path).Data, (SavedData{1, false}));

    // A regular file stands where the target's parent folder should be, so that folder can be
    // neither used nor created.
    Put(folder / "not-a-folder", {1});
    EXPECT_FALSE(SavedDataFile::Write(folder / "not-a-folder" / "saveddata.data", {1, false}));
    EXPECT_EQ(LinesNaming(folder / "not-a-folder" / "saveddata.data"), 1);
}

}  // namespace
