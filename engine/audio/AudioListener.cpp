#include "engine/audio/AudioListener.h"

#include "engine/audio/AudioService.h"

namespace engine {

AudioListener::~AudioListener() {
    if (AudioService* service = AudioService::Existing()) service->ListenerGone(*this);
}

float AudioListener::Volume() { return AudioService::Instance().ListenerVolume(); }
void AudioListener::SetVolume(float volume) { AudioService::Instance().SetListenerVolume(volume); }

void AudioListener::OnEnabled() { AudioService::Instance().ListenerEnabled(*this); }
// Leaving may come late, while the program ends and the service is already gone.
void AudioListener::OnDisabled() {
    if (AudioService* service = AudioService::Existing()) service->ListenerGone(*this);
}
void AudioListener::OnDestroyed() {
    if (AudioService* service = AudioService::Existing()) service->ListenerGone(*this);
}

}  // namespace engine
