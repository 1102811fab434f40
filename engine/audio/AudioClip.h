#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// A sound: interleaved signed 16-bit samples, mono or stereo, held decoded in memory, or (a
// streamed clip) an Ogg Vorbis file that stays on disk and is decoded piece by piece by each
// voice that plays it (AudioStream). Clips are shared between the sources that play them and
// never change after they are made.
class AudioClip : public std::enable_shared_from_this<AudioClip> {
public:
    // Reads a WAV (PCM 8/16/24/32-bit or 32/64-bit float) or Ogg Vorbis file, recognised by its
    // content. A missing, damaged or unsupported file gives null and one log line naming the path.
    // The clip is named after the file name without its folder and extension.
    static std::shared_ptr<AudioClip> LoadFile(const std::string& path);

    // For the resource loader: like LoadFile, but an Ogg Vorbis file only has its header read
    // here (a file that is not a readable stream is refused at once, as by LoadFile) and its
    // sound decoded on the clip loader's thread, so a scene's load does not wait for every
    // clip. Samples() waits for a decode under way, or decodes at once one not begun. Should
    // the sound turn out damaged past its header, that is logged once and the clip is silence.
    // One longer than STREAMED_ABOVE_SECONDS is never decoded whole: it opens as by OpenStreamed.
    static std::shared_ptr<AudioClip> Open(const std::string& path);
    // Ten seconds: every effect of the game is shorter (the longest, 6 s), and a sound this long
    // decoded whole holds 1.7 MB of stereo against a stream's 352 KB, while a stream costs each
    // voice an open file and a decoder, worth it only for a sound heard one at a time.
    static constexpr double STREAMED_ABOVE_SECONDS = 10.0;

    // For long sounds that play one at a time (music): an Ogg Vorbis file has only its header read
    // here and is never decoded whole: whoever plays it reads it through an AudioStream. A file
    // that is not Ogg Vorbis loads as by Open; an unreadable one gives null and one log line.
    static std::shared_ptr<AudioClip> OpenStreamed(const std::string& path);

    // Decodes a file's bytes already in memory; `origin` names the file in the log line.
    static std::shared_ptr<AudioClip> Decode(std::string_view name, const std::vector<std::uint8_t>& bytes,
                                             std::string_view origin);

    // A clip made by code (tones for tests and tools). Channels 1 or 2, a sample rate above 0, and a
    // sample count that is a whole number of frames; anything else gives null and a log line.
    static std::shared_ptr<AudioClip> Create(std::string name, std::vector<std::int16_t> samples, int channels,
                                             int sampleRate);

    const std::string& Name() const { return name; }
    // Interleaved samples; for stereo the left sample comes first. Empty for a streamed clip.
    const std::vector<std::int16_t>& Samples() const {
        if (pending) FinishDecode();
        return samples;
    }
    int Channels() const { return channels; }
    // Frames per second (one frame holds one sample per channel).
    int SampleRate() const { return sampleRate; }
    std::size_t FrameCount() const {
        return pending || IsStreamed() ? statedFrames : samples.size() / static_cast<std::size_t>(channels);
    }
    // False while the loader's thread may still be decoding the sound.
    bool IsDecoded() const { return !pending; }
    bool IsStreamed() const { return !streamPath.empty(); }
    // A streamed clip's file, and the channels stored in it (a streamed mono mix of a stereo
    // file reads two).
    const std::string& StreamPath() const { return streamPath; }
    int StreamFileChannels() const { return fileChannels; }
    // Bytes of decoded sound this clip holds in memory (none for a streamed one).
    std::size_t ResidentBytes() const { return samples.size() * sizeof(std::int16_t); }
    // Seconds of sound at pitch 1.
    double Length() const { return static_cast<double>(FrameCount()) / sampleRate; }

    // The clip mixed down to one channel (itself when already mono): only mono sounds can be
    // placed in space by the 3D backend. Made once, on first request; a streamed clip's mix is
    // streamed too, mixed as it is read.
    std::shared_ptr<const AudioClip> Mono() const;

    AudioClip(std::string name, std::vector<std::int16_t> samples, int channels, int sampleRate);

    struct PendingDecode;

private:
    void FinishDecode() const;
    static std::shared_ptr<AudioClip> Streamed(std::string name, std::string path, int fileChannels, int channels,
                                               int sampleRate, std::size_t frames);

    std::string name;
    mutable std::vector<std::int16_t> samples;
    // While the decode is pending: the job shared with the loader's thread. The length the
    // file's header states, for pending and streamed clips (a pending decode is cut or padded
    // to it, so a clip's length never changes under a playing sound).
    mutable std::shared_ptr<PendingDecode> pending;
    std::size_t statedFrames = 0;
    std::string streamPath;
    int fileChannels = 0;
    int channels;
    int sampleRate;
    mutable std::shared_ptr<const AudioClip> mono;
};

}  // namespace engine
