#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"

namespace game {

class BaseDoor;

// A checkpoint volume (index 1, 2 or 3). When the player's body walks in while it is armed and
// the save record has not reached it yet, it announces the checkpoint on the bus (the save
// manager writes the file) and removes itself. When the level resumes past it, it opens the
// way instead: its doors are unlocked and its listed objects removed.
class AutoSaveTrigger : public engine::Component {
public:
    // Seconds of scaled time between firing (or being passed on resume) and removing its object.
    static constexpr float REMOVE_DELAY = 0.5f;

    std::int32_t Index = 0;
    // Where, and facing which way, the player is placed when the game resumes here.
    engine::Ref<engine::Transform> TransformForPlayerSpawn;
    // Armed. Checkpoint 1 arms itself; the others are armed by the key or by level events.
    bool IsWorks = false;
    std::vector<engine::Ref<BaseDoor>> DoorsToUnlock;
    std::vector<engine::Ref<engine::SceneObject>> ObjectsToDestroy;

    // Announces this checkpoint and removes the volume REMOVE_DELAY later.
    void Save();
    void Activate();
    // The game resumes past this checkpoint: unlock, remove, and remove the volume.
    void Deactivate();

protected:
    void OnCreated() override;
    void OnTriggerEntered(engine::Collider& other) override;
};

}  // namespace game
