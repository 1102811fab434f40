/*
 * Subscribes to the door's refusal event for the component's lifetime and lets only the first
 * refusal start the sound.
 */
#include "game/triggers/PlaySoundOnFailedToOpenDoor.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/Log.h"
#include "game/doors/SingleDoor.h"

namespace game {

void PlaySoundOnFailedToOpenDoor::OnCreated() {
    isWorking = true;
    door = GetComponent<SingleDoor>();
    if (!door) {
        engine::Log::Error("Null here: PlaySoundOnFailedToOpenDoor on '" + Object().Name() +
                           "' has no SingleDoor beside it");
        return;
    }
    door->FailedToOpen.Subscribe(this, &PlaySoundOnFailedToOpenDoor::OnFailedToOpenDoor);
}

void PlaySoundOnFailedToOpenDoor::OnDestroyed() {
    // The door may be missing or already gone here, so it is checked before unsubscribing.
    if (SingleDoor* subscribed = door.Get())
        subscribed->FailedToOpen.Unsubscribe(this, &PlaySoundOnFailedToOpenDoor::OnFailedToOpenDoor);
}

void PlaySoundOnFailedToOpenDoor::OnFailedToOpenDoor() {
    if (!isWorking) return;
    // Cleared before the source is checked, so a missing Source also uses up the one chance and is
    // logged once.
    isWorking = false;
    if (engine::AudioSource* source = Source.Get()) {
        source->PlayDelayed(Delay);
    } else {
        engine::Log::Error("Null here: PlaySoundOnFailedToOpenDoor on '" + Object().Name() + "' has no Source");
    }
}

}  // namespace game
