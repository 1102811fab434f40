/*
 * Checks how sound files turn into 16-bit samples: WAV files are built byte by byte in memory, Ogg
 * files come from the fixture folder, and both go through the clip's decode, load and open calls.
 * The log is captured around each test, so good input can be held to silence and a refusal to one
 * line naming the file. Loops that count lines per input clear the captured ones first. Clips that
 * are opened rather than loaded are compared with the same file decoded whole.
 */
#include "engine/audio/AudioClip.h"
#include "engine/core/Log.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

namespace engine {
namespace {

using Bytes = std::vector<std::uint8_t>;

// Low byte first, as WAV stores its numbers; higher bits are cut off. 0x1234 goes out as 0x34,
// 0x12.
void PutU16(Bytes& out, std::uint32_t value) {
    out.push_back(static_cast<std::uint8_t>(value));
    out.push_back(static_cast<std::uint8_t>(value >> 8));
}
void PutU32(Bytes& out, std::uint32_t value) {
    PutU16(out, value & 0xFFFF);
    PutU16(out, value >> 16);
}
void PutTag(Bytes& out, const char* tag) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(tag[i]));
}

// A WAV file around `data`, with the format fields as given (they may lie, on purpose).
Bytes Wav(std::uint16_t format, int channels, int rate, int bits, const Bytes& data, int blockAlign = -1) {
    // A negative value means "work it out": stereo 16-bit gives 2 * 16 / 8 = 4 bytes a frame.
    // Cases that need a wrong or otherwise impossible block size pass their own.
    if (blockAlign < 0) blockAlign = channels * bits / 8;
    Bytes out;
    PutTag(out, "RIFF");
    // Counts what follows this field: the WAVE tag, the 8-byte head and 16-byte body of the format
    // chunk, the 8-byte head of the data chunk, and the data.
    PutU32(out, static_cast<std::uint32_t>(4 + 8 + 16 + 8 + data.size()));
    PutTag(out, "WAVE");
    PutTag(out, "fmt ");
    PutU32(out, 16);
    PutU16(out, format);
    PutU16(out, static_cast<std::uint32_t>(channels));
    PutU32(out, static_cast<std::uint32_t>(rate));
    PutU32(out, static_cast<std::uint32_t>(rate * blockAlign));
    PutU16(out, static_cast<std::uint32_t>(blockAlign));
    PutU16(out, static_cast<std::uint32_t>(bits));
    // The data chunk starts at byte 36, its size field at 40 and its samples at 44. Tests below
    // patch or cut the file at these offsets, so a change of layout here must be carried over to
    // them.
    PutTag(out, "data");
    PutU32(out, static_cast<std::uint32_t>(data.size()));
    out.insert(out.end(), data.begin(), data.end());
    return out;
}

// Copies the floats in the host's own byte order, which matches the file's only on a little-endian
// machine.
Bytes FloatBytes(const std::vector<float>& values) {
    Bytes out(values.size() * 4);
    std::memcpy(out.data(), values.data(), out.size());
    return out;
}

// A file that cannot be opened gives an empty result, not an error, so a missing fixture shows up
// later in the tests.
Bytes ReadFile(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    return Bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
}

class AudioClipTest : public ::testing::Test {
protected:
    void SetUp() override { Log::StartCapture(); }
    void TearDown() override { Log::StopCapture(); }
};

struct WavCase {
    const char* label;
    Bytes file;
    int channels;
    std::vector<std::int16_t> samples;
};

TEST_F(AudioClipTest, DecodesEveryWavSampleFormatToSixteenBits) {
    // Expected values follow from scaling to 16 bits. An 8-bit 255 is (255 - 128) * 256 = 32512;
    // 24-bit AA 34 12 drops its lowest byte and leaves 0x1234; float 0.5 is 0.5 * 32767, rounded
    // to 16384, and 2.0 is clamped to 1.0 first. Six bytes of 4-byte stereo frames hold one whole
    // frame, so the last two bytes go.
    const std::vector<WavCase> cases{
        {"8-bit unsigned", Wav(1, 1, 8000, 8, {0, 128, 255}), 1, {-32768, 0, 32512}},
        {"16-bit", Wav(1, 1, 8000, 16, {0x00, 0x80, 0xFF, 0x7F, 0x34, 0x12}), 1, {-32768, 32767, 0x1234}},
        {"24-bit keeps the top bytes", Wav(1, 1, 8000, 24, {0xAA, 0x34, 0x12, 0x00, 0x00, 0x80}), 1, {0x1234, -32768}},
        {"32-bit", Wav(1, 1, 8000, 32, {0xFF, 0xFF, 0x34, 0x12}), 1, {0x1234}},
        {"float, clamped", Wav(3, 1, 8000, 32, FloatBytes({0.5f, -1.0f, 2.0f})), 1, {16384, -32767, 32767}},
        {"stereo interleaved", Wav(1, 2, 8000, 16, {1, 0, 2, 0, 3, 0, 4, 0}), 2, {1, 2, 3, 4}},
        {"partial last frame dropped", Wav(1, 2, 8000, 16, {1, 0, 2, 0, 3, 0}), 2, {1, 2}},
    };
    for (const WavCase& c : cases) {
        SCOPED_TRACE(c.label);
        auto clip = AudioClip::Decode("x", c.file, "test.wav");
        ASSERT_NE(clip, nullptr);
        EXPECT_EQ(clip->Channels(), c.channels);
        EXPECT_EQ(clip->SampleRate(), 8000);
        EXPECT_EQ(clip->Samples(), c.samples);
    }
    // Clamping and dropping a partial frame count as normal input: neither may log.
    EXPECT_TRUE(Log::Captured().empty());
}

