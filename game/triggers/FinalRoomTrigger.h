#pragma once

#include "engine/core/Ref.h"
#include "engine/core/Sequence.h"

namespace engine {
class Collider;
}

namespace game {

class SingleDoor;

// The final room: the player's entry is announced at once, and a moment later the room's door
// slams shut for good and the volume goes.
class FinalRoomTrigger : public engine::Component {
public:
    static constexpr float CLOSE_DOOR_DELAY = 0.3f;  // seconds of scaled time

    engine::Ref<SingleDoor> FinalDoor;

protected:
    void OnTriggerEntered(engine::Collider& other) override;

private:
    engine::Sequence WaitBeforeCloseDoor();

    // The volume lives on for CLOSE_DOOR_DELAY after the entry; stepping out and back in during
    // that moment must not announce the room a second time.
    bool entered = false;
};

}  // namespace game
