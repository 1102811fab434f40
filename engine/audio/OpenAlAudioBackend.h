#pragma once

#include "engine/audio/AudioBackend.h"
#include "engine/audio/AudioStream.h"

#include <deque>
#include <memory>
#include <optional>
#include <unordered_map>
#include <vector>

namespace engine {

// Real 3D sound through OpenAL Soft: distance attenuation is inverse-distance clamped between a
// voice's minimum and maximum distance (full volume up to the minimum distance, minDistance /
// distance after it, constant beyond the maximum), and pitch, gain and the listener's place and
// orientation are applied by the mixer. Playback runs on the device's clock, in real time.
// A streamed clip is played from a small ring of buffers queued on its source and refilled from
// its file at each Advance, on the game's thread: the mixer and the file reader then need no
// locks (and the browser has no thread to give them), and the ring outlasts the long frames met
// while music plays (a longer stall only pauses the music until the next Advance queues more and
// restarts it).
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

    VoiceId Start(const std::shared_ptr<const AudioClip>& clip, const VoiceSettings& settings,
                  double startOffset) override;
    void Update(VoiceId voice, const VoiceSettings& settings) override;
    void Stop(VoiceId voice) override;
    void SetPaused(VoiceId voice, bool paused) override;
    bool IsAlive(VoiceId voice) const override;
    double Position(VoiceId voice) const override;
    void Seek(VoiceId voice, double seconds) override;
    void SetListener(const ListenerSettings& listener) override;
    void Advance(double unscaledDelta) override;
    void StopAll() override;

    // Loopback only: mixes the next `frames` frames of interleaved stereo (left first) floats
    // into `output` (which must hold 2 * frames values). Does nothing on a real device.
    void RenderStereo(float* output, int frames);
    bool IsLoopback() const { return loopback; }
    int SampleRate() const { return sampleRate; }
    // Bytes of decoded sound the mixer holds: whole clips' buffers and the streams' rings.
    std::size_t ResidentBytes() const;

    // A streaming voice's ring: about 2 s at 44.1 kHz, 352 KB of stereo. The level's build is
    // the longest frame under music (the menu's, fading out): 0.83 s measured on a loaded machine,
    // where a ring of 0.74 s ran dry and cut the fade. Two seconds cover it twice over and cost
    // 4 ms of decoding when a piece starts.
    static constexpr int STREAM_BUFFERS = 22;
    static constexpr std::size_t STREAM_BUFFER_FRAMES = 4096;

private:
    struct Stream {
        std::unique_ptr<AudioStream> reader;
        struct Queued {
            unsigned buffer;
            std::size_t start;   // frames into the clip of the buffer's first frame
            std::size_t frames;  // it may run past the clip's end into a loop's start
        };
        std::deque<Queued> queued;    // in play order; the head is playing or was played last
        std::vector<unsigned> spare;  // taken back from the source, waiting for sound
        bool loop = false;
        bool paused = false;
        // The reader has nothing more to give: its end without a loop, or a damaged file.
        bool Drained() const { return reader->Failed() || (!loop && reader->Position() >= reader->Length()); }
    };
    struct Voice {
        unsigned source = 0;
        std::shared_ptr<const AudioClip> clip;  // the clip as buffered (mono for placed voices)
        std::unique_ptr<Stream> stream;         // for a streamed clip
        std::optional<VoiceSettings> applied;   // what the source was last told (none: a new voice)
    };
    struct Buffer {
        std::weak_ptr<const AudioClip> clip;
        unsigned buffer = 0;
        std::size_t bytes = 0;
    };

    OpenAlAudioBackend(void* device, void* context, bool loopback, int sampleRate);
    void MakeCurrent() const;
    unsigned BufferFor(const std::shared_ptr<const AudioClip>& clip);
    unsigned TakeSource();
    void ReleaseVoice(Voice& voice);
    // Tells the source what differs from the voice's last settings (everything, for a new voice).
    void Apply(Voice& voice, const VoiceSettings& settings);
    void ReleaseUnusedBuffers();
    VoiceId StartStream(std::shared_ptr<const AudioClip> played, const VoiceSettings& settings, double offset);
    // Queues sound into every spare buffer of the voice's ring while the file gives any.
    void FillStream(Voice& voice);
    // Takes back the buffers played, refills them and restarts a source that ran dry.
    void ServiceStream(Voice& voice);
    bool StreamEnded(const Voice& voice) const;
    VoiceId Add(Voice voice);

    void* device;   // ALCdevice*
    void* context;  // ALCcontext*
    bool loopback;
    int sampleRate;
    std::unordered_map<VoiceId, Voice> voices;
    std::unordered_map<const AudioClip*, Buffer> buffers;
    std::vector<unsigned> freeSources;
    std::vector<std::int16_t> streamScratch;
    std::optional<ListenerSettings> listenerApplied;
    VoiceId nextVoice = 1;
    bool warnedOutOfSources = false;
    int framesSinceSweep = 0;
};

}  // namespace engine
