#pragma once

#include "engine/core/Ref.h"

namespace engine {
class Collider;
}

namespace game {

class BaseDoor;

// The corridor to the final room: the player walking in closes the exit door behind them and
// takes it out of their hands. The first body of any kind removes the volume.
class FinalRoomCorridorTrigger : public engine::Component {
public:
    engine::Ref<BaseDoor> doorToCorridor;

protected:
    void OnTriggerEntered(engine::Collider& other) override;
};

}  // namespace game