TEST_F(AudioClipTest, SkipsUnknownChunksAndReportsLength) {
    // 12000 bytes are 6000 frames of 2 bytes, which last 1.5 s at 4000 frames per second.
    Bytes file = Wav(1, 1, 4000, 16, Bytes(4000 * 2 * 3 / 2, 0));  // 1.5 s
    // A LIST chunk of odd length (padded) between the format and the data.
    Bytes list;
    PutTag(list, "LIST");
    // The size says 3 although 4 bytes follow: the pad byte is not counted. A reader that steps by
    // 3 would look for the data chunk one byte too early.
    PutU32(list, 3);
    list.insert(list.end(), {'a', 'b', 'c', 0});
    // Byte 36 is just past the 12-byte file head and the 24-byte format chunk, where the data
    // chunk began.
    file.insert(file.begin() + 36, list.begin(), list.end());
    auto clip = AudioClip::Decode("x", file, "test.wav");
    ASSERT_NE(clip, nullptr);
    EXPECT_DOUBLE_EQ(clip->Length(), 1.5);
    EXPECT_EQ(clip->FrameCount(), 6000u);
}

TEST_F(AudioClipTest, LoadsOggVorbisFilesNamedAfterTheFile) {
    auto mono = AudioClip::LoadFile(AUDIO_FIXTURES "/tone.ogg");
    ASSERT_NE(mono, nullptr);
    EXPECT_EQ(mono->Name(), "tone");
    EXPECT_EQ(mono->Channels(), 1);
    EXPECT_EQ(mono->SampleRate(), 22050);
    EXPECT_NEAR(mono->Length(), 0.5, 0.001);
    // A 440 Hz sine at half scale: the peak is near 16384 and the signal crosses zero ~440 times.
    int peak = 0, crossings = 0;
    const auto& s = mono->Samples();
    for (std::size_t i = 1; i < s.size(); ++i) {
        peak = std::max(peak, std::abs(static_cast<int>(s[i])));
        // Counts changes of sign, with zero taken as positive. A sine crosses twice a cycle, so
        // 440 Hz for 0.5 s gives 440.
        if ((s[i - 1] < 0) != (s[i] < 0)) ++crossings;
    }
    // Vorbis is lossy, so the peak and the crossings are held to a range and not to exact values.
    EXPECT_NEAR(peak, 16384, 1500);
    EXPECT_NEAR(crossings, 440, 10);

    auto stereo = AudioClip::LoadFile(AUDIO_FIXTURES "/stereo-tone.ogg");
    ASSERT_NE(stereo, nullptr);
    EXPECT_EQ(stereo->Channels(), 2);
    EXPECT_NEAR(stereo->Length(), 0.25, 0.001);
    EXPECT_TRUE(Log::Captured().empty());
}

