#pragma once

#include "engine/core/Component.h"

namespace engine {
class Collider;
}

namespace game {

// A monster call volume: the player walking in brings the chasing monster out at one of this
// object's children (the spawner picks), once per volume. While the monster is already out the
// volume stays silent and unspent, so it can call the monster again after it has been parked.
class MonsterCallTrigger : public engine::Component {
public:
    // Switched off and on by an activation volume that covers this one.
    bool canInteract = true;

    bool IsUsed() const { return isTriggerUsed; }

protected:
    void OnCreated() override;
    void OnFirstFrame() override;
    void OnTriggerEntered(engine::Collider& other) override;

private:
    bool isTriggerUsed = false;
};

}  // namespace game
