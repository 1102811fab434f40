#pragma once

#include "engine/core/Ref.h"
#include "game/triggers/AbstractActionTrigger.h"

namespace game {

class SingleDoor;

// Slams a door shut behind the player (the door locks as it slams).
class CloseDoorActionTrigger : public AbstractActionTrigger {
public:
    engine::Ref<SingleDoor> DoorToClose;

protected:
    void InvokeAction(engine::Collider& other) override;
};

}  // namespace game