TEST_F(AudioClipTest, DamagedFilesGiveNullAndOneLineNamingThem) {
    // The fixture must be there and longer than 40 bytes, because a slice of that length is taken
    // from it below.
    const Bytes ogg = ReadFile(AUDIO_FIXTURES "/tone.ogg");
    Bytes oggGarbage = ogg;
    for (std::size_t i = 200; i < oggGarbage.size(); i += 3) oggGarbage[i] ^= 0x5A;
    const std::vector<std::pair<const char*, Bytes>> cases{
        {"empty", {}},
        {"text", {'h', 'e', 'l', 'l', 'o', ' ', 'w', 'o', 'r', 'l', 'd'}},
        {"RIFF header only", {'R', 'I', 'F', 'F', 0, 0, 0, 0}},
        {"data chunk runs past the end",
         [] {
             Bytes b = Wav(1, 1, 8000, 16, Bytes(100, 1));
             // The header still promises 100 bytes of samples while 90 are left.
             b.resize(b.size() - 10);
             return b;
         }()},
        {"no data chunk",
         [] {
             Bytes b = Wav(1, 1, 8000, 16, {});
             // Keeps the file head and the format chunk and cuts off the whole data chunk, head
             // included.
             b.resize(36);
             return b;
         }()},
        {"three channels", Wav(1, 3, 8000, 16, Bytes(12, 0))},
        {"zero channels", Wav(1, 0, 8000, 16, Bytes(12, 0), 2)},
        {"zero sample rate", Wav(1, 1, 0, 16, Bytes(12, 0))},
        {"compressed format", Wav(2, 1, 8000, 4, Bytes(12, 0), 2)},
        {"block size lies", Wav(1, 2, 8000, 16, Bytes(12, 0), 1)},
        {"huge chunk size",
         [] {
             Bytes b = Wav(1, 1, 8000, 16, Bytes(8, 0));
             // The data size becomes 0xFFFFFFFF. Added to an offset in 32 bits it would wrap round
             // to a small number and pass a bounds check.
             b[40] = b[41] = b[42] = b[43] = 0xFF;
             return b;
         }()},
        {"Ogg header only", Bytes(ogg.begin(), ogg.begin() + 40)},
        {"Ogg magic then garbage",
         [] {
             Bytes b(500, 0x33);
             std::memcpy(b.data(), "OggS", 4);
             return b;
         }()},
        {"Ogg with scrambled audio pages", oggGarbage},
    };
    for (const auto& [label, bytes] : cases) {
        SCOPED_TRACE(label);
        Log::ClearCaptured();
        auto clip = AudioClip::Decode("x", bytes, "Audio/broken.wav");
        // Scrambled Vorbis data may still decode to noise; what matters is no crash and, when
        // refused, exactly one line.
        if (std::string(label) == "Ogg with scrambled audio pages" && clip) continue;
        EXPECT_EQ(clip, nullptr);
        // Fatal on purpose: the next check reads the first captured line, which must exist.
        ASSERT_EQ(Log::Captured().size(), 1u);
        EXPECT_NE(Log::Captured()[0].text.find("Audio/broken.wav"), std::string::npos) << Log::Captured()[0].text;
    }
}

// The decoder alone would play a file cut between two pages as a shorter sound without a word.
TEST_F(AudioClipTest, AnOggCutShortAtAnyLengthIsRefusedWithOneLineSayingSo) {
    const Bytes ogg = ReadFile(AUDIO_FIXTURES "/tone.ogg");
    // The whole file has to decode first; otherwise refusing its prefixes would prove nothing.
    ASSERT_NE(AudioClip::Decode("x", ogg, "tone.ogg"), nullptr);
    // Tries lengths 97, 194, 291 and so on, all below the full size, so cuts fall in the headers
    // as well as in the audio pages.
    for (std::size_t length = 97; length < ogg.size(); length += 97) {
        SCOPED_TRACE(length);
        Log::ClearCaptured();
        const auto clip =
            AudioClip::Decode("x", Bytes(ogg.begin(), ogg.begin() + static_cast<long>(length)), "tone.ogg");
        EXPECT_EQ(clip, nullptr);
        ASSERT_EQ(Log::Captured().size(), 1u);
        EXPECT_NE(Log::Captured()[0].text.find("tone.ogg"), std::string::npos) << Log::Captured()[0].text;
        EXPECT_NE(Log::Captured()[0].text.find("cut short"), std::string::npos) << Log::Captured()[0].text;
    }
}

TEST_F(AudioClipTest, MissingFileGivesNullAndOneLine) {
    EXPECT_EQ(AudioClip::LoadFile("/nonexistent/clip.ogg"), nullptr);
    ASSERT_EQ(Log::Captured().size(), 1u);
    EXPECT_NE(Log::Captured()[0].text.find("/nonexistent/clip.ogg"), std::string::npos);
}

// Three samples do not fill stereo frames, a rate of zero has no length in time, and six channels
// are too many even with a whole frame. Each refusal logs one line.
TEST_F(AudioClipTest, CreateRefusesShapesThatCannotPlay) {
    EXPECT_EQ(AudioClip::Create("odd", {1, 2, 3}, 2, 8000), nullptr);
    EXPECT_EQ(AudioClip::Create("rate", {1, 2}, 1, 0), nullptr);
    EXPECT_EQ(AudioClip::Create("surround", std::vector<std::int16_t>(6), 6, 8000), nullptr);
    EXPECT_EQ(Log::Captured().size(), 3u);
    EXPECT_NE(AudioClip::Create("ok", {1, 2}, 2, 8000), nullptr);
}

