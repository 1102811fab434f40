#pragma once

#include "engine/core/Ref.h"
#include "engine/core/Sequence.h"
#include "game/triggers/AbstractActionTrigger.h"

namespace engine {
class SceneObject;
}

namespace game {

class Player;

// One of a pair of volumes by a door: the first the player enters while facing into the door's
// half of the compass shows the axe, removes its twin and, half a second later, asks for the
// scare sound.
class AxeTrigger : public AbstractActionTrigger {
public:
    // The player's yaw, in degrees, must lie strictly between these on entry.
    static constexpr float MIN_YAW = 210.0f;
    static constexpr float MAX_YAW = 330.0f;
    // Seconds of scaled time before the player is looked for, and from the axe to the scare.
    static constexpr float FIND_PLAYER_DELAY = 2.0f;
    static constexpr float CREEPY_SOUND_DELAY = 0.5f;

    engine::Ref<engine::SceneObject> Axe;
    engine::Ref<engine::SceneObject> otherAxeTrigger;
    // Found FIND_PLAYER_DELAY after the level starts; until then the volume does not fire.
    engine::Ref<Player> player;

protected:
    void OnFirstFrame() override;
    void InvokeAction(engine::Collider& other) override;
    bool IsWorks() override;

private:
    engine::Sequence FindPlayer();
    engine::Sequence WaitBeforeCreepySound();
};

}  // namespace game
