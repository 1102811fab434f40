#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace engine {

class AudioClip;

// Reads a streamed clip's Ogg Vorbis file a piece at a time, for the voice that plays it: the
// file stays on disk and only what is asked for is decoded. One stream per playing voice, used
// on one thread. The sound is cut at the length the clip's header stated, and given in the
// clip's channels (a stereo file read for a mono clip is mixed down).
class AudioStream {
public:
    struct Header {
        int channels = 0;
        int sampleRate = 0;
        std::size_t frames = 0;  // the length the file states
        // When the file stops before its stream's end (a copy or a download cut short), what a
        // log line says of it ("is cut short (why): its sound ends at 6.4 s"); else empty. Such a
        // file still plays: `frames` is then the length of its whole pages.
        std::string cutShort;
    };
    // The format and length of the Ogg Vorbis file at `path`, read from its first and last pages
    // without decoding any sound. `isOgg` tells whether the file is there and starts like an Ogg
    // file at all; nothing, with `reason` set, when it is not a stream that can be played.
    static std::optional<Header> ReadHeader(const std::string& path, bool& isOgg, std::string& reason);

    // The bytes of the Ogg page that starts at `page` when all of it lies within `available`
    // bytes; 0 when no page starts there or it runs past them.
    static std::size_t OggPageBytes(const std::uint8_t* page, std::size_t available);
    static constexpr std::size_t OGG_PAGE_HEADER = 27;
    static constexpr std::uint8_t OGG_END_OF_STREAM = 0x04;

    // Opens the clip's file; null after one log line naming the file when it cannot be read or no
    // longer matches the clip. `clip` must be streamed.
    static std::unique_ptr<AudioStream> Open(const AudioClip& clip);

    ~AudioStream();
    AudioStream(const AudioStream&) = delete;
    AudioStream& operator=(const AudioStream&) = delete;

    // Decodes up to `frames` frames of interleaved 16-bit samples into `out` (room for frames *
    // channels), from the current position on. At the clip's end a looping read goes on from its
    // start within the same call (no gap), any other stops. Returns the frames written: fewer
    // than asked only at the end of a read that does not loop, or when the file turns out
    // damaged, which is logged once (with the file and the second it happened) and ends the
    // stream for good.
    std::size_t Read(std::int16_t* out, std::size_t frames, bool loop);
    // Moves to `frame` frames into the clip (at most its length). False, logged once and the
    // stream ended, when the file cannot be moved in.
    bool Seek(std::size_t frame);

    // Frames into the clip of the next frame Read gives.
    std::size_t Position() const { return position; }
    std::size_t Length() const { return length; }
    int Channels() const { return channels; }
    int SampleRate() const { return sampleRate; }
    // True once the file was found damaged: nothing more comes from it.
    bool Failed() const { return failed; }

private:
    struct File;
    AudioStream(std::unique_ptr<File> file, std::string origin, int channels, int fileChannels, int sampleRate,
                std::size_t length);
    void Fail(const std::string& reason);

    std::unique_ptr<File> file;
    std::string origin;
    int channels;
    int fileChannels;
    int sampleRate;
    std::size_t length;
    std::size_t position = 0;
    bool failed = false;
};

}  // namespace engine
