/*
 * Turns WAV and Ogg Vorbis bytes into interleaved 16-bit samples and builds clips around them.
 * LoadFile and Decode do the whole job before returning, while Open reads an Ogg header first and
 * either queues the decode on the loader thread or, for a long sound, hands over to OpenStreamed,
 * which keeps the path instead of samples. A queued clip and its job share one PendingDecode;
 * FinishDecode has to run before the clip's samples can be used, and fits them to the length the
 * header stated. The decoders report failure through a reason string, which their callers log.
 * Mono derives a one-channel clip from a stereo one and caches it.
 */
#include "engine/audio/AudioClip.h"

#include "engine/audio/AudioStream.h"
#include "engine/core/Log.h"
#include "engine/platform/FileSystem.h"
#include "engine/platform/LoaderThread.h"

#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <optional>

namespace engine {

namespace {

// Every decoder failure is a reason string; the caller turns it into the one log line.
struct Decoded {
    // Interleaved: a stereo frame is two neighbouring entries, left out of any per-channel split,
    // so the size is a multiple of channels once a decoder returns.
    std::vector<std::int16_t> samples;
    int channels = 0;
    int sampleRate = 0;
};
using DecodeResult = std::optional<Decoded>;

// Built from single bytes, so neither the host's byte order nor the alignment of p matters. The
// caller must have checked that four bytes are there.
std::uint32_t ReadU32(const std::uint8_t* p) {
    return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
           (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}

// Low byte first: the bytes 0x44 0xAC give 0xAC44, which is 44100.
std::uint16_t ReadU16(const std::uint8_t* p) { return static_cast<std::uint16_t>(p[0] | (p[1] << 8)); }

// Scales by 32767 on both sides, so -1.0 becomes -32767 and 0.5 becomes 16384 (16383.5 rounded
// away from zero). NaN and infinities become silence before the clamp, since clamp would let a NaN
// through to lround.
std::int16_t FloatToSample(double value) {
    if (!std::isfinite(value)) return 0;
    value = std::clamp(value, -1.0, 1.0);
    return static_cast<std::int16_t>(std::lround(value * 32767.0));
}

constexpr std::uint16_t WAVE_FORMAT_PCM = 1;
constexpr std::uint16_t WAVE_FORMAT_IEEE_FLOAT = 3;
constexpr std::uint16_t WAVE_FORMAT_EXTENSIBLE = 0xFFFE;

// Walks the chunks first and judges the format only afterwards, so the format and data chunks may
// come in either order and other chunks are skipped. If a chunk kind appears twice, the later one
// counts.
DecodeResult DecodeWav(const std::vector<std::uint8_t>& bytes, std::string& reason) {
    if (bytes.size() < 12 || std::memcmp(bytes.data(), "RIFF", 4) != 0 ||
        std::memcmp(bytes.data() + 8, "WAVE", 4) != 0) {
        reason = "not a RIFF WAVE file";
        return std::nullopt;
    }
    std::uint16_t format = 0;
    int channels = 0;
    std::uint32_t sampleRate = 0;
    int bitsPerSample = 0;
    int blockAlign = 0;
    bool haveFormat = false;
    const std::uint8_t* data = nullptr;
    std::size_t dataSize = 0;

    // The first chunk follows the 12-byte RIFF header. Fewer than 8 bytes left over cannot hold a
    // chunk header and end the walk without an error.
    std::size_t offset = 12;
    while (offset + 8 <= bytes.size()) {
        const std::uint8_t* chunk = bytes.data() + offset;
        const std::uint32_t size = ReadU32(chunk + 4);
        const std::size_t bodyStart = offset + 8;
        // Compared by subtraction because the loop condition guarantees bodyStart is within the
        // file, so this cannot wrap, whereas adding a huge size to an offset could where size_t is
        // 32 bits.
        if (size > bytes.size() - bodyStart) {
            reason =
                "chunk '" + std::string(reinterpret_cast<const char*>(chunk), 4) + "' runs past the end of the file";
            return std::nullopt;
        }
        const std::uint8_t* body = chunk + 8;
        if (std::memcmp(chunk, "fmt ", 4) == 0) {
            // The fields read below end at byte 16 of the body, with bitsPerSample in bytes 14 and
            // 15.
            if (size < 16) {
                reason = "format chunk is too short";
                return std::nullopt;
            }
            format = ReadU16(body);
            channels = ReadU16(body + 2);
            sampleRate = ReadU32(body + 4);
            blockAlign = ReadU16(body + 12);
            bitsPerSample = ReadU16(body + 14);
            if (format == WAVE_FORMAT_EXTENSIBLE) {
                // The sub-format GUID takes 16 bytes from byte 24, hence 40.
                if (size < 40) {
                    reason = "extensible format chunk is too short";
                    return std::nullopt;
                }
                // The sub-format GUID starts with the ordinary format tag.
                format = ReadU16(body + 24);
            }
            haveFormat = true;
        } else if (std::memcmp(chunk, "data", 4) == 0) {
            // Points into the caller's bytes and owns nothing. An empty data chunk still sets it,
            // so such a file gives a clip of no frames rather than the "no data chunk" error.
            data = body;
            dataSize = size;
        }
        // Chunks are padded to an even length.
        offset = bodyStart + size + (size & 1u);
    }
    if (!haveFormat) {
        reason = "no format chunk";
        return std::nullopt;
    }
    if (data == nullptr) {
        reason = "no data chunk";
        return std::nullopt;
    }
    if (channels < 1 || channels > 2) {
        reason = "unsupported channel count " + std::to_string(channels) + " (mono or stereo only)";
        return std::nullopt;
    }
    // The upper bound also keeps the later cast to int in range.
    if (sampleRate == 0 || sampleRate > 768000) {
        reason = "unsupported sample rate " + std::to_string(sampleRate);
        return std::nullopt;
    }
    const bool pcm = format == WAVE_FORMAT_PCM &&
                     (bitsPerSample == 8 || bitsPerSample == 16 || bitsPerSample == 24 || bitsPerSample == 32);
    const bool floating = format == WAVE_FORMAT_IEEE_FLOAT && (bitsPerSample == 32 || bitsPerSample == 64);
    if (!pcm && !floating) {
        reason =
            "unsupported sample format " + std::to_string(format) + " with " + std::to_string(bitsPerSample) + " bits";
        return std::nullopt;
    }
    const int bytesPerSample = bitsPerSample / 8;
    // Ensures that samples are packed without padding, as the loop below steps by bytesPerSample
    // alone: 24-bit stereo must state 3 * 2 = 6. As both factors are at least 1 here, it also
    // rules out a division by zero in the frame count.
    if (blockAlign != bytesPerSample * channels) {
        reason = "block size " + std::to_string(blockAlign) + " does not match the sample format";
        return std::nullopt;
    }

    Decoded decoded;
    decoded.channels = channels;
    decoded.sampleRate = static_cast<int>(sampleRate);
    // A trailing partial frame is dropped: it cannot be played.
    const std::size_t frameCount = dataSize / static_cast<std::size_t>(blockAlign);
    // With 16-bit stereo (4 bytes per frame), 10 data bytes give 2 frames and so 4 samples; the
    // last 2 bytes are left out.
    const std::size_t sampleCount = frameCount * static_cast<std::size_t>(channels);
    decoded.samples.resize(sampleCount);
    for (std::size_t i = 0; i < sampleCount; ++i) {
        const std::uint8_t* p = data + i * static_cast<std::size_t>(bytesPerSample);
        std::int16_t value = 0;
        if (floating && bitsPerSample == 32) {
            // Copied rather than read through a cast pointer, because p need not be aligned for a
            // float.
            float f;
            std::memcpy(&f, p, 4);
            value = FloatToSample(f);
        } else if (floating) {
            double d;
            std::memcpy(&d, p, 8);
            value = FloatToSample(d);
        } else if (bitsPerSample == 8) {
            // 8-bit WAV samples are unsigned with silence at 128: 128 becomes 0, 0 becomes -32768
            // and 255 becomes 32512.
            value = static_cast<std::int16_t>((static_cast<int>(p[0]) - 128) * 256);
        } else {
            // Little-endian signed PCM: the two most significant bytes are the last two.
            value = static_cast<std::int16_t>(ReadU16(p + bytesPerSample - 2));
        }
        decoded.samples[i] = value;
    }
    return decoded;
}

// Lets vorbisfile read from memory through the callbacks below. It borrows the bytes, which must
// outlive the open file; position stays between 0 and their size.
struct MemoryStream {
    const std::vector<std::uint8_t>* bytes;
    std::size_t position = 0;
};

// Follows fread: it hands out whole items and returns how many. With 10 bytes left, a request for
// 5 items of 4 bytes copies 8 bytes and returns 2.
std::size_t StreamRead(void* destination, std::size_t size, std::size_t count, void* source) {
    auto* stream = static_cast<MemoryStream*>(source);
    // Guards the division below.
    if (size == 0) return 0;
    const std::size_t available = (stream->bytes->size() - stream->position) / size;
    const std::size_t taken = std::min(count, available);
    std::memcpy(destination, stream->bytes->data() + stream->position, taken * size);
    stream->position += taken * size;
    return taken;
}

// Follows fseek: 0 on success, -1 for a target outside the data, in which case the position is
// unchanged. The end itself is a valid target, which vorbisfile uses to find the length. SEEK_SET
// keeps the base at 0.
int StreamSeek(void* source, ogg_int64_t offset, int whence) {
    auto* stream = static_cast<MemoryStream*>(source);
    ogg_int64_t base = 0;
    if (whence == SEEK_CUR) base = static_cast<ogg_int64_t>(stream->position);
    if (whence == SEEK_END) base = static_cast<ogg_int64_t>(stream->bytes->size());
    const ogg_int64_t target = base + offset;
    if (target < 0 || target > static_cast<ogg_int64_t>(stream->bytes->size())) return -1;
    stream->position = static_cast<std::size_t>(target);
    return 0;
}

long StreamTell(void* source) { return static_cast<long>(static_cast<MemoryStream*>(source)->position); }

// Clears the file on every way out of a decoder. Create it only after OpenOgg has succeeded, since
// OpenOgg cleans up after itself when it refuses a stream.
struct OggCloser {
    OggVorbis_File* file;
    ~OggCloser() { ov_clear(file); }
};

// Opens the stream and checks its header; the caller clears `file` when this succeeds.
const vorbis_info* OpenOgg(MemoryStream& stream, OggVorbis_File& file, std::string& reason) {
    // No close callback: the bytes belong to the caller, so there is nothing for ov_clear to
    // close.
    const ov_callbacks callbacks{StreamRead, StreamSeek, nullptr, StreamTell};
    if (const int status = ov_open_callbacks(&stream, &file, nullptr, 0, callbacks); status != 0) {
        reason = "not a readable Ogg Vorbis stream (error " + std::to_string(status) + ")";
        return nullptr;
    }
    const vorbis_info* info = ov_info(&file, -1);
    if (info == nullptr || info->channels < 1 || info->channels > 2 || info->rate <= 0) {
        reason = info == nullptr
                     ? "no stream information"
                     : "unsupported channel count " + std::to_string(info->channels) + " (mono or stereo only)";
        // The stream did open, but the caller gets nullptr and so makes no OggCloser; without this
        // the decoder's memory would leak.
        ov_clear(&file);
        return nullptr;
    }
    return info;
}

// The header's format and stated length, without decoding any sound; nothing when the header
// is unusable or states no length.
struct OggHeader {
    int channels = 0;
    int sampleRate = 0;
    // Counted per channel: a stereo clip needs twice this many samples.
    std::size_t frames = 0;
};
// The reason is filled in only when OpenOgg refuses the stream. A result of nothing with the
// reason untouched means that the header opened but its length is not believed.
std::optional<OggHeader> ReadOggHeader(const std::vector<std::uint8_t>& bytes, std::string& reason) {
    MemoryStream stream{&bytes};
    OggVorbis_File file;
    const vorbis_info* info = OpenOgg(stream, file, reason);
    if (!info) return std::nullopt;
    OggCloser closer{&file};
    // In frames over the whole file (-1 stands for all of its logical streams); negative when the
    // length cannot be told. The check below believes at most 64 frames per byte, so a 1000-byte
    // file may state up to 64000.
    const ogg_int64_t stated = ov_pcm_total(&file, -1);
    // A length beyond what the bytes could hold is a lie: leave such a file to the full decode.
    if (stated <= 0 || stated > static_cast<ogg_int64_t>(bytes.size()) * 64) return std::nullopt;
    return OggHeader{info->channels, static_cast<int>(info->rate), static_cast<std::size_t>(stated)};
}

// Why the Ogg pages do not make a whole stream, or "" when they do. The decoder plays a file cut
// short to its last whole page without a word, so the pages are walked here: each must fit in
// the file, and the last must close its stream.
std::string CutShort(const std::vector<std::uint8_t>& bytes) {
    // Steps from page to page by the size OggPageBytes reports, where 0 means no whole page starts
    // here. Only the flags of the final page survive the loop, and those decide whether the stream
    // was closed.
    std::size_t at = 0;
    std::uint8_t lastFlags = 0;
    while (at < bytes.size()) {
        const std::size_t page = AudioStream::OggPageBytes(&bytes[at], bytes.size() - at);
        if (page == 0) {
            // Without a full page header or the "OggS" mark the position is all that can be
            // reported; otherwise the header is there and the page's contents are what runs out.
            if (bytes.size() - at < AudioStream::OGG_PAGE_HEADER || std::memcmp(&bytes[at], "OggS", 4) != 0) {
                return "it is cut short or damaged after byte " + std::to_string(at);
            }
            return "it is cut short inside a page";
        }
        lastFlags = bytes[at + 5];
        at += page;
    }
    if ((lastFlags & AudioStream::OGG_END_OF_STREAM) == 0)
        return "it is cut short: its last page does not end the stream";
    return "";
}

// Decodes the whole stream in one go, refusing a cut file before the decoder is opened. Open runs
// this on a loader job, so it touches nothing but its arguments and locals.
DecodeResult DecodeOgg(const std::vector<std::uint8_t>& bytes, std::string& reason) {
    if (const std::string cut = CutShort(bytes); !cut.empty()) {
        reason = cut;
        return std::nullopt;
    }
    MemoryStream stream{&bytes};
    OggVorbis_File file;
    const vorbis_info* info = OpenOgg(stream, file, reason);
    if (!info) return std::nullopt;
    // Declared after stream and file, so it is destroyed first and ov_clear still finds both
    // alive.
    OggCloser closer{&file};

    Decoded decoded;
    decoded.channels = info->channels;
    decoded.sampleRate = static_cast<int>(info->rate);

    // The stated length comes from the file and may lie; reserve only what the bytes could hold.
    const ogg_int64_t stated = ov_pcm_total(&file, -1);
    if (stated > 0) {
        const auto plausible =
            static_cast<std::size_t>(std::min<ogg_int64_t>(stated, static_cast<ogg_int64_t>(bytes.size()) * 64));
        decoded.samples.reserve(plausible * static_cast<std::size_t>(decoded.channels));
    }
    char buffer[8192];
    int section = 0;
    while (true) {
        // Asks for little-endian (0), 2-byte, signed (1) samples. The result is a byte count,
        // often less than the buffer holds; 0 is the end and negative values are errors.
        const long got = ov_read(&file, buffer, sizeof buffer, 0, 2, 1, &section);
        if (got == 0) break;
        if (got == OV_HOLE) continue;  // a gap in the stream: skip it, as players do
        if (got < 0) {
            reason = "damaged Vorbis data (error " + std::to_string(got) + ")";
            return std::nullopt;
        }
        // All sections of a chained file must agree, or the samples would be misread.
        const vorbis_info* current = ov_info(&file, section);
        if (current == nullptr || current->channels != decoded.channels || current->rate != decoded.sampleRate) {
            reason = "chained streams with different formats";
            return std::nullopt;
        }
        // Bytes to samples over both channels: a full buffer of 8192 bytes is 4096 samples, or
        // 2048 stereo frames.
        const std::size_t count = static_cast<std::size_t>(got) / 2;
        const std::size_t old = decoded.samples.size();
        decoded.samples.resize(old + count);
        std::memcpy(decoded.samples.data() + old, buffer, count * 2);
    }
    // A stream cut inside a frame can leave half a stereo frame.
    decoded.samples.resize(decoded.samples.size() -
                           decoded.samples.size() % static_cast<std::size_t>(decoded.channels));
    return decoded;
}

}  // namespace

// One Ogg file's decode, shared by its clip and the loader thread (clips decode in the order
// they were opened, while the game goes on).
struct AudioClip::PendingDecode {
    // Input for the job; result and reason are its output. The loader may be writing them until
    // work is finished, so FinishDecode calls Finish before it looks at either.
    std::vector<std::uint8_t> bytes;
    std::string origin;
    DecodeResult result;
    std::string reason;
    std::shared_ptr<DeferredWork> work;
};

// Takes its values unchecked. Create checks them for callers with samples of their own, and the
// decoders have already checked theirs.
AudioClip::AudioClip(std::string name_, std::vector<std::int16_t> samples_, int channels_, int sampleRate_)
    : name(std::move(name_)), samples(std::move(samples_)), channels(channels_), sampleRate(sampleRate_) {}

std::shared_ptr<AudioClip> AudioClip::Create(std::string name, std::vector<std::int16_t> samples, int channels,
                                             int sampleRate) {
    // The channel test comes first so that the remainder is not taken by zero. Seven samples in
    // stereo are refused, as they would end in half a frame; no samples at all are accepted.
    if (channels < 1 || channels > 2 || sampleRate <= 0 || samples.size() % static_cast<std::size_t>(channels) != 0) {
        Log::Error("Audio: cannot make clip '" + name + "': " + std::to_string(samples.size()) + " samples, " +
                   std::to_string(channels) + " channels at " + std::to_string(sampleRate) + " Hz");
        return nullptr;
    }
    return std::make_shared<AudioClip>(std::move(name), std::move(samples), channels, sampleRate);
}

// Chooses the decoder by the first four bytes, not by a file extension. The origin is used only in
// the log line, the name goes to the clip. Returns nullptr after logging once.
std::shared_ptr<AudioClip> AudioClip::Decode(std::string_view name, const std::vector<std::uint8_t>& bytes,
                                             std::string_view origin) {
    std::string reason;
    DecodeResult decoded;
    if (bytes.empty()) {
        reason = "the file is empty";
    } else if (bytes.size() >= 4 && std::memcmp(bytes.data(), "RIFF", 4) == 0) {
        decoded = DecodeWav(bytes, reason);
    } else if (bytes.size() >= 4 && std::memcmp(bytes.data(), "OggS", 4) == 0) {
        decoded = DecodeOgg(bytes, reason);
    } else {
        reason = "neither a WAV nor an Ogg Vorbis file";
    }
    if (!decoded) {
        Log::Error("Audio: cannot load clip '" + std::string(origin) + "': " + reason);
        return nullptr;
    }
    return std::make_shared<AudioClip>(std::string(name), std::move(decoded->samples), decoded->channels,
                                       decoded->sampleRate);
}

// Blocks until the whole file is read and decoded, whatever its length; Open is the variant that
// can put the decode off.
std::shared_ptr<AudioClip> AudioClip::LoadFile(const std::string& path) {
    std::string failure;
    const std::optional<std::string> content = FileSystem::ReadFile(path, &failure);
    if (!content) {
        Log::Error("Audio: cannot load clip '" + path + "': " + (failure.empty() ? "no such file" : failure));
        return nullptr;
    }
    const std::vector<std::uint8_t> bytes(content->begin(), content->end());
    return Decode(std::filesystem::path(path).stem().string(), bytes, path);
}

// Files that are not Ogg are decoded at once. An Ogg file with a believable length is streamed
// when it is longer than STREAMED_ABOVE_SECONDS, else queued, and a fault in its sound then comes
// to light only in FinishDecode, after a clip was already returned.
std::shared_ptr<AudioClip> AudioClip::Open(const std::string& path) {
    std::string failure;
    const std::optional<std::string> content = FileSystem::ReadFile(path, &failure);
    if (!content) {
        Log::Error("Audio: cannot load clip '" + path + "': " + (failure.empty() ? "no such file" : failure));
        return nullptr;
    }
    std::vector<std::uint8_t> bytes(content->begin(), content->end());
    const std::string name = std::filesystem::path(path).stem().string();
    if (bytes.size() < 4 || std::memcmp(bytes.data(), "OggS", 4) != 0) return Decode(name, bytes, path);
    std::string reason;
    const std::optional<OggHeader> header = ReadOggHeader(bytes, reason);
    // An unreadable header is refused now; one without a believable length is decoded now.
    if (!header) return Decode(name, bytes, path);
    if (static_cast<double>(header->frames) > STREAMED_ABOVE_SECONDS * header->sampleRate) return OpenStreamed(path);

    // The clip holds the job and the job holds its work, so the work may refer back only weakly: a
    // shared pointer in the lambda would close a circle and keep the job alive for good.
    auto job = std::make_shared<PendingDecode>();
    job->bytes = std::move(bytes);
    job->origin = path;
    // A clip dropped before its turn drops its job, and the loader skips it.
    job->work = std::make_shared<DeferredWork>([weak = std::weak_ptr<PendingDecode>(job)] {
        // Locking keeps the job alive until the decode is done, even if the clip is dropped
        // meanwhile.
        const std::shared_ptr<PendingDecode> decode = weak.lock();
        if (!decode) return;
        decode->result = DecodeOgg(decode->bytes, decode->reason);
        decode->bytes = {};
    });
    // The clip starts with no samples but with the format and length from the header, so both are
    // settled before the decode has run.
    auto clip = std::make_shared<AudioClip>(name, std::vector<std::int16_t>{}, header->channels, header->sampleRate);
    clip->pending = job;
    clip->statedFrames = header->frames;
    LoaderThread::Queue(job->work);
    return clip;
}

// Requires a pending job. It is const because it only completes what the clip already promised;
// samples and pending change behind that.
void AudioClip::FinishDecode() const {
    pending->work->Finish();
    // Taken out of the member so that the clip no longer counts as pending, while the local
    // pointer keeps the result alive to the end of this call.
    std::shared_ptr<PendingDecode> job = std::move(pending);
    pending.reset();
    if (job->result) {
        samples = std::move(job->result->samples);
    } else {
        Log::Error("Audio: cannot load clip '" + job->origin + "': " + job->reason + "; it plays as silence");
    }
    // Holds the clip to its stated length whatever the decode gave. For 1000 stated stereo frames,
    // 900 decoded ones (1800 samples) are padded with zeros to 2000, extra ones are cut off, and a
    // failed decode leaves 2000 zeros.
    samples.resize(statedFrames * static_cast<std::size_t>(channels));
}

// Reads only the header, and the clip keeps the path for its sound. A cut file is logged but still
// gives a clip, unlike in DecodeOgg, which refuses it.
std::shared_ptr<AudioClip> AudioClip::OpenStreamed(const std::string& path) {
    std::string reason;
    bool isOgg = false;
    const std::optional<AudioStream::Header> header = AudioStream::ReadHeader(path, isOgg, reason);
    if (!isOgg) return Open(path);
    if (!header) {
        Log::Error("Audio: cannot load clip '" + path + "': " + reason);
        return nullptr;
    }
    if (!header->cutShort.empty())
        Log::Error("Audio: clip '" + path + "' " + header->cutShort + "; it plays what is there");
    return Streamed(std::filesystem::path(path).stem().string(), path, header->channels, header->channels,
                    header->sampleRate, header->frames);
}

// fileChannels is what the file holds and channels what the clip gives out; they differ for the
// mono version of a stereo file (2 and 1). The samples stay empty.
std::shared_ptr<AudioClip> AudioClip::Streamed(std::string name, std::string path, int fileChannels, int channels,
                                               int sampleRate, std::size_t frames) {
    auto clip = std::make_shared<AudioClip>(std::move(name), std::vector<std::int16_t>{}, channels, sampleRate);
    clip->streamPath = std::move(path);
    clip->fileChannels = fileChannels;
    clip->statedFrames = frames;
    return clip;
}

// Needs the clip to be owned by a shared_ptr, because a mono clip returns itself. A stereo clip
// makes its mono version on the first call and returns the same one afterwards.
std::shared_ptr<const AudioClip> AudioClip::Mono() const {
    if (channels == 1) return shared_from_this();
    if (mono) return mono;
    if (IsStreamed()) {
        // There are no samples here to mix, so the mono version is a second streamed clip on the
        // same file.
        mono = Streamed(name, streamPath, fileChannels, 1, sampleRate, statedFrames);
        return mono;
    }
    const std::vector<std::int16_t>& stereo = Samples();
    std::vector<std::int16_t> mixed(FrameCount());
    for (std::size_t frame = 0; frame < mixed.size(); ++frame) {
        // Added as int: two samples of 30000 make 60000, too much for 16 bits, but the half fits
        // again. The division rounds towards zero, so -3 becomes -1.
        const int sum = stereo[frame * 2] + stereo[frame * 2 + 1];
        mixed[frame] = static_cast<std::int16_t>(sum / 2);
    }
    mono = std::make_shared<AudioClip>(name, std::move(mixed), 1, sampleRate);
    return mono;
}

}  // namespace engine
