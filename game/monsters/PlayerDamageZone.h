#pragma once

#include "engine/core/Component.h"
#include "engine/core/Event.h"

namespace game {

// The volume in which the chasing monster strikes: it reports the player's body coming and going.
class PlayerDamageZone : public engine::Component {
public:
    engine::Event<> PlayerInDamageZone;
    engine::Event<> PlayerOutOfDamageZone;

protected:
    void OnTriggerEntered(engine::Collider& other) override;
    void OnTriggerLeft(engine::Collider& other) override;
};

}  // namespace game
