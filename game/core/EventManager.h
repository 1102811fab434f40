#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Event.h"

namespace engine {
class Transform;
}

namespace game {

// The static hub through which the game's components talk without holding references to each
// other. It lives for the whole run, across scene loads: components remove their own handlers
// when they are destroyed, so the bus keeps nothing but its handler lists.
class EventManager {
public:
    EventManager() = delete;

    // One handler list per event; the payload kind is the list's argument.
    static engine::Event<std::vector<std::string>> FailedToOpenLockedDoor;
    static engine::Event<std::int32_t> AutoSave;
    static engine::Event<> PlayerDeath;
    static engine::Event<> PlayerEnteredFinalRoomCorridor;
    static engine::Event<> PlayerEnteredFinalRoom;
    static engine::Event<> DisablePlayerInput;
    static engine::Event<> EnablePlayerInput;
    static engine::Event<> PlayerSpawn;
    static engine::Event<> GameFinished;
    static engine::Event<std::int32_t> StartFloorDetected;
    static engine::Event<> PlayerHadSeenNote;
    static engine::Event<> PlayerHadSeenFinalMonster;
    static engine::Event<engine::Transform*> PlayerUsedMonsterTrigger;
    static engine::Event<> MonsterDamage;
    static engine::Event<> GamePaused;
    static engine::Event<> GameUnpaused;
    static engine::Event<> ScreamerOneShotRequest;
    static engine::Event<> PlayerGotKey;
    static engine::Event<std::string> OpenNote;
    static engine::Event<> CloseNote;
    static engine::Event<std::string> ShowMessageRequest;
    static engine::Event<std::string> ShowMessageByIdRequest;
    static engine::Event<> ShowLock;
    static engine::Event<> HideLock;
    static engine::Event<> OpenedLock;

    // Raisers: run every handler of the event with the payload; no handler, nothing happens.
    static void RaiseFailedToOpenLockedDoor(const std::vector<std::string>& lockedMessagesIDs);
    static void RaiseAutoSave(std::int32_t index);
    static void RaisePlayerDeath();
    static void RaisePlayerEnteredFinalRoomCorridor();
    static void RaisePlayerEnteredFinalRoom();
    static void RaiseDisablePlayerInput();
    static void RaiseEnablePlayerInput();
    static void RaiseSpawnPlayer();
    static void RaiseGameFinished();
    static void RaiseStartFloorDetected(std::int32_t floor);
    static void RaisePlayerHadSeenNote();
    static void RaisePlayerHadSeenFinalMonster();
    static void RaisePlayerUsedMonsterTrigger(engine::Transform* trigger);
    static void RaiseMonsterDamage();
    static void RaiseGamePaused();
    static void RaiseGameUnpaused();
    static void RaiseScreamerOneShotRequest();
    static void RaisePlayerGotKey();
    static void RaiseOpenNote(const std::string& noteId);
    static void RaiseCloseNote();
    static void RaiseShowMessageRequest(const std::string& message);
    static void RaiseShowMessageByIdRequest(const std::string& messageId);
    static void RaiseShowLock();
    static void RaiseHideLock();
    static void RaiseOpenedLock();

    // Empties every handler list, so one test case cannot hear another's subscribers.
    static void ResetForTests();
};

}  // namespace game
