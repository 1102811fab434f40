#include "game/triggers/PlaySourceTrigger.h"

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"

namespace game {

void PlaySourceTrigger::InvokeAction(engine::Collider& /*other*/) {
    engine::AudioSource* source = Source.Get();
    if (source == nullptr || source->Clip() == nullptr) {
        // Nothing to play and no clip length to wait for: the spent volume has no more use.
        engine::Log::Warning("PlaySourceTrigger '" + Object().Name() +
                             "': " + (source == nullptr ? "no Source" : "its Source has no clip") +
                             "; the volume removes itself");
        engine::SceneManager::Destroy(&Object());
        return;
    }
    source->Play();
    engine::SceneManager::Destroy(&source->Object(), static_cast<float>(source->Clip()->Length()));
}

}  // namespace game
