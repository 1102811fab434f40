/*
 * Passes each order for the pair on to two SingleDoor leaves, which do the swinging themselves.
 * The pair's own lock is tested here before either leaf is asked; each leaf then applies its own
 * lock and state. Opening and closing skip a leaf that is not set, while interaction cannot do
 * without the left one.
 */
#include "game/doors/DoubleDoor.h"

#include "engine/core/Log.h"
#include "game/core/EventManager.h"
#include "game/doors/DoorDressing.h"
#include "game/monsters/MonsterSpawner.h"

namespace game {

void DoubleDoor::OnCreated() {
    if (!LeftDoorPivot || !RightDoorPivot) {
        engine::Log::Error("DoubleDoor '" + Object().Name() +
                           "': " + (LeftDoorPivot ? "RightDoorPivot" : "LeftDoorPivot") +
                           " is not set; only the leaves that are set move");
    }
    DoorDressing::DressBoxes(GetTransform());
}

void DoubleDoor::Open() {
    // A refusal here never reaches the leaves, so their FailedToOpen events are not invoked.
    if (IsLocked) {
        EventManager::RaiseFailedToOpenLockedDoor(LockedMessagesIDs);
        return;
    }
    if (SingleDoor* left = LeftDoorPivot.Get()) left->Open();
    if (SingleDoor* right = RightDoorPivot.Get()) right->Open();
}

void DoubleDoor::Close() {
    if (SingleDoor* left = LeftDoorPivot.Get()) left->Close();
    if (SingleDoor* right = RightDoorPivot.Get()) right->Close();
}

void DoubleDoor::InteractWith() {
    SingleDoor* left = LeftDoorPivot.Get();
    if (!left) {
        engine::Log::Error("DoubleDoor '" + Object().Name() + "': LeftDoorPivot is not set; the player cannot use it");
        return;
    }
    switch (left->State) {
        case SingleDoor::STATE::Closed: Open(); break;
        case SingleDoor::STATE::Opened:
            // Bars the player's closing only; a direct call to Close() does not ask about the
            // monster.
            if (!MonsterSpawner::IsMonsterEnabled()) Close();
            break;
        case SingleDoor::STATE::Moving: break;
    }
}

}  // namespace game
