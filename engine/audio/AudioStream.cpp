#include "engine/audio/AudioStream.h"

#include "engine/audio/AudioClip.h"
#include "engine/core/Log.h"
#include "engine/platform/FileSystem.h"

#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <iomanip>
#include <sstream>
#include <vector>

namespace engine {

namespace {

// vorbisfile reads the file itself through these, so only the pages it needs come off the disk.
std::size_t FileRead(void* destination, std::size_t size, std::size_t count, void* source) {
    return std::fread(destination, size, count, static_cast<std::FILE*>(source));
}

int FileSeek(void* source, ogg_int64_t offset, int whence) {
    return std::fseek(static_cast<std::FILE*>(source), static_cast<long>(offset), whence);
}

long FileTell(void* source) { return std::ftell(static_cast<std::FILE*>(source)); }

// Gives one decimal for log lines: frame 66150 at 44100 Hz becomes 1.5.
std::string Seconds(std::size_t frame, int sampleRate) {
    std::ostringstream text;
    text << std::fixed << std::setprecision(1) << static_cast<double>(frame) / sampleRate;
    return text.str();
}

// Why the file does not end with the last page of its stream, or "" when it does. The decoder
// takes a file cut short for a shorter whole one (its length is that of its last whole page), so
// the end is looked at here: only the tail is read, as a page is at most 65307 bytes.
std::string CutShort(std::FILE* handle) {
    constexpr long LONGEST_PAGE = 27 + 255 + 255 * 255;
    if (std::fseek(handle, 0, SEEK_END) != 0) return "its end cannot be read";
    const long size = std::ftell(handle);
    const long from = std::max(0L, size - LONGEST_PAGE);
    std::vector<std::uint8_t> tail(static_cast<std::size_t>(std::max(0L, size - from)));
    if (tail.empty() || std::fseek(handle, from, SEEK_SET) != 0 ||
        std::fread(tail.data(), 1, tail.size(), handle) != tail.size()) {
        return "its end cannot be read";
    }
    // The last page is the one that ends exactly at the file's end.
    for (std::size_t at = tail.size(); at-- > 0;) {
        if (AudioStream::OggPageBytes(&tail[at], tail.size() - at) != tail.size() - at) continue;
        if ((tail[at + 5] & AudioStream::OGG_END_OF_STREAM) != 0) return "";
        return "its last page does not end the stream";
    }
    return "it ends inside a page";
}

}  // namespace

// The open file and its decoder; the decoder owns the FILE once it opened and closes it.
struct AudioStream::File {
    OggVorbis_File vorbis{};
    bool open = false;
    ~File() {
        // Clearing the decoder closes the FILE through the close callback. The open flag is set
        // after a successful open, so earlier failures must close the handle themselves.
        if (open) ov_clear(&vorbis);
    }

