/*
 * Follows the save manager from creation through saves to its destruction. Creating a manager
 * loads the file at once, so each case prepares the disk first and the manager second. Raising the
 * auto-save event then changes the record in memory and writes it out, and the cases compare the
 * two with each other, with the raw bytes and with the captured log. Loops that make a manager per
 * case destroy it and run a frame, so that it is gone before the next one loads.
 */
#include <cerrno>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Ref.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/platform/FileSystem.h"
#include "game/core/EventManager.h"
#include "game/persistence/SaveLoadManager.h"
#include "tests/game/persistence/SaveLoadManagerFixture.h"

namespace {

namespace fs = std::filesystem;
using game::SavedData;
using game::SaveLoadManager;

class SaveLoadManagerTest : public test::PersistenceTest {};

TEST_F(SaveLoadManagerTest, LoadingAlwaysEndsLoadedWithTheFilesRecordOrANewOne) {
    // A stream header cut short: the first byte, one whole number and only two bytes of the next.
    const Bytes damaged = {0x00, 0x01, 0x00, 0x00, 0x00, 0xFF, 0xFF};
    struct Case {
        const char* name;
        std::function<void()> prepare;
        SavedData expected;
        bool setAside;       // the file was moved to "saveddata.data.damaged-1"
        const char* logged;  // a fragment of the one expected log line, or null for silence
    };
    // An index without a checkpoint is not damage: the file decodes, so it stays where it is, only
    // the index falls back to 0 and the flag survives, as {7, true} gives {0, true}.
    const Case cases[] = {
        {"no file", [] {}, SavedData{}, false, nullptr},
        {"checkpoint 2, finished",
         [this] {
             WriteSave({2, true});
         },
         SavedData{2, true}, false, nullptr},
        {"checkpoint 3",
         [this] {
             WriteSave({3, false});
         },
         SavedData{3, false}, false, nullptr},
        {"damaged file", [this, &damaged] { Put(path, damaged); }, SavedData{}, true, "unreadable"},
        {"index no checkpoint has",
         [this] {
             WriteSave({7, true});
         },
         SavedData{0, true}, false, "checkpoint index 7"},
        {"negative index",
         [this] {
             WriteSave({-1, false});
         },
         SavedData{}, false, "checkpoint index -1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new folder per case keeps the save and any file set aside by one case out of the next.
        fs::remove_all(folder);
        fs::create_directories(folder);
        engine::Log::ClearCaptured();
        c.prepare();
        // Read before the manager exists, since loading may move the file away. Without a file
        // both this and the later read give no bytes, so the comparison still holds.
        const Bytes before = Get(path);

        SaveLoadManager& manager = MakeManager();
        EXPECT_TRUE(manager.IsLoaded);
        EXPECT_EQ(manager.savedData, c.expected);
        EXPECT_EQ(manager.SavedDataPath(), path);
        if (c.logged) {
            EXPECT_EQ(engine::Log::Captured().size(), 1u);
            EXPECT_TRUE(engine::Log::CapturedContains(c.logged));
        } else {
            EXPECT_TRUE(engine::Log::Captured().empty());
        }
        const fs::path aside = path.string() + ".damaged-1";
        if (c.setAside) {
            EXPECT_FALSE(fs::exists(path));
            EXPECT_EQ(Get(aside), before);  // nothing of the player's file is lost
        } else {
            EXPECT_FALSE(fs::exists(aside));
            EXPECT_EQ(Get(path), before);  // loading never rewrites the file
        }
        engine::SceneManager::Destroy(&manager.Object());
        Frames(1);
    }
}

TEST_F(SaveLoadManagerTest, CheckpointOnTheBusWritesTheRecord) {
    struct Case {
        const char* name;
        SavedData before;
        int index;
        SavedData written;
    };
    // The manager takes the index as it comes, even a lower one: {3, true} followed by 1 gives {1,
    // false}. Whether a checkpoint lies past the stored index is decided by the trigger, not here.
    const Case cases[] = {
        {"new game reaches 1", {0, false}, 1, {1, false}},
        {"1 starts a fresh record", {3, true}, 1, {1, false}},
        {"2 keeps the finished flag", {1, true}, 2, {2, true}},
        {"3", {2, false}, 3, {3, false}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // With no file left over, FileRecord can only succeed on what this event wrote.
        fs::remove(path);
        SaveLoadManager& manager = MakeManager();
        // Set in memory after loading, which shows that the new record is built from the manager's
        // state and not from the disk.
        manager.savedData = c.before;
        game::EventManager::RaiseAutoSave(c.index);
        EXPECT_EQ(manager.savedData, c.written);
        EXPECT_EQ(FileRecord(), c.written);
        engine::SceneManager::Destroy(&manager.Object());
        Frames(1);
    }
    EXPECT_TRUE(engine::Log::Captured().empty());
}

TEST_F(SaveLoadManagerTest, EveryWriteIsReportedWithWhatBecameOfIt) {
    using Result = SaveLoadManager::SaveResult;
    struct Case {
        const char* name;
        int error;  // of every attempt at the disk; 0 for none
        Result result;
    };
    const Case cases[] = {
        {"written", 0, Result::Saved},
        {"a full disk", ENOSPC, Result::DiskFull},
        {"over the quota", EDQUOT, Result::DiskFull},
        {"a read-only disk", EROFS, Result::NotWritable},
        {"a folder the player may not write", EACCES, Result::NotWritable},
        {"a failing disk", EIO, Result::Failed},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Puts back checkpoint 1 for every case, because a successful save of the case before
        // would leave 2 on disk and hide a failed write.
        WriteSave({1, false});
        SaveLoadManager& manager = MakeManager();
        std::vector<std::pair<std::int32_t, Result>> written;
        // Written is shared by all managers and the lambda holds a reference to a local vector, so
        // it must be unsubscribed before the loop body ends.
        SaveLoadManager::Written.Subscribe(this, 0, [&](std::int32_t index, Result result) {
            written.emplace_back(index, result);
        });
        engine::Log::ClearCaptured();
        // Two attempts are made to fail so that a single retry cannot turn the case into a
        // success. The count goes back to 0 afterwards, or the next WriteSave could fail.
        engine::FileSystem::FailNextWriteAttemptsForTests(c.error == 0 ? 0 : 2, c.error);
        game::EventManager::RaiseAutoSave(2);
        engine::FileSystem::FailNextWriteAttemptsForTests(0);
        SaveLoadManager::Written.Unsubscribe(this, 0);

        EXPECT_EQ(written, (std::vector<std::pair<std::int32_t, Result>>{{2, c.result}}));
        EXPECT_EQ(manager.savedData, (SavedData{2, false})) << "the game goes on with the checkpoint reached";
        EXPECT_EQ(FileRecord(), (c.error == 0 ? SavedData{2, false} : SavedData{1, false}))
            << "the old save stays whole";
        EXPECT_EQ(engine::Log::CapturedCount("Could not save"), c.error == 0 ? 0 : 1);
        engine::SceneManager::Destroy(&manager.Object());
        Frames(1);
    }
}

TEST_F(SaveLoadManagerTest, FileForCheckpointTwoHasTheFixedLayout) {
    SaveLoadManager& manager = MakeManager();
    game::EventManager::RaiseAutoSave(2);
    ASSERT_EQ(manager.savedData, (SavedData{2, false}));
    const Bytes bytes = Get(path);
    const std::string_view library = game::SavedDataFile::DefaultLibraryName();
    ASSERT_LT(library.size(), 128u);  // one length byte
    // The 84 bytes are everything but the library name and its one-byte length, so the size
    // depends only on that name.
    ASSERT_EQ(bytes.size(), 84u + 1u + library.size());
    const Bytes tail(bytes.end() - 6, bytes.end());
    // The index 2 in four bytes, low byte first, then the flag 0 and the end record 0x0B.
    EXPECT_EQ(tail, (Bytes{0x02, 0x00, 0x00, 0x00, 0x00, 0x0B}));
    // The 17-byte header, then 12, which opens the library record.
    EXPECT_EQ(Bytes(bytes.begin(), bytes.begin() + 18),
              (Bytes{0, 1, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF, 1, 0, 0, 0, 0, 0, 0, 0, 12}));
}

TEST_F(SaveLoadManagerTest, IndexNoCheckpointHasLeavesTheSaveAlone) {
    WriteSave({2, true});
    const Bytes before = Get(path);
    SaveLoadManager& manager = MakeManager();
    // The neighbours of the valid range 1 to 3 and a negative number. Index 0 is a valid stored
    // state, yet no checkpoint may report it.
    for (int index : {0, 4, -3}) {
        engine::Log::ClearCaptured();
        game::EventManager::RaiseAutoSave(index);
        EXPECT_EQ(manager.savedData, (SavedData{2, true})) << index;
        EXPECT_EQ(Get(path), before) << index;
        EXPECT_EQ(engine::Log::CapturedCount("checkpoint index " + std::to_string(index)), 1) << index;
    }
}

TEST_F(SaveLoadManagerTest, FinishingInMemoryIsNotWrittenUntilTheNextCheckpoint) {
    WriteSave({2, false});
    SaveLoadManager& manager = MakeManager();
    manager.savedData.isGameFinished = true;  // what the closing sequence does
    // A few frames pass to show that no periodic save picks up the changed flag.
    Frames(3);
    EXPECT_EQ(FileRecord(), (SavedData{2, false}));
    game::EventManager::RaiseAutoSave(3);
    EXPECT_EQ(FileRecord(), (SavedData{3, true}));
}

TEST_F(SaveLoadManagerTest, ResetDataDeletesTheFileAndStartsANewRecord) {
    WriteSave({3, true});
    SaveLoadManager& manager = MakeManager();
    ASSERT_EQ(manager.savedData, (SavedData{3, true}));
    manager.ResetData();
    EXPECT_FALSE(fs::exists(path));
    EXPECT_EQ(manager.savedData, SavedData{});
    EXPECT_TRUE(manager.IsLoaded);
    // The second call must treat the absent file as normal; the log check below covers both
    // resets.
    manager.ResetData();  // no file any more: nothing to report
    EXPECT_TRUE(engine::Log::Captured().empty());

    // The next start of the game finds no file.
    engine::SceneManager::Destroy(&manager.Object());
    Frames(1);
    EXPECT_EQ(MakeManager().savedData, SavedData{});
}

TEST_F(SaveLoadManagerTest, NewestManagerReplacesTheOlderAndOutlivesSceneLoads) {
    WriteSave({1, false});
    SaveLoadManager& older = MakeManager("older");
    EXPECT_EQ(SaveLoadManager::Instance(), &older);
    // Marks the older manager's memory only. The file still says {1, false}, so the flag tells
    // later which manager wrote.
    older.savedData.isGameFinished = true;
    const engine::Ref<engine::SceneObject> olderObject = &older.Object();

    SaveLoadManager& newer = MakeManager("newer");
    EXPECT_EQ(SaveLoadManager::Instance(), &newer);
    // A checkpoint reached before the older one is gone is stored once, by the newer one.
    game::EventManager::RaiseAutoSave(2);
    EXPECT_EQ(older.savedData, (SavedData{1, true}));
    // The flag proves that the newer manager wrote: it had loaded {1, false}, while the older one
    // would have stored {2, true}.
    EXPECT_EQ(FileRecord(), (SavedData{2, false}));
    Frames(1);
    EXPECT_FALSE(olderObject);

    // Opening another scene keeps the manager and its record.
    engine::SceneManager::RegisterScene("hospital", [](engine::Scene&) { return true; });
    // Held as a Ref because the scene load might destroy the manager; a plain reference could not
    // be tested for that.
    const engine::Ref<SaveLoadManager> kept = &newer;
    ASSERT_TRUE(engine::SceneManager::LoadScene("hospital"));
    Frames(2);
    ASSERT_TRUE(kept);
    EXPECT_EQ(SaveLoadManager::Instance(), kept.Get());
    EXPECT_EQ(kept->savedData, (SavedData{2, false}));
    EXPECT_EQ(engine::SceneManager::FindObjectsOfType<SaveLoadManager>().size(), 1u);

    // Destroyed, it no longer hears checkpoints.
    engine::SceneManager::Destroy(&kept->Object());
    Frames(1);
    EXPECT_EQ(SaveLoadManager::Instance(), nullptr);
    // Nobody is left to save index 3, so the file must keep checkpoint 2.
    game::EventManager::RaiseAutoSave(3);
    EXPECT_EQ(FileRecord(), (SavedData{2, false}));
}

}  // namespace
