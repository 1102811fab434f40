/*
 * Runs the speech program through a shell pipe, collects its whole standard output in memory and
 * turns that WAV stream into a mono signal at the project's sample rate. Speak builds the command
 * and hands the bytes to FromWav, which walks the chunks until it meets the sample data. Both
 * report failure by an empty signal plus a text in `error`. No state is kept between calls and no
 * temporary file is written.
 */
#include "tools/audio/SpeechSource.h"

#include <cstdint>
#include <cstdio>
#include <cstring>

namespace tools {

namespace {

// Little-endian, as RIFF stores numbers. The casts to unsigned char stop a byte such as 0x80 from
// being sign-extended over the higher bytes. The caller must make sure that four bytes exist at
// `at`.
std::uint32_t ReadU32(const std::string& b, std::size_t at) {
    return static_cast<std::uint32_t>(static_cast<unsigned char>(b[at])) |
           static_cast<std::uint32_t>(static_cast<unsigned char>(b[at + 1])) << 8 |
           static_cast<std::uint32_t>(static_cast<unsigned char>(b[at + 2])) << 16 |
           static_cast<std::uint32_t>(static_cast<unsigned char>(b[at + 3])) << 24;
}

std::uint16_t ReadU16(const std::string& b, std::size_t at) {
    return static_cast<std::uint16_t>(static_cast<unsigned char>(b[at]) | static_cast<unsigned char>(b[at + 1]) << 8);
}

// Makes one shell word of any text. A single quote cannot be escaped inside single quotes, so the
// word is closed, an escaped quote added and the word reopened: don't becomes 'don'\''t'.
std::string Quote(const std::string& s) {
    std::string out = "'";
    for (char c : s) {
        if (c == '\'') {
            out += "'\\''";
        } else {
            out += c;
        }
    }
    return out + "'";
}

}  // namespace

Signal SpeechSource::FromWav(const std::string& bytes, std::string& error) {
    if (bytes.size() < 12 || bytes.compare(0, 4, "RIFF") != 0 || bytes.compare(8, 4, "WAVE") != 0) {
        error = "speech output is not a WAV stream";
        return {};
    }
    std::uint32_t rate = 0;
    std::uint16_t channels = 0, bits = 0;
    std::size_t pos = 12;
    while (pos + 8 <= bytes.size()) {
        const std::string id = bytes.substr(pos, 4);
        std::size_t size = ReadU32(bytes, pos + 4);
        const std::size_t body = pos + 8;
        if (id == "fmt " && body + 16 <= bytes.size()) {
            channels = ReadU16(bytes, body + 2);
            rate = ReadU32(bytes, body + 4);
            bits = ReadU16(bytes, body + 14);
        } else if (id == "data") {
            // Streamed WAVs carry a placeholder size: take what is there.
            if (size == 0 || size == 0xffffffffu || body + size > bytes.size()) {
                size = bytes.size() - body;
            }
            // The format must be known by now, so a "data" chunk that comes before "fmt " ends
            // here too, with all three values still zero.
            if (bits != 16 || channels == 0 || rate == 0) {
                error = "speech output is not 16-bit PCM";
                return {};
            }
            const std::size_t frames = size / (2u * channels);
            Signal raw(1, static_cast<double>(frames) / Signal::SampleRate);
            auto& out = raw.Channel(0);
            // Sets the exact frame count, whatever the constructor made of the length in seconds.
            out.resize(frames);
            for (std::size_t i = 0; i < frames; ++i) {
                // Steps over whole frames and reads the first channel only, so a stereo stream
                // gives its left side.
                const auto v = static_cast<std::int16_t>(ReadU16(bytes, body + i * 2u * channels));
                out[i] = static_cast<float>(v) / 32768.0f;
            }
            // `raw` holds the samples at `rate`; resample them to ours.
            return raw.Resampled(static_cast<double>(rate) / Signal::SampleRate);
        }
        // RIFF chunks are padded to an even length: a chunk of 5 bytes is followed by one pad byte
        // that its size does not count.
        pos = body + size + (size & 1u);
    }
    error = "speech output has no data chunk";
    return {};
}

Signal SpeechSource::Speak(const std::string& program, const Request& r, std::string& error) {
    const std::string command = Quote(program) + " --stdout -v " + Quote(r.voice) + " -s " +
                                std::to_string(r.wordsPerMinute) + " -p " + std::to_string(r.pitch) + " -a " +
                                std::to_string(r.amplitude) + " " + Quote(r.text) + " 2>/dev/null";
    std::FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) {
        error = "cannot start " + program;
        return {};
    }
    std::string bytes;
    char buffer[65536];
    std::size_t n = 0;
    // Reads to the end of the stream before closing, so the program can finish writing and its
    // exit status is meaningful.
    while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) {
        bytes.append(buffer, n);
    }
    const int status = pclose(pipe);
    if (status != 0) {
        error = program + " failed for \"" + r.text + "\"";
        return {};
    }
    return FromWav(bytes, error);
}

}  // namespace tools
