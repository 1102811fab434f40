/*
 * Owns the one backend through which sources, point sounds and the listener are heard, and keeps a
 * bounded record of what was started. Sources and listeners are held as bare pointers, so each
 * must be taken out of its list before it dies. OnFrameEnd drives the work: settings go to the
 * backend, the backend advances, then ended voices are dropped and delays counted down. Voice ids
 * belong to the backend that gave them out, so a change of backend first clears every stored id.
 */
#include "engine/audio/AudioService.h"

#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/OpenAlAudioBackend.h"
#include "engine/audio/SilentAudioBackend.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/math/MathUtil.h"

#include <algorithm>

namespace engine {

namespace {
// Set by the constructor and cleared by the destructor, so Existing() can answer during program
// exit without making the service, as Instance() would.
AudioService* living = nullptr;
}

AudioService& AudioService::Instance() {
    static AudioService service;
    return service;
}

AudioService* AudioService::Existing() { return living; }

AudioService::AudioService() : backend(std::make_unique<SilentAudioBackend>()) { living = this; }

AudioService::~AudioService() { living = nullptr; }

// Null becomes the silent backend, so the pointer is never empty and callers use it unchecked. The
// old backend must still be in place while its voices are stopped, and the new one needs the
// listener's place and volume before the next frame end.
void AudioService::SetBackend(std::unique_ptr<AudioBackend> replacement) {
    if (!replacement) replacement = std::make_unique<SilentAudioBackend>();
    StopEverything();
    backend = std::move(replacement);
    PlaceListener();
}

void AudioService::UseDefaultDevice() {
    if (auto device = OpenAlAudioBackend::OpenDefaultDevice()) {
        SetBackend(std::move(device));
        return;
    }
    SetBackend(std::make_unique<SilentAudioBackend>());
}

void AudioService::Shutdown() { SetBackend(std::make_unique<SilentAudioBackend>()); }

void AudioService::SetListenerVolume(float volume) {
    listenerVolume = Clamp01(volume);
    // At once, not at the frame's end: a pause lowers the sound in the frame it is pressed.
    PlaceListener();
}

void AudioService::SetMasterVolume(float volume) {
    masterVolume = Clamp01(volume);
    PlaceListener();
}

// Any group other than Music follows the effects volume.
float AudioService::GroupVolume(AudioGroup group) const {
    return group == AudioGroup::Music ? musicVolume : effectsVolume;
}

void AudioService::SetGroupVolume(AudioGroup group, float volume) {
    (group == AudioGroup::Music ? musicVolume : effectsVolume) = Clamp01(volume);
    // A group's volume is part of each voice's gain, not of the listener's, so every voice has to
    // be sent new settings.
    UpdateVoices();
}

void AudioService::UpdateVoices() {
    for (AudioSource* source : sources) source->FollowObject();
    for (const PointSound& sound : pointSounds) {
        // Scales a copy, because the stored gain must stay free of the group volume. A gain of 0.8
        // at effects volume 0.5 sends 0.4 every time; written back, it would send 0.2 on the next
        // call.
        VoiceSettings settings = sound.settings;
        settings.gain *= effectsVolume;
        backend->Update(sound.voice, settings);
    }
}

void AudioService::PlaceListener() {
    ListenerSettings settings;
    // The master volume rides on the listener's, which the game itself sets (to pause).
    settings.volume = listenerVolume * masterVolume;
    if (listeners.empty()) {
        settings.volume = 0.0f;
    } else {
        const Transform& transform = listeners.back()->GetTransform();
        settings.position = transform.Position();
        settings.forward = transform.Forward();
        settings.up = transform.Up();
    }
    backend->SetListener(settings);
}

void AudioService::PlayClipAtPoint(const std::shared_ptr<const AudioClip>& clip, Vector3 position, float volume) {
    if (!clip) {
        Log::Warning("Audio: a sound at a point was asked for without a clip");
        return;
    }
    VoiceSettings settings;
    settings.position = position;
    settings.gain = std::max(0.0f, volume);
    settings.spatialBlend = 1.0f;
    // The backend hears the scaled gain, while the list and the record keep the gain as asked for,
    // so a later change of the effects volume starts from the right number.
    VoiceSettings heard = settings;
    heard.gain *= effectsVolume;
    const AudioBackend::VoiceId voice = backend->Start(clip, heard, 0.0);
    if (voice != AudioBackend::NO_VOICE) pointSounds.push_back({voice, settings});

    StartedSound sound;
    sound.clip = clip;
    sound.kind = SoundKind::AtPoint;
    sound.volume = settings.gain;
    sound.spatialBlend = 1.0f;
    sound.position = position;
    Record(std::move(sound));
}

// Adds the clip's name and the clocks; the caller fills in the rest. Each entry shares ownership
// of its clip, so a clip stays in memory at least until its entry is dropped or cleared.
void AudioService::Record(StartedSound sound) {
    sound.clipName = sound.clip ? sound.clip->Name() : std::string();
    sound.time = Time::TimeSinceStart();
    sound.unscaledTime = Time::UnscaledTime();
    sound.frame = Time::FrameCount();
    started.push_back(std::move(sound));
    ++startedTotal;
    // One push can exceed the limit by only one, so one pop is enough. The running total is not
    // reduced.
    if (started.size() > RECORD_LIMIT) started.pop_front();
}

void AudioService::Register(AudioSource& source) {
    if (std::find(sources.begin(), sources.end(), &source) == sources.end()) sources.push_back(&source);
}

void AudioService::Unregister(AudioSource& source) { std::erase(sources, &source); }

void AudioService::ListenerEnabled(AudioListener& listener) {
    // Erasing first keeps one entry per listener and moves it to the back: with A then B enabled,
    // enabling A again gives B, A, and A hears.
    std::erase(listeners, &listener);
    listeners.push_back(&listener);
    PlaceListener();
}

// Hands hearing back to the listener enabled before, if one is left. A listener can arrive here
// several times as it is disabled and destroyed; erasing an absent one does nothing.
void AudioService::ListenerGone(AudioListener& listener) {
    std::erase(listeners, &listener);
    PlaceListener();
}

void AudioService::OnFrameEnd(float unscaledDelta) {
    PlaceListener();
    // Nothing here adds or removes a source.
    for (AudioSource* source : sources) {
        if (source->HasVoices()) source->FollowObject();
    }
    backend->Advance(unscaledDelta);
    // Must follow the advance, which is what brings voices to their end, and precede the
    // countdown, which may start new ones.
    for (AudioSource* source : sources) {
        if (source->HasVoices()) source->DropEndedVoices();
    }
    // After the advance: a delayed sound starting now has already played for the part of this
    // frame past its delay, which is the offset it starts at.
    for (AudioSource* source : sources) {
        if (source->delayPending) source->CountDownDelay(unscaledDelta);
    }
    std::erase_if(pointSounds, [this](const PointSound& sound) { return !backend->IsAlive(sound.voice); });

    if (listeners.empty() && backend->IsAudible() && !warnedNoListener) {
        // IsPlaying also counts a source still waiting out its delay, but not a paused one. The
        // warning comes once until OnReset clears the flag.
        const bool anything = !pointSounds.empty() || std::any_of(sources.begin(), sources.end(),
                                                                  [](AudioSource* s) { return s->IsPlaying(); });
        if (anything) {
            Log::Warning("Audio: sounds play but no audio listener is enabled; nothing is heard until one is");
            warnedNoListener = true;
        }
    }
}

// Stops every voice of the backend; the sources forget their voice ids, which belong to it.
void AudioService::StopEverything() {
    backend->StopAll();
    for (AudioSource* source : sources) {
        source->mainVoice = AudioBackend::NO_VOICE;
        source->oneShots.clear();
        source->delayPending = false;
    }
    pointSounds.clear();
}

// Sources and listeners stay in their lists, since they add and remove themselves; only sounds,
// record and volumes go back to the start.
void AudioService::OnReset() {
    StopEverything();
    started.clear();
    startedTotal = 0;
    listenerVolume = 1.0f;
    masterVolume = 1.0f;
    musicVolume = 1.0f;
    effectsVolume = 1.0f;
    warnedNoListener = false;
    PlaceListener();
}

}  // namespace engine
