#pragma once

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "engine/core/Sequence.h"
#include "engine/core/Transform.h"
#include "game/persistence/AutoSaveTrigger.h"
#include "game/persistence/SaveLoadManager.h"
#include "game/persistence/SavedData.h"

namespace game {

// Applies the save record when the level starts: has the player spawned at the last checkpoint
// (or at the new-game spot), opens the way past the checkpoints already passed and announces
// the floor the player starts on.
class RuntimeDataHandler : public engine::Component {
public:
    // Carries the spawn spot to the spawner: a checkpoint's transform, or null for a new game.
    // Not the bus event of the same name, which only asks this handler to apply the record again.
    engine::Event<engine::Transform*> PlayerSpawn;

    // In index order: element 0 is checkpoint 1, element 1 checkpoint 2, element 2 checkpoint 3.
    std::vector<engine::Ref<AutoSaveTrigger>> AutoSaveTriggers;

    // Applies the record of the save manager found after the first frame.
    void RenewData();
    // Applies `data`; null is a new game.
    void RenewData(const SavedData* data);

protected:
    void OnCreated() override;
    void OnFirstFrame() override;
    void OnDestroyed() override;

private:
    // Waits for the end of the first frame, so that every level component has been created
    // (and a save manager made by a development start exists), then applies the record.
    engine::Sequence ApplyAfterFirstFrame();
    AutoSaveTrigger* Checkpoint(int element) const;
    void GiveKeyToPlayer();

    engine::Ref<SaveLoadManager> saveLoadManager;
};

}  // namespace game
