#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// A decoded sound: interleaved signed 16-bit samples, mono or stereo. Clips are shared between the
// sources that play them and never change after they are made.
class AudioClip : public std::enable_shared_from_this<AudioClip> {
public:
    // Reads a WAV (PCM 8/16/24/32-bit or 32/64-bit float) or Ogg Vorbis file, recognised by its
    // content. A missing, damaged or unsupported file gives null and one log line naming the path.
    // The clip is named after the file name without its folder and extension.
    static std::shared_ptr<AudioClip> LoadFile(const std::string& path);

    // Decodes a file's bytes already in memory; `origin` names the file in the log line.
    static std::shared_ptr<AudioClip> Decode(std::string_view name, const std::vector<std::uint8_t>& bytes,
                                             std::string_view origin);

    // A clip made by code (tones for tests and tools). Channels 1 or 2, a sample rate above 0, and a
    // sample count that is a whole number of frames; anything else gives null and a log line.
    static std::shared_ptr<AudioClip> Create(std::string name, std::vector<std::int16_t> samples, int channels,
                                             int sampleRate);

    const std::string& Name() const { return name; }
    // Interleaved samples; for stereo the left sample comes first.
    const std::vector<std::int16_t>& Samples() const { return samples; }
    int Channels() const { return channels; }
    // Frames per second (one frame holds one sample per channel).
    int SampleRate() const { return sampleRate; }
    std::size_t FrameCount() const { return samples.size() / static_cast<std::size_t>(channels); }
    // Seconds of sound at pitch 1.
    double Length() const { return static_cast<double>(FrameCount()) / sampleRate; }

    // The clip mixed down to one channel (itself when already mono): only mono sounds can be
    // placed in space by the 3D backend. Made once, on first request.
    std::shared_ptr<const AudioClip> Mono() const;

    AudioClip(std::string name, std::vector<std::int16_t> samples, int channels, int sampleRate);

private:
    std::string name;
    std::vector<std::int16_t> samples;
    int channels;
    int sampleRate;
    mutable std::shared_ptr<const AudioClip> mono;
};

}  // namespace engine
