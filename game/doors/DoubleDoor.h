#pragma once

#include "engine/core/Ref.h"
#include "game/doors/BaseDoor.h"
#include "game/doors/SingleDoor.h"

namespace game {

// Two hinged leaves worked as one door. The pair has a lock, messages and interactable flag of
// its own for when the player or a trigger works the pair; each leaf still keeps its own state,
// lock, sounds and swing direction, so a locked leaf refuses while the other one opens.
//
// The door ray finds the nearest BaseDoor above the collider it hits, so the leaves' SingleDoor
// components sit beside the pivots, not above them: the ray then reaches the pair.
class DoubleDoor : public BaseDoor {
public:
    engine::Ref<SingleDoor> LeftDoorPivot;
    engine::Ref<SingleDoor> RightDoorPivot;

    void Open() override;
    void Close() override;
    // Decided by the left leaf's state, acting through the pair's own Open and Close.
    void InteractWith() override;

protected:
    void OnCreated() override;
};

}  // namespace game
