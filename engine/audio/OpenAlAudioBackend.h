#pragma once

#include "engine/audio/AudioBackend.h"

#include <memory>
#include <unordered_map>
#include <vector>

namespace engine {

// Real 3D sound through OpenAL Soft: distance attenuation is inverse-distance clamped between a
// voice's minimum and maximum distance (full volume up to the minimum distance, minDistance /
// distance after it, constant beyond the maximum), and pitch, gain and the listener's place and
// orientation are applied by the mixer. Playback runs on the device's clock, in real time.
class OpenAlAudioBackend final : public AudioBackend {
public:
    // The system's default output device; null (after one log line) when none can be opened.
    // AudioService::UseDefaultDevice then carries on with the silent backend.
    static std::unique_ptr<OpenAlAudioBackend> OpenDefaultDevice();
    // A device that renders into memory on request (RenderStereo), faster than real time; null
    // (after one log line) when the library lacks the loopback extension.
    static std::unique_ptr<OpenAlAudioBackend> OpenLoopback(int sampleRate = 44100);

    ~OpenAlAudioBackend() override;
    OpenAlAudioBackend(const OpenAlAudioBackend&) = delete;
    OpenAlAudioBackend& operator=(const OpenAlAudioBackend&) = delete;

    std::string_view Name() const override { return loopback ? "openal-loopback" : "openal"; }
    bool IsAudible() const override { return true; }

    VoiceId Start(const std::shared_ptr<const AudioClip>& clip, const VoiceSettings& settings, double startOffset) override;
    void Update(VoiceId voice, const VoiceSettings& settings) override;
    void Stop(VoiceId voice) override;
    void SetPaused(VoiceId voice, bool paused) override;
    bool IsAlive(VoiceId voice) const override;
    double Position(VoiceId voice) const override;
    void SetListener(const ListenerSettings& listener) override;
    void Advance(double unscaledDelta) override;
    void StopAll() override;

    // Loopback only: mixes the next `frames` frames of interleaved stereo (left first) floats
    // into `output` (which must hold 2 * frames values). Does nothing on a real device.
    void RenderStereo(float* output, int frames);
    bool IsLoopback() const { return loopback; }
    int SampleRate() const { return sampleRate; }

private:
    struct Voice {
        unsigned source = 0;
        std::shared_ptr<const AudioClip> clip;  // the clip as buffered (mono for placed voices)
    };
    struct Buffer {
        std::weak_ptr<const AudioClip> clip;
        unsigned buffer = 0;
    };

    OpenAlAudioBackend(void* device, void* context, bool loopback, int sampleRate);
    void MakeCurrent() const;
    unsigned BufferFor(const std::shared_ptr<const AudioClip>& clip);
    unsigned TakeSource();
    void ReleaseSource(unsigned source);
    void Apply(unsigned source, const VoiceSettings& settings) const;
    void ReleaseUnusedBuffers();

    void* device;   // ALCdevice*
    void* context;  // ALCcontext*
    bool loopback;
    int sampleRate;
    std::unordered_map<VoiceId, Voice> voices;
    std::unordered_map<const AudioClip*, Buffer> buffers;
    std::vector<unsigned> freeSources;
    VoiceId nextVoice = 1;
    bool warnedOutOfSources = false;
    int framesSinceSweep = 0;
};

}  // namespace engine
