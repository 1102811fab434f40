#pragma once

#include "engine/core/Ref.h"

namespace engine {
class AudioSource;
}

namespace game {

class SingleDoor;

// Plays a sound (a knock from behind the door, say) the first time the player tries the locked
// door on this object.
class PlaySoundOnFailedToOpenDoor : public engine::Component {
public:
    engine::Ref<SingleDoor> door;  // the door on this object, taken when created
    engine::Ref<engine::AudioSource> Source;
    float Delay = 0.0f;  // seconds of real time from the refusal to the sound

protected:
    void OnCreated() override;
    void OnDestroyed() override;

private:
    void OnFailedToOpenDoor();

    bool isWorking = true;
};

}  // namespace game
