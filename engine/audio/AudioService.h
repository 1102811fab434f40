#pragma once

#include "engine/audio/AudioBackend.h"
#include "engine/core/EngineSystem.h"
#include "engine/math/Vector3.h"

#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <vector>

namespace engine {

class AudioListener;
class AudioSource;

// Which of the player's volume settings a sound follows. Voices count as effects.
enum class AudioGroup { Effects, Music };

// The game's sound: owns the backend, drives every audio source at the end of each frame, places
// the listener, keeps the global listener volume and a record of every sound started, so tests
// hear what a player would hear. Made with the silent backend when the engine's systems start;
// the desktop platform gives it the sound device.
class AudioService final : public EngineSystem {
public:
    enum class SoundKind { Play, OneShot, AtPoint };

    // One sound the game started, as it was asked for (recorded even if the backend could not
    // voice it, so both backends give the same record).
    struct StartedSound {
        std::shared_ptr<const AudioClip> clip;
        std::string clipName;
        SoundKind kind = SoundKind::Play;
        // The source it played on, for comparison only (it may be gone); null for AtPoint.
        const AudioSource* source = nullptr;
        std::string objectName;    // the source's scene object; empty for AtPoint
        float volume = 1.0f;       // the source's volume, or the point sound's volume
        float volumeScale = 1.0f;  // a one-shot's scale; 1 otherwise
        float pitch = 1.0f;
        bool loop = false;
        float spatialBlend = 0.0f;
        Vector3 position;   // world metres at the start
        double time = 0.0;  // scaled seconds since start (Time::TimeSinceStart)
        double unscaledTime = 0.0;
        std::int64_t frame = 0;
    };

    static AudioService& Instance();
    // The service if it was ever made and still lives (components leaving late ask this).
    static AudioService* Existing();

    // Replaces the backend; everything playing on the old one stops.
    void SetBackend(std::unique_ptr<AudioBackend> backend);
    AudioBackend& Backend() { return *backend; }
    // Tries the system's sound device; without one, one log line and the silent backend.
    void UseDefaultDevice();
    // Back to the silent backend, closing any device (before the program ends).
    void Shutdown();

    float ListenerVolume() const { return listenerVolume; }
    // Clamped to [0, 1]; applies to every sound at once, playing or not.
    void SetListenerVolume(float volume);

    // The player's volume settings, each in [0, 1] (clamped). They multiply with the listener
    // volume the game sets (so a pause that silences the listener still silences everything):
    // master scales every sound, a group's volume the sounds of that group. Sounds playing now
    // change at once.
    float MasterVolume() const { return masterVolume; }
    void SetMasterVolume(float volume);
    float GroupVolume(AudioGroup group) const;
    void SetGroupVolume(AudioGroup group, float volume);

    // A positional sound at a fixed point that frees itself when it ends (full 3D, minimum
    // distance 1, maximum 500), in the effects group. A missing clip logs one line and plays
    // nothing.
    void PlayClipAtPoint(const std::shared_ptr<const AudioClip>& clip, Vector3 position, float volume);
    int PlayingPointSounds() const { return static_cast<int>(pointSounds.size()); }

    // Oldest first; the oldest are dropped beyond RECORD_LIMIT so that long runs stay small.
    const std::deque<StartedSound>& StartedSounds() const { return started; }
    std::int64_t StartedCount() const { return startedTotal; }
    void ClearStartedSounds() { started.clear(); }
    static constexpr std::size_t RECORD_LIMIT = 65536;

    void OnFrameEnd(float unscaledDelta) override;
    void OnReset() override;

    ~AudioService() override;
    AudioService(const AudioService&) = delete;
    AudioService& operator=(const AudioService&) = delete;

private:
    friend class AudioSource;
    friend class AudioListener;

    struct PointSound {
        AudioBackend::VoiceId voice;
        VoiceSettings settings;  // as asked for, before the group's volume
    };

    AudioService();
    void Register(AudioSource& source);
    void Unregister(AudioSource& source);
    void ListenerEnabled(AudioListener& listener);
    void ListenerGone(AudioListener& listener);
    void Record(StartedSound sound);
    void PlaceListener();
    void StopEverything();
    // Every voice takes the current volumes (and its source's place) now.
    void UpdateVoices();

    std::unique_ptr<AudioBackend> backend;
    std::vector<AudioSource*> sources;
    std::vector<AudioListener*> listeners;  // in the order they were enabled; the last one hears
    std::vector<PointSound> pointSounds;
    std::deque<StartedSound> started;
    std::int64_t startedTotal = 0;
    float listenerVolume = 1.0f;
    float masterVolume = 1.0f;
    float musicVolume = 1.0f;
    float effectsVolume = 1.0f;
    bool warnedNoListener = false;
};

}  // namespace engine
