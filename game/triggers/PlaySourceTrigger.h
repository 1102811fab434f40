#pragma once

#include "engine/core/Ref.h"
#include "game/triggers/AbstractActionTrigger.h"

namespace engine {
class AudioSource;
}

namespace game {

// Plays a sound placed in the level when the player walks in; the sound's object goes once
// the clip has played.
class PlaySourceTrigger : public AbstractActionTrigger {
public:
    engine::Ref<engine::AudioSource> Source;

protected:
    void InvokeAction(engine::Collider& other) override;
};

}  // namespace game
