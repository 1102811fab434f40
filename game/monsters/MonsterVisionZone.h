#pragma once

#include "engine/core/Component.h"
#include "engine/core/Event.h"

namespace game {

// The volume in which the chasing monster sees the player. It only reports the player's body
// coming and going; whether the monster counts the player as seen is isPlayerInVisionZone,
// which the monster writes.
class MonsterVisionZone : public engine::Component {
public:
    engine::Event<> PlayerAppear;
    engine::Event<> PlayerDissapear;
    bool isPlayerInVisionZone = false;

protected:
    void OnCreated() override;
    void OnTriggerEntered(engine::Collider& other) override;
    void OnTriggerLeft(engine::Collider& other) override;
};

// True when the collider belongs to the player's body (the layer "Player").
bool IsPlayerBody(const engine::Collider& collider);

}  // namespace game
