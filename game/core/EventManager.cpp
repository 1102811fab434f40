/*
 * Defines the storage of the game-wide events and the functions that raise them. A raiser hands
 * its argument straight to Invoke on one static event, and whoever subscribed to that event gets
 * it. No raiser checks, filters or remembers anything, so a rule such as pairing a pause with an
 * unpause is left to callers and handlers. A new event needs a definition here, a raiser and a
 * line in ResetForTests, besides its declarations in the header.
 */
#include "game/core/EventManager.h"

namespace game {

// Each static member is defined once, here, with the same payload type as its declaration; a
// declaration that is used without such a line fails at link time.
engine::Event<std::vector<std::string>> EventManager::FailedToOpenLockedDoor;
engine::Event<std::int32_t> EventManager::AutoSave;
engine::Event<> EventManager::PlayerDeath;
engine::Event<> EventManager::PlayerEnteredFinalRoomCorridor;
engine::Event<> EventManager::PlayerEnteredFinalRoom;
engine::Event<> EventManager::DisablePlayerInput;
engine::Event<> EventManager::EnablePlayerInput;
engine::Event<> EventManager::PlayerSpawn;
engine::Event<> EventManager::GameFinished;
engine::Event<std::int32_t> EventManager::StartFloorDetected;
engine::Event<> EventManager::PlayerHadSeenNote;
engine::Event<> EventManager::PlayerHadSeenFinalMonster;
engine::Event<engine::Transform*> EventManager::PlayerUsedMonsterTrigger;
engine::Event<> EventManager::MonsterDamage;
engine::Event<> EventManager::GamePaused;
engine::Event<> EventManager::GameUnpaused;
engine::Event<> EventManager::ScreamerOneShotRequest;
engine::Event<> EventManager::PlayerGotKey;
engine::Event<std::string> EventManager::OpenNote;
engine::Event<> EventManager::CloseNote;
engine::Event<std::string> EventManager::ShowMessageRequest;
engine::Event<std::string> EventManager::ShowMessageByIdRequest;
engine::Event<> EventManager::ShowLock;
engine::Event<> EventManager::HideLock;
engine::Event<> EventManager::OpenedLock;

void EventManager::RaiseFailedToOpenLockedDoor(const std::vector<std::string>& lockedMessagesIDs) {
    FailedToOpenLockedDoor.Invoke(lockedMessagesIDs);
}

void EventManager::RaiseAutoSave(std::int32_t index) { AutoSave.Invoke(index); }

void EventManager::RaisePlayerDeath() { PlayerDeath.Invoke(); }

void EventManager::RaisePlayerEnteredFinalRoomCorridor() { PlayerEnteredFinalRoomCorridor.Invoke(); }

void EventManager::RaisePlayerEnteredFinalRoom() { PlayerEnteredFinalRoom.Invoke(); }

// Disabling and enabling are two separate events and nothing here counts them: two disables
// followed by one enable reach the handlers as just those three calls.
void EventManager::RaiseDisablePlayerInput() { DisablePlayerInput.Invoke(); }

void EventManager::RaiseEnablePlayerInput() { EnablePlayerInput.Invoke(); }

// The word order differs from the event's: this one raises PlayerSpawn.
void EventManager::RaiseSpawnPlayer() { PlayerSpawn.Invoke(); }

void EventManager::RaiseGameFinished() { GameFinished.Invoke(); }

void EventManager::RaiseStartFloorDetected(std::int32_t floor) { StartFloorDetected.Invoke(floor); }

void EventManager::RaisePlayerHadSeenNote() { PlayerHadSeenNote.Invoke(); }

void EventManager::RaisePlayerHadSeenFinalMonster() { PlayerHadSeenFinalMonster.Invoke(); }

// The payload is a bare pointer passed on as it came, null included; nothing here keeps the
// transform alive, so a handler that stores it must mind its lifetime.
void EventManager::RaisePlayerUsedMonsterTrigger(engine::Transform* trigger) {
    PlayerUsedMonsterTrigger.Invoke(trigger);
}

void EventManager::RaiseMonsterDamage() { MonsterDamage.Invoke(); }

void EventManager::RaiseGamePaused() { GamePaused.Invoke(); }

void EventManager::RaiseGameUnpaused() { GameUnpaused.Invoke(); }

void EventManager::RaiseScreamerOneShotRequest() { ScreamerOneShotRequest.Invoke(); }

void EventManager::RaisePlayerGotKey() { PlayerGotKey.Invoke(); }

void EventManager::RaiseOpenNote(const std::string& noteId) { OpenNote.Invoke(noteId); }

void EventManager::RaiseCloseNote() { CloseNote.Invoke(); }

void EventManager::RaiseShowMessageRequest(const std::string& message) { ShowMessageRequest.Invoke(message); }

// Carries an id through its own event, apart from ShowMessageRequest; both payloads are strings,
// so the compiler will not notice if the two are mixed up.
void EventManager::RaiseShowMessageByIdRequest(const std::string& messageId) {
    ShowMessageByIdRequest.Invoke(messageId);
}

void EventManager::RaiseShowLock() { ShowLock.Invoke(); }

void EventManager::RaiseHideLock() { HideLock.Invoke(); }

void EventManager::RaiseOpenedLock() { OpenedLock.Invoke(); }

// Lists each event by hand. One left out would keep its handlers from one test to the next, so a
// new event must be added here too.
void EventManager::ResetForTests() {
    FailedToOpenLockedDoor.Clear();
    AutoSave.Clear();
    PlayerDeath.Clear();
    PlayerEnteredFinalRoomCorridor.Clear();
    PlayerEnteredFinalRoom.Clear();
    DisablePlayerInput.Clear();
    EnablePlayerInput.Clear();
    PlayerSpawn.Clear();
    GameFinished.Clear();
    StartFloorDetected.Clear();
    PlayerHadSeenNote.Clear();
    PlayerHadSeenFinalMonster.Clear();
    PlayerUsedMonsterTrigger.Clear();
    MonsterDamage.Clear();
    GamePaused.Clear();
    GameUnpaused.Clear();
    ScreamerOneShotRequest.Clear();
    PlayerGotKey.Clear();
    OpenNote.Clear();
    CloseNote.Clear();
    ShowMessageRequest.Clear();
    ShowMessageByIdRequest.Clear();
    ShowLock.Clear();
    HideLock.Clear();
    OpenedLock.Clear();
}

}  // namespace game
