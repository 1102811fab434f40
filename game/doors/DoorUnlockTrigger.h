#pragma once

#include <vector>

#include "engine/core/Ref.h"
#include "engine/data/CallbackList.h"

namespace engine {
class Collider;
class SceneObject;
}  // namespace engine

namespace game {

class BaseDoor;

// A volume that unlocks doors when the player walks in, runs its level calls, removes the
// objects it lists and then itself. Anything but the player's body passes through unnoticed.
class DoorUnlockTrigger : public engine::Component {
public:
    std::vector<engine::Ref<BaseDoor>> doorsToUnlock;
    std::vector<engine::Ref<engine::SceneObject>> objectsToDestroy;
    engine::CallbackList OnUnlock;

protected:
    void OnTriggerEntered(engine::Collider& other) override;

private:
    // Set by the first entry: the volume is on its way out, and a second player collider
    // arriving in that half second must not run the level calls again.
    bool fired = false;
};

}  // namespace game
