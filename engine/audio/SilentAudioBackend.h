#pragma once

#include "engine/audio/AudioBackend.h"

#include <unordered_map>

namespace engine {

// Plays nothing but keeps every voice's state, advancing playback by (pitch-scaled) frame time:
// used for headless runs, for tests and when no sound device opens. A streamed clip is never
// read here (its header gave its length), so a headless run costs no decoding; a file damaged
// past its header is found only where sound is heard.
class SilentAudioBackend final : public AudioBackend {
public:
    struct Voice {
        std::shared_ptr<const AudioClip> clip;
        VoiceSettings settings;
        double position = 0.0;  // seconds of clip time
        bool paused = false;
        // A frame's delta is time that passed before the frame ran, so a voice started inside a
        // frame begins counting with the next frame's delta; one started between frames (test
        // code, the end of a frame) counts from the next frame on as well, and that is its delta.
        bool startedThisFrame = false;
    };

    std::string_view Name() const override { return "silent"; }
    bool IsAudible() const override { return false; }

    VoiceId Start(const std::shared_ptr<const AudioClip>& clip, const VoiceSettings& settings,
                  double startOffset) override;
    void Update(VoiceId voice, const VoiceSettings& settings) override;
    void Stop(VoiceId voice) override;
    void SetPaused(VoiceId voice, bool paused) override;
    bool IsAlive(VoiceId voice) const override;
    double Position(VoiceId voice) const override;
    void Seek(VoiceId voice, double seconds) override;
    void SetListener(const ListenerSettings& settings) override { listener = settings; }
    void Advance(double unscaledDelta) override;
    void StopAll() override { voices.clear(); }

    // What a test can look at: the live voices and the last listener given.
    const Voice* Find(VoiceId voice) const;
    std::size_t VoiceCount() const { return voices.size(); }
    const std::unordered_map<VoiceId, Voice>& Voices() const { return voices; }
    const ListenerSettings& Listener() const { return listener; }

private:
    std::unordered_map<VoiceId, Voice> voices;
    ListenerSettings listener;
    VoiceId nextVoice = 1;
};

}  // namespace engine
