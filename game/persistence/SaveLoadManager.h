#pragma once

#include <cstdint>
#include <filesystem>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "game/persistence/SavedData.h"

namespace game {

// Keeps the one save record in memory for the whole run and writes it to "saveddata.data" in
// the persistent data folder whenever a checkpoint is reached. Lives across scene loads; the
// newest manager replaces an older one.
class SaveLoadManager : public engine::Component {
public:
    static constexpr const char* SAVED_DATA_FILE_NAME = "saveddata.data";

    // What became of a write, in the terms a player can act on.
    enum class SaveResult { Saved, DiskFull, NotWritable, Failed };
    // Raised after every write with the record's checkpoint index and what became of the write,
    // so the canvas and the walkthrough speak of what reached the disk, not of what was asked.
    static engine::Event<std::int32_t, SaveResult> Written;
    // The id of the text that tells the player a write failed ("" for Saved).
    static const char* FailureTextId(SaveResult result);
    // "saved", "not saved: the disk is full"...
    static const char* Describe(SaveResult result);

    // The registered manager; null before one is created or once it is destroyed.
    static SaveLoadManager* Instance();

    // The record in memory. Set from code only: the menu and the level read it, the closing
    // sequence sets isGameFinished without writing the file.
    SavedData savedData;
    // True once loading has finished, whatever the file held; the boot scene waits for it.
    bool IsLoaded = false;

    // Reads the file (a missing or damaged one gives a new record), then IsLoaded = true.
    void Load();
    // Replaces the file with savedData. A failed write is logged and leaves the old file. Raises
    // Written either way.
    void Save();
    // Handler of the bus event AutoSave: checkpoint `index` (1 to 3) was reached.
    void OnAutoSave(std::int32_t index);
    // Deletes the file and starts a new record (a new game, or after the final slide show).
    void ResetData();

    const std::filesystem::path& SavedDataPath() const { return savedDataPath; }

protected:
    void OnCreated() override;
    void OnDestroyed() override;

private:
    std::filesystem::path savedDataPath;

    static engine::Ref<SaveLoadManager> instance;
};

}  // namespace game
