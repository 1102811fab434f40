/*
 * Plays one main sound and any number of overlapping one-shots for a scene object, holding only
 * the ids of voices that live in the service's backend. Play and PlayDelayed replace the main
 * voice, while PlayOneShot adds to the list. Setters for volume, pitch and distance just store
 * values; playing voices take them when the service next calls FollowObject, normally at the
 * frame's end. The service then calls DropEndedVoices and CountDownDelay, in that order. OnCreated
 * must have registered the source before it can play anything.
 */
#include "engine/audio/AudioSource.h"

#include "engine/audio/AudioService.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/math/MathUtil.h"

#include <algorithm>

namespace engine {

namespace {
// SetPitch keeps the pitch above zero: 0 becomes 0.01, and 5 becomes 3.
constexpr float MIN_PITCH = 0.01f;
constexpr float MAX_PITCH = 3.0f;
}  // namespace

AudioSource::~AudioSource() { Leave(); }

void AudioSource::OnCreated() {
    AudioService::Instance().Register(*this);
    registered = true;
}

// Goes through Play and so through CanPlay, which refuses unless OnCreated has already run.
void AudioSource::OnEnabled() {
    if (playOnEnable && clip) Play();
}

// Ends one-shots and a waiting delay too. Enabling again does not resume them; the clip starts
// from its beginning, and only if playOnEnable is set.
void AudioSource::OnDisabled() { Stop(); }

void AudioSource::OnDestroyed() { Leave(); }

// Reached from both OnDestroyed and the destructor; the registered flag makes the second call do
// nothing. The source must leave the service's list here, or the next frame end would use a dead
// pointer.
void AudioSource::Leave() {
    AudioService* service = AudioService::Existing();
    if (service == nullptr || !registered) return;
    Stop();
    service->Unregister(*this);
    registered = false;
}

void AudioSource::SetClip(std::shared_ptr<const AudioClip> value) {
    // Setting the same clip again leaves its sound playing. A different one stops the main voice
    // and starts nothing; one-shots carry on.
    if (value == clip) return;
    clip = std::move(value);
    if (mainVoice != AudioBackend::NO_VOICE) {
        AudioService::Instance().Backend().Stop(mainVoice);
        mainVoice = AudioBackend::NO_VOICE;
    }
    // The delay was asked for with the old clip. Cancelling it also means CountDownDelay never
    // starts a null clip, because PlayDelayed checked the one it was given.
    delayPending = false;
}

void AudioSource::SetVolume(float value) { volume = Clamp01(value); }
void AudioSource::SetPitch(float value) { pitch = Clamp(value, MIN_PITCH, MAX_PITCH); }
void AudioSource::SetSpatialBlend(float value) { spatialBlend = Clamp01(value); }
void AudioSource::SetMinDistance(float value) { minDistance = std::max(0.0f, value); }
void AudioSource::SetMaxDistance(float value) { maxDistance = std::max(0.0f, value); }

bool AudioSource::CanPlay(const char* what) const {
    if (!registered || !IsActiveAndEnabled()) {
        Log::Warning(std::string("Audio: ") + what + " on '" + Object().Name() +
                     "' ignored: its audio source is disabled or its object inactive");
        return false;
    }
    return true;
}

VoiceSettings AudioSource::SettingsFor(float volumeScale, bool looping) const {
    VoiceSettings settings;
    settings.position = GetTransform().Position();
    // Volume 0.5, scale 0.8 and group volume 0.5 give a gain of 0.2. Listener and master volumes
    // are left out, as the service applies them to the listener; including them here would count
    // them twice.
    settings.gain = volume * volumeScale * AudioService::Instance().GroupVolume(group);
    settings.pitch = pitch;
    settings.loop = looping;
    settings.spatialBlend = spatialBlend;
    settings.minDistance = minDistance;
    // The two distances can be set in either order, so they are reconciled only here: minimum 10
    // with maximum 5 sends 10 for both.
    settings.maxDistance = std::max(minDistance, maxDistance);
    return settings;
}

// What tests and tools see of a sound this source started.
void AudioSource::RecordStart(const std::shared_ptr<const AudioClip>& started, bool oneShot, float volumeScale,
                              Vector3 position) const {
    AudioService::StartedSound sound;
    sound.clip = started;
    sound.kind = oneShot ? AudioService::SoundKind::OneShot : AudioService::SoundKind::Play;
    sound.source = this;
    sound.objectName = Object().Name();
    // Volume and scale are recorded apart and without the group volume, so the player's settings
    // do not alter the record.
    sound.volume = volume;
    sound.volumeScale = volumeScale;
    sound.pitch = pitch;
    sound.loop = !oneShot && loop;
    sound.spatialBlend = spatialBlend;
    sound.position = position;
    AudioService::Instance().Record(std::move(sound));
}

// Callers must have checked the clip. Offset is how many seconds into the sound it begins, above
// zero when a delay ran out partway through a frame. The start is recorded even when the backend
// gives no voice.
void AudioSource::StartClip(double offset) {
    AudioService& service = AudioService::Instance();
    AudioBackend& backend = service.Backend();
    if (mainVoice != AudioBackend::NO_VOICE) backend.Stop(mainVoice);
    const VoiceSettings settings = SettingsFor(1.0f, loop);
    mainVoice = backend.Start(clip, settings, offset);
    RecordStart(clip, false, 1.0f, settings.position);
}

void AudioSource::Play() {
    if (!CanPlay("Play")) return;
    if (!clip) {
        Log::Warning("Audio: Play on '" + Object().Name() + "' without a clip");
        return;
    }
    // Pause covers the whole source, so a new Play also resumes one-shots that were held.
    UnPause();
    delayPending = false;
    StartClip(0.0);
}

void AudioSource::PlayDelayed(float seconds) {
    // Written as a negation so that NaN, like zero and negative delays, plays at once.
    if (!(seconds > 0.0f)) {
        Play();
        return;
    }
    if (!CanPlay("PlayDelayed")) return;
    if (!clip) {
        Log::Warning("Audio: PlayDelayed on '" + Object().Name() + "' without a clip");
        return;
    }
    UnPause();
    if (mainVoice != AudioBackend::NO_VOICE) {
        AudioService::Instance().Backend().Stop(mainVoice);
        mainVoice = AudioBackend::NO_VOICE;
    }
    delayPending = true;
    delayLeft = seconds;
    delayAskedThisFrame = Engine::InFrame();
}

void AudioSource::PlayOneShot(const std::shared_ptr<const AudioClip>& oneShotClip, float volumeScale) {
    if (!CanPlay("PlayOneShot")) return;
    if (!oneShotClip) {
        Log::Warning("Audio: PlayOneShot on '" + Object().Name() + "' without a clip");
        return;
    }
    // A negative scale becomes silence; one above 1 is let through and can raise the gain over the
    // source's volume.
    volumeScale = std::max(0.0f, volumeScale);
    AudioService& service = AudioService::Instance();
    const VoiceSettings settings = SettingsFor(volumeScale, false);
    const AudioBackend::VoiceId voice = service.Backend().Start(oneShotClip, settings, 0.0);
    if (voice != AudioBackend::NO_VOICE) {
        // The scale is kept because FollowObject works out the gain afresh on each update.
        oneShots.push_back({voice, volumeScale});
        // A one-shot does not lift the pause, unlike Play; it is held with the others until
        // UnPause.
        if (paused) service.Backend().SetPaused(voice, true);
    }
    RecordStart(oneShotClip, true, volumeScale, settings.position);
}

// Clears its own state before looking for the service, so it still works while the program ends.
// Dropping the pause matters: otherwise the next one-shot would start held.
void AudioSource::Stop() {
    delayPending = false;
    paused = false;
    AudioService* service = AudioService::Existing();
    if (service == nullptr) return;
    AudioBackend& backend = service->Backend();
    if (mainVoice != AudioBackend::NO_VOICE) backend.Stop(mainVoice);
    mainVoice = AudioBackend::NO_VOICE;
    for (const OneShot& shot : oneShots) backend.Stop(shot.voice);
    oneShots.clear();
}

void AudioSource::Pause() {
    if (paused) return;
    // The flag alone also holds a waiting delay, since CountDownDelay returns early while it is
    // set.
    paused = true;
    AudioBackend& backend = AudioService::Instance().Backend();
    if (mainVoice != AudioBackend::NO_VOICE) backend.SetPaused(mainVoice, true);
    for (const OneShot& shot : oneShots) backend.SetPaused(shot.voice, true);
}

void AudioSource::UnPause() {
    if (!paused) return;
    paused = false;
    AudioBackend& backend = AudioService::Instance().Backend();
    if (mainVoice != AudioBackend::NO_VOICE) backend.SetPaused(mainVoice, false);
    for (const OneShot& shot : oneShots) backend.SetPaused(shot.voice, false);
}

bool AudioSource::IsPlaying() const {
    if (paused) return false;
    if (delayPending) return true;
    AudioService* service = AudioService::Existing();
    if (service == nullptr) return false;
    const AudioBackend& backend = service->Backend();
    // Holding an id does not prove the sound still plays: ended voices keep theirs until
    // DropEndedVoices, so the backend is asked.
    if (mainVoice != AudioBackend::NO_VOICE && backend.IsAlive(mainVoice)) return true;
    return std::any_of(oneShots.begin(), oneShots.end(),
                       [&](const OneShot& shot) { return backend.IsAlive(shot.voice); });
}

// Follows the main voice only, so it is 0 during a delay or when just one-shots play.
float AudioSource::Time() const {
    AudioService* service = AudioService::Existing();
    if (service == nullptr || mainVoice == AudioBackend::NO_VOICE) return 0.0f;
    return static_cast<float>(service->Backend().Position(mainVoice));
}

void AudioSource::SetTime(float seconds) {
    AudioService* service = AudioService::Existing();
    if (service == nullptr || mainVoice == AudioBackend::NO_VOICE) return;
    service->Backend().Seek(mainVoice, seconds);
}

void AudioSource::PlayClipAtPoint(const std::shared_ptr<const AudioClip>& clip, Vector3 position, float volume) {
    AudioService::Instance().PlayClipAtPoint(clip, position, volume);
}

void AudioSource::CountDownDelay(double unscaledDelta) {
    if (!delayPending || paused) return;
    // Asked for during this frame: the frame's delta passed before the request.
    if (delayAskedThisFrame) {
        delayAskedThisFrame = false;
        return;
    }
    // With 0.1 s asked and frames of 0.04 s, what is left goes 0.06, 0.02, -0.02; the sound then
    // starts 0.02 s in, so its timing does not slip to the frame boundary.
    delayLeft -= unscaledDelta;
    if (delayLeft > 0.0) return;
    delayPending = false;
    StartClip(-delayLeft);
}

void AudioSource::FollowObject() {
    AudioBackend& backend = AudioService::Instance().Backend();
    // The object may have moved and the volume, pitch or loop changed during the frame.
    if (mainVoice != AudioBackend::NO_VOICE) backend.Update(mainVoice, SettingsFor(1.0f, loop));
    // One-shots follow the source's place, volume and pitch but never its loop setting, or they
    // would not end.
    for (const OneShot& shot : oneShots) backend.Update(shot.voice, SettingsFor(shot.volumeScale, false));
}

void AudioSource::DropEndedVoices() {
    const AudioBackend& backend = AudioService::Instance().Backend();
    if (mainVoice != AudioBackend::NO_VOICE && !backend.IsAlive(mainVoice)) mainVoice = AudioBackend::NO_VOICE;
    std::erase_if(oneShots, [&](const OneShot& shot) { return !backend.IsAlive(shot.voice); });
}

}  // namespace engine