    // Opens `path` and checks that it is a playable stream; false with `reason` otherwise.
    // With `cutShort`, also tells there why the file stops before its stream's end.
    bool Open(const std::string& path, bool& isOgg, std::string& reason, std::string* cutShort = nullptr) {
        isOgg = false;
        if (!FileSystem::Exists(path)) {
            reason = "no such file";
            return false;
        }
        std::FILE* handle = std::fopen(path.c_str(), "rb");
        if (handle == nullptr) {
            reason = std::string("cannot open it (") + std::strerror(errno) + ")";
            return false;
        }
        char magic[4] = {};
        isOgg = std::fread(magic, 1, 4, handle) == 4 && std::memcmp(magic, "OggS", 4) == 0;
        if (isOgg && cutShort != nullptr) *cutShort = CutShort(handle);
        if (!isOgg || std::fseek(handle, 0, SEEK_SET) != 0) {
            isOgg = false;
            reason = "not an Ogg file";
            std::fclose(handle);
            return false;
        }
        const ov_callbacks callbacks{FileRead, FileSeek,
                                     [](void* source) { return std::fclose(static_cast<std::FILE*>(source)); },
                                     FileTell};
        if (const int status = ov_open_callbacks(handle, &vorbis, nullptr, 0, callbacks); status != 0) {
            // On failure the decoder leaves the file to us.
            std::fclose(handle);
            reason = "not a readable Ogg Vorbis stream (error " + std::to_string(status) + ")";
            return false;
        }
        open = true;
        const vorbis_info* info = ov_info(&vorbis, -1);
        if (info == nullptr || info->channels < 1 || info->channels > 2 || info->rate <= 0) {
            reason = info == nullptr
                         ? "no stream information"
                         : "unsupported channel count " + std::to_string(info->channels) + " (mono or stereo only)";
            return false;
        }
        if (ov_pcm_total(&vorbis, -1) <= 0) {
            reason = "no length stated";
            return false;
        }
        return true;
    }
};

std::optional<AudioStream::Header> AudioStream::ReadHeader(const std::string& path, bool& isOgg, std::string& reason) {
    File file;
    std::string cutShort;
    if (!file.Open(path, isOgg, reason, &cutShort)) return std::nullopt;
    const vorbis_info* info = ov_info(&file.vorbis, -1);
    Header header{info->channels, static_cast<int>(info->rate),
                  static_cast<std::size_t>(ov_pcm_total(&file.vorbis, -1)), ""};
    if (!cutShort.empty()) {
        header.cutShort =
            "is cut short (" + cutShort + "): its sound ends at " + Seconds(header.frames, header.sampleRate) + " s";
    }
    return header;
}

std::size_t AudioStream::OggPageBytes(const std::uint8_t* page, std::size_t available) {
    if (available < OGG_PAGE_HEADER || std::memcmp(page, "OggS", 4) != 0) return 0;
    const std::size_t segments = page[OGG_PAGE_HEADER - 1];
    if (available < OGG_PAGE_HEADER + segments) return 0;
    std::size_t bytes = OGG_PAGE_HEADER + segments;
    for (std::size_t i = 0; i < segments; ++i) bytes += page[OGG_PAGE_HEADER + i];
    return bytes <= available ? bytes : 0;
}

std::unique_ptr<AudioStream> AudioStream::Open(const AudioClip& clip) {
    const std::string& path = clip.StreamPath();
    auto file = std::make_unique<File>();
    bool isOgg = false;
    std::string reason;
    if (file->Open(path, isOgg, reason)) {
        const vorbis_info* info = ov_info(&file->vorbis, -1);
        if (info->channels == clip.StreamFileChannels() && info->rate == clip.SampleRate()) {
            // The clip's stated length holds even if the file grew since: a clip never changes.
            const auto inFile = static_cast<std::size_t>(ov_pcm_total(&file->vorbis, -1));
            const std::size_t length = std::min(clip.FrameCount(), inFile);
            if (inFile < clip.FrameCount()) {
                Log::Error("Audio: clip '" + path + "' is shorter than when it was loaded: its sound ends at " +
                           Seconds(inFile, clip.SampleRate()) + " s, not " +
                           Seconds(clip.FrameCount(), clip.SampleRate()) + " s; it plays what is there");
            }
            return std::unique_ptr<AudioStream>(
                new AudioStream(std::move(file), path, clip.Channels(), info->channels, clip.SampleRate(), length));
        }
        reason = "the file changed since it was loaded";
    }
    Log::Error("Audio: cannot stream clip '" + path + "': " + reason);
    return nullptr;
}

AudioStream::AudioStream(std::unique_ptr<File> file_, std::string origin_, int channels_, int fileChannels_,
                         int sampleRate_, std::size_t length_)
    : file(std::move(file_)),
      origin(std::move(origin_)),
      channels(channels_),
      fileChannels(fileChannels_),
      sampleRate(sampleRate_),
      length(length_) {}

// Defined here because File is an incomplete type in the header.
AudioStream::~AudioStream() = default;

void AudioStream::Fail(const std::string& reason) {
    // Read and Seek both test this flag first, which keeps the error to one log line. The position
    // has not moved yet, so the line names the second where the sound stops.
    failed = true;
    Log::Error("Audio: clip '" + origin + "' is damaged at " + Seconds(position, sampleRate) + " s (" + reason +
               "); its sound stops there");
}

bool AudioStream::Seek(std::size_t frame) {
    if (failed) return false;
    // Seeking to the length itself is allowed: the next Read then ends, or wraps if it loops.
    frame = std::min(frame, length);
    if (const int status = ov_pcm_seek(&file->vorbis, static_cast<ogg_int64_t>(frame)); status != 0) {
        Fail("cannot seek to " + Seconds(frame, sampleRate) + " s, error " + std::to_string(status));
        return false;
    }
    position = frame;
    return true;
}

std::size_t AudioStream::Read(std::int16_t* out, std::size_t frames, bool loop) {
    // Decoded in pieces of at most this many bytes, then mixed down if need be.
    constexpr std::size_t PIECE_BYTES = 4096 * 2 * sizeof(std::int16_t);
    std::int16_t piece[PIECE_BYTES / sizeof(std::int16_t)];
    const std::size_t fileFrameBytes = static_cast<std::size_t>(fileChannels) * sizeof(std::int16_t);
    std::size_t given = 0;
    while (given < frames && !failed) {
        if (position >= length) {
            if (!loop || !Seek(0)) break;
        }
        const std::size_t wanted = std::min({frames - given, length - position, PIECE_BYTES / fileFrameBytes});
        int section = 0;
        const long got = ov_read(&file->vorbis, reinterpret_cast<char*>(piece),
                                 static_cast<int>(wanted * fileFrameBytes), 0, 2, 1, &section);
        // A file never ends before the length its last page states, nor skips pages, unless damaged.
        if (got == 0) {
            Fail("it ends before its stated length");
            break;
        }
        if (got == OV_HOLE) {
            Fail("pages are missing or broken");
            break;
        }
        if (got < 0) {
            Fail("error " + std::to_string(got));
            break;
        }
        const vorbis_info* current = ov_info(&file->vorbis, section);
        if (current == nullptr || current->channels != fileChannels || current->rate != sampleRate) {
            Fail("chained streams with different formats");
            break;
        }
        const std::size_t count = static_cast<std::size_t>(got) / fileFrameBytes;
        std::int16_t* target = out + given * static_cast<std::size_t>(channels);
        if (channels == fileChannels) {
            std::memcpy(target, piece, count * fileFrameBytes);
        } else {
            for (std::size_t i = 0; i < count; ++i)
                target[i] = static_cast<std::int16_t>((piece[2 * i] + piece[2 * i + 1]) / 2);
        }
        given += count;
        position += count;
    }
    return given;
}

}  // namespace engine
