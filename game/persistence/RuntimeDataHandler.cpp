#include "game/persistence/RuntimeDataHandler.h"

#include <string>

#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"
#include "game/core/EventManager.h"
#include "game/persistence/SavedDataFile.h"
#include "game/player/Player.h"

namespace game {

namespace {

// The floor the player starts on when resuming at checkpoint 1, 2 or 3.
constexpr int StartFloorAtCheckpoint[] = {1, 2, 2};
constexpr int NewGameStartFloor = 3;

}  // namespace

void RuntimeDataHandler::OnCreated() {
    EventManager::PlayerSpawn.Subscribe(this,
                                        static_cast<void (RuntimeDataHandler::*)()>(&RuntimeDataHandler::RenewData));
}

void RuntimeDataHandler::OnDestroyed() {
    EventManager::PlayerSpawn.Unsubscribe(this,
                                          static_cast<void (RuntimeDataHandler::*)()>(&RuntimeDataHandler::RenewData));
}

void RuntimeDataHandler::OnFirstFrame() { StartSequence("ApplyAfterFirstFrame", ApplyAfterFirstFrame()); }

engine::Sequence RuntimeDataHandler::ApplyAfterFirstFrame() {
    co_await engine::EndOfFrame();
    saveLoadManager = engine::SceneManager::FindObjectOfType<SaveLoadManager>();
    if (!saveLoadManager) {
        engine::Log::Warning(
            "RuntimeDataHandler: no SaveLoadManager in the scenes; the save record is not applied "
            "and no player is spawned");
        co_return;
    }
    RenewData();
}

void RuntimeDataHandler::RenewData() {
    // The bus event may ask before the level's first frame has ended.
    if (!saveLoadManager) saveLoadManager = engine::SceneManager::FindObjectOfType<SaveLoadManager>();
    if (!saveLoadManager) {
        engine::Log::Warning("RuntimeDataHandler: no SaveLoadManager in the scenes; nothing to apply");
        return;
    }
    RenewData(&saveLoadManager->savedData);
}

void RuntimeDataHandler::RenewData(const SavedData* data) {
    // A record from anywhere gets the same rule as one loaded from the file: an index that no
    // checkpoint has is a new game.
    const int index = data ? SavedDataFile::Sanitized(*data).autoSaveIndex : 0;
    if (index == 0) {
        PlayerSpawn.Invoke(nullptr);
        EventManager::RaiseStartFloorDetected(NewGameStartFloor);
        return;
    }

    // Looked up once, so a checkpoint missing from the level data is reported once.
    AutoSaveTrigger* passed[3] = {};
    for (int element = 0; element < index; ++element) passed[element] = Checkpoint(element);

    // A checkpoint missing from the level data still gets the player into the level, at the
    // new-game spot, rather than nowhere.
    const AutoSaveTrigger* reached = passed[index - 1];
    PlayerSpawn.Invoke(reached ? reached->TransformForPlayerSpawn.Get() : nullptr);

    for (AutoSaveTrigger* checkpoint : passed) {
        if (checkpoint) checkpoint->Deactivate();
    }
    if (index == 3) GiveKeyToPlayer();
    EventManager::RaiseStartFloorDetected(StartFloorAtCheckpoint[index - 1]);
}

AutoSaveTrigger* RuntimeDataHandler::Checkpoint(int element) const {
    const auto at = static_cast<std::size_t>(element);
    AutoSaveTrigger* checkpoint = at < AutoSaveTriggers.size() ? AutoSaveTriggers[at].Get() : nullptr;
    if (!checkpoint) {
        engine::Log::Error("RuntimeDataHandler: AutoSaveTriggers[" + std::to_string(element) + "] (checkpoint " +
                           std::to_string(element + 1) + ") is missing from the level data");
    }
    return checkpoint;
}

void RuntimeDataHandler::GiveKeyToPlayer() {
    Player* player = engine::SceneManager::FindObjectOfType<Player>();
    if (!player) {
        engine::Log::Error("RuntimeDataHandler: no Player in the scene to give the exit key to");
        return;
    }
    player->IsGotKey = true;
}

}  // namespace game
