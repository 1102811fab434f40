#include "game/persistence/SaveLoadManager.h"

#include <cerrno>
#include <string>

#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"
#include "engine/platform/Application.h"
#include "engine/platform/FileSystem.h"
#include "game/core/EventManager.h"
#include "game/persistence/SavedDataFile.h"

namespace game {

engine::Ref<SaveLoadManager> SaveLoadManager::instance;
engine::Event<std::int32_t, SaveLoadManager::SaveResult> SaveLoadManager::Written;

namespace {

SaveLoadManager::SaveResult ResultOf(bool written, int systemError) {
    if (written) return SaveLoadManager::SaveResult::Saved;
    switch (systemError) {
        case ENOSPC:
        case EDQUOT: return SaveLoadManager::SaveResult::DiskFull;
        case EROFS:
        case EACCES:
        case EPERM: return SaveLoadManager::SaveResult::NotWritable;
        default: return SaveLoadManager::SaveResult::Failed;
    }
}

}  // namespace

const char* SaveLoadManager::FailureTextId(SaveResult result) {
    switch (result) {
        case SaveResult::Saved: return "";
        case SaveResult::DiskFull: return "save_failed_disk_full";
        case SaveResult::NotWritable: return "save_failed_not_writable";
        case SaveResult::Failed: break;
    }
    return "save_failed";
}

const char* SaveLoadManager::Describe(SaveResult result) {
    switch (result) {
        case SaveResult::Saved: return "saved";
        case SaveResult::DiskFull: return "not saved: the disk is full";
        case SaveResult::NotWritable: return "not saved: the save folder cannot be written";
        case SaveResult::Failed: break;
    }
    return "not saved";
}

SaveLoadManager* SaveLoadManager::Instance() { return instance.Get(); }

void SaveLoadManager::OnCreated() {
    savedDataPath = engine::Application::PersistentDataPath() / SAVED_DATA_FILE_NAME;
    engine::SceneManager::KeepAcrossLoads(Object());
    if (SaveLoadManager* older = instance.Get(); older && older != this) {
        // The older manager lives until the end of the frame; a checkpoint reached meanwhile
        // must be written once, from the record that is now current, not from both.
        EventManager::AutoSave.Unsubscribe(older, &SaveLoadManager::OnAutoSave);
        // Two managers on one object: removing the object would take the new one with it.
        if (&older->Object() == &Object()) {
            engine::SceneManager::Destroy(older);
        } else {
            engine::SceneManager::Destroy(&older->Object());
        }
    }
    instance = this;
    Load();
    EventManager::AutoSave.Subscribe(this, &SaveLoadManager::OnAutoSave);
}

void SaveLoadManager::OnDestroyed() { EventManager::AutoSave.Unsubscribe(this, &SaveLoadManager::OnAutoSave); }

void SaveLoadManager::Load() {
    // A damaged file is set aside and logged by the reader; the player then starts a new game.
    // A well-formed record whose checkpoint index is outside 0..3 also starts a new game: no
    // checkpoint has that index, so there is nowhere to resume (the finished flag is kept).
    savedData = SavedDataFile::Sanitized(SavedDataFile::Read(savedDataPath).Data);
    IsLoaded = true;
}

void SaveLoadManager::Save() {
    int systemError = 0;
    const bool written =
        SavedDataFile::Write(savedDataPath, savedData, SavedDataFile::DefaultLibraryName(), &systemError);
    Written.Raise(savedData.autoSaveIndex, ResultOf(written, systemError));
}

void SaveLoadManager::OnAutoSave(std::int32_t index) {
    // Only the three checkpoints exist. Writing any other index would make the next start a new
    // game (see Load), so a wrongly configured checkpoint must not overwrite real progress.
    if (index < 1 || index > 3) {
        engine::Log::Error("SaveLoadManager: checkpoint index " + std::to_string(index) +
                           " is not 1, 2 or 3; the save file is left as it was");
        return;
    }
    // Reaching the first checkpoint starts a fresh record, also for a player who had finished
    // the game before.
    if (index == 1) savedData = SavedData{};
    savedData.autoSaveIndex = index;
    Save();
}

void SaveLoadManager::ResetData() {
    if (!engine::FileSystem::Delete(savedDataPath)) {
        engine::Log::Error("SaveLoadManager: could not delete the save file " + savedDataPath.string() +
                           "; the record in memory starts again anyway");
    }
    savedData = SavedData{};
}

}  // namespace game
