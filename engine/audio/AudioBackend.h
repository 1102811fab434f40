#pragma once

#include "engine/audio/AudioClip.h"
#include "engine/math/Vector3.h"

#include <cstdint>
#include <memory>
#include <string_view>

namespace engine {

// How one playing sound is heard. Positions are world metres in the game's frame (y up, z forward,
// x right); the backend converts to its own.
struct VoiceSettings {
    Vector3 position;
    float gain = 1.0f;   // [0, any), before the listener volume
    float pitch = 1.0f;  // playback speed, > 0
    bool loop = false;
    float spatialBlend = 0.0f;   // [0, 1]: 0 heard flat, 1 fully placed in space and attenuated
    float minDistance = 1.0f;    // metres: full volume up to here, then falling as minDistance / distance
    float maxDistance = 500.0f;  // metres: no further attenuation beyond this
};

// Where the sounds are heard from.
struct ListenerSettings {
    Vector3 position;
    Vector3 forward = Vector3::Forward();
    Vector3 up = Vector3::Up();
    float volume = 1.0f;  // [0, 1], applied to every sound
};

// A mixer of playing sounds ("voices"). Both implementations advance playback in real (unscaled)
// time: a pause of the game (time scale 0) does not hold the sound, as the sound card would not.
// A streamed clip plays like any other (position, looping, end, pausing and seeking alike); only
// the sound heard comes from its file a piece at a time.
class AudioBackend {
public:
    using VoiceId = std::uint32_t;
    static constexpr VoiceId NO_VOICE = 0;

    virtual ~AudioBackend() = default;

    virtual std::string_view Name() const = 0;
    // True when a sound device (or a loopback renderer) is behind this backend.
    virtual bool IsAudible() const = 0;

    // Starts `clip` `startOffset` seconds of clip time in. Returns NO_VOICE when it cannot play.
    virtual VoiceId Start(const std::shared_ptr<const AudioClip>& clip, const VoiceSettings& settings,
                          double startOffset) = 0;
    virtual void Update(VoiceId voice, const VoiceSettings& settings) = 0;
    virtual void Stop(VoiceId voice) = 0;
    virtual void SetPaused(VoiceId voice, bool paused) = 0;
    // Started, not yet at its end and not stopped (a paused voice still counts).
    virtual bool IsAlive(VoiceId voice) const = 0;
    // Seconds of clip time played so far.
    virtual double Position(VoiceId voice) const = 0;
    // Moves a voice (playing or paused) to `seconds` of clip time, at least 0: past the clip's
    // end a looping voice wraps and any other ends.
    virtual void Seek(VoiceId voice, double seconds) = 0;

    virtual void SetListener(const ListenerSettings& listener) = 0;
    // Called once per frame with the frame's unscaled seconds.
    virtual void Advance(double unscaledDelta) = 0;
    virtual void StopAll() = 0;
};

}  // namespace engine
