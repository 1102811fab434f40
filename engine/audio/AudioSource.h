#pragma once

#include "engine/audio/AudioBackend.h"
#include "engine/audio/AudioService.h"
#include "engine/core/Component.h"

#include <memory>
#include <vector>

namespace engine {

// A sound emitter on a scene object: one clip of its own (Play, PlayDelayed) and any number of
// one-shots over it (PlayOneShot), all heard from the object's position. Sound runs in real
// (unscaled) time, so a paused game (time scale 0) does not hold it. A sound started during a
// frame starts counting with the next frame's time. Disabling the source stops it.
class AudioSource : public Component {
public:
    ~AudioSource() override;

    const std::shared_ptr<const AudioClip>& Clip() const { return clip; }
    // A different clip stops the clip playing now (one-shots go on).
    void SetClip(std::shared_ptr<const AudioClip> value);
    float Volume() const { return volume; }
    void SetVolume(float value);  // clamped to [0, 1]
    float Pitch() const { return pitch; }
    void SetPitch(float value);  // playback speed, clamped to [0.01, 3]
    bool Loop() const { return loop; }
    void SetLoop(bool value) { loop = value; }
    float SpatialBlend() const { return spatialBlend; }
    void SetSpatialBlend(float value);  // [0, 1]: 0 flat, 1 fully positional
    float MinDistance() const { return minDistance; }
    void SetMinDistance(float value);  // metres, >= 0: full volume up to here
    float MaxDistance() const { return maxDistance; }
    void SetMaxDistance(float value);  // metres: no further attenuation beyond this
    // The volume setting this source follows (effects unless the data marks it music).
    AudioGroup Group() const { return group; }
    void SetGroup(AudioGroup value) { group = value; }
    bool PlayOnEnable() const { return playOnEnable; }
    void SetPlayOnEnable(bool value) { playOnEnable = value; }

    // Plays the clip from its start (restarting it if it plays). Needs a clip and an enabled
    // source on an active object; otherwise one log line and nothing.
    void Play();
    // Plays the clip after `seconds` of real time; IsPlaying is true while it waits.
    void PlayDelayed(float seconds);
    // Plays `clip` once over whatever plays, at Volume() * volumeScale; Stop ends it too.
    void PlayOneShot(const std::shared_ptr<const AudioClip>& clip, float volumeScale = 1.0f);
    void Stop();
    void Pause();
    void UnPause();
    // The clip or a one-shot is sounding, or a delayed play is waiting; false while paused.
    bool IsPlaying() const;
    bool IsPaused() const { return paused; }
    // Seconds into the clip (0 when it does not play).
    float Time() const;
    // Moves the clip playing (or paused) to `seconds` into it, at least 0: past its end a looping
    // clip wraps and any other ends. Nothing when the clip does not play.
    void SetTime(float seconds);

    // A temporary fully positional sound at `position` that frees itself when done.
    static void PlayClipAtPoint(const std::shared_ptr<const AudioClip>& clip, Vector3 position, float volume = 1.0f);

protected:
    void OnCreated() override;
    void OnEnabled() override;
    void OnDisabled() override;
    void OnDestroyed() override;

private:
    friend class AudioService;

    struct OneShot {
        AudioBackend::VoiceId voice;
        float volumeScale;
    };

    bool CanPlay(const char* what) const;
    VoiceSettings SettingsFor(float volumeScale, bool looping) const;
    void StartClip(double offset);
    void RecordStart(const std::shared_ptr<const AudioClip>& started, bool oneShot, float volumeScale,
                     Vector3 position) const;
    // Called by the service at the end of each frame: before the backend advances, the voices
    // take the object's place and the current settings; after it, a delayed play counts down.
    void FollowObject();
    void CountDownDelay(double unscaledDelta);
    // After the backend advanced: forget the voices that ended.
    void DropEndedVoices();
    // Most sources of a level are silent at any moment: those the service passes by.
    bool HasVoices() const { return mainVoice != AudioBackend::NO_VOICE || !oneShots.empty(); }
    void Leave();

    std::shared_ptr<const AudioClip> clip;
    float volume = 1.0f;
    float pitch = 1.0f;
    bool loop = false;
    float spatialBlend = 0.0f;
    float minDistance = 1.0f;
    float maxDistance = 500.0f;
    bool playOnEnable = true;
    AudioGroup group = AudioGroup::Effects;

    AudioBackend::VoiceId mainVoice = AudioBackend::NO_VOICE;
    std::vector<OneShot> oneShots;
    bool delayPending = false;
    double delayLeft = 0.0;
    bool delayAskedThisFrame = false;
    bool paused = false;
    bool registered = false;
};

}  // namespace engine