TEST_F(AudioClipTest, MonoMixesStereoFramesAndKeepsMonoAsItIs) {
    // The last frame adds up to 65534, which does not fit 16 bits: the mix has to sum in a wider
    // type before halving to 32767. The others give (100 + 300) / 2 = 200 and (-200 - 400) / 2 =
    // -300.
    auto stereo = AudioClip::Create("s", {100, 300, -200, -400, 32767, 32767}, 2, 8000);
    auto mono = stereo->Mono();
    EXPECT_EQ(mono->Samples(), (std::vector<std::int16_t>{200, -300, 32767}));
    EXPECT_EQ(mono->Channels(), 1);
    // Compares the pointers, not the samples: a second call must hand back the same clip. A mono
    // clip hands back itself.
    EXPECT_EQ(stereo->Mono(), mono) << "made once";
    auto already = AudioClip::Create("m", {1, 2}, 1, 8000);
    EXPECT_EQ(already->Mono().get(), already.get());
}

// Writes bytes to a file of its own for the test's length.
class ScratchFile {
public:
    // The object's address goes into the name, so two that live at once in a process get different
    // files.
    explicit ScratchFile(const Bytes& bytes)
        : path(std::filesystem::temp_directory_path() /
               ("nightward-clip-" + std::to_string(reinterpret_cast<std::uintptr_t>(this)) + ".ogg")) {
        // The stream is a temporary and closes at the end of this statement, so the bytes can be
        // read back once the constructor returns.
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
    ~ScratchFile() { std::filesystem::remove(path); }
    std::string Path() const { return path.string(); }

private:
    std::filesystem::path path;
};

TEST_F(AudioClipTest, AnOpenedOggClipKnowsItsLengthAtOnceAndDecodesToTheSameSound) {
    for (const char* fixture : {AUDIO_FIXTURES "/tone.ogg", AUDIO_FIXTURES "/stereo-tone.ogg"}) {
        SCOPED_TRACE(fixture);
        const auto loaded = AudioClip::LoadFile(fixture);
        ASSERT_NE(loaded, nullptr);
        // Asked for at once (the game decodes it, or waits for the loader), and later.
        for (int round = 0; round < 2; ++round) {
            const auto opened = AudioClip::Open(fixture);
            ASSERT_NE(opened, nullptr);
            EXPECT_EQ(opened->Name(), loaded->Name());
            EXPECT_EQ(opened->Channels(), loaded->Channels());
            EXPECT_EQ(opened->SampleRate(), loaded->SampleRate());
            EXPECT_EQ(opened->FrameCount(), loaded->FrameCount());
            // Gives a background decode time to finish, so the second round most likely meets
            // finished samples and the first a clip still waiting. Both must end in the same
            // sound.
            if (round == 1) std::this_thread::sleep_for(std::chrono::milliseconds(50));
            EXPECT_EQ(opened->Samples(), loaded->Samples());
            EXPECT_TRUE(opened->IsDecoded());
            EXPECT_EQ(opened->Mono()->Samples(), loaded->Mono()->Samples());
        }
    }
    EXPECT_TRUE(Log::Captured().empty());
}

TEST_F(AudioClipTest, AnOpenedClipDamagedPastItsHeaderKeepsItsLengthAndSaysSoOnce) {
    const Bytes ogg = ReadFile(AUDIO_FIXTURES "/tone.ogg");
    for (std::size_t start : {200u, 1000u, 3000u}) {
        SCOPED_TRACE(start);
        Log::ClearCaptured();
        Bytes damaged = ogg;
        for (std::size_t i = start; i < damaged.size(); i += 3) damaged[i] ^= 0x5A;
        const ScratchFile file(damaged);
        const auto clip = AudioClip::Open(file.Path());
        // Damage this early may spoil the headers, and then a refusal is right as well.
        if (!clip) {
            EXPECT_EQ(Log::Captured().size(), 1u) << "refused at the header, in one line";
            continue;
        }
        const std::size_t frames = clip->FrameCount();
        // The length announced at opening is a promise: even when decoding fails part way, there
        // must be as many samples as frames times channels.
        EXPECT_EQ(clip->Samples().size(), frames * static_cast<std::size_t>(clip->Channels()));
        EXPECT_EQ(clip->FrameCount(), frames);
        // Asks again to show that a failed decode is not reported a second time.
        clip->Samples();
        // At most one line and not exactly one, since damaged audio may still decode to noise
        // without an error.
        EXPECT_LE(Log::Captured().size(), 1u);
    }
    // Not an Ogg file at all: decided at once, as by LoadFile.
    Log::ClearCaptured();
    const ScratchFile text(Bytes{'n', 'o', 't', ' ', 'a', ' ', 'c', 'l', 'i', 'p'});
    EXPECT_EQ(AudioClip::Open(text.Path()), nullptr);
    EXPECT_EQ(Log::Captured().size(), 1u);
}

}  // namespace
}  // namespace engine
