// Music streamed from the game's own files: the reader, the silent backend's state and the
// OpenAL buffer queue (through the loopback device, faster than real time).
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioService.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioStream.h"
#include "engine/audio/OpenAlAudioBackend.h"
#include "engine/audio/SilentAudioBackend.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"
#include "engine/types/EngineSystems.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

namespace engine {
namespace {

namespace fs = std::filesystem;

// Must stay above the track's path, which is built from it: globals in one source file are set up
// in the order they are written.
const std::string MUSIC = NIGHTWARD_GENERATED_ASSETS_DIR "/Audio/Music/";
// The chase loop: the shortest looped track of the game (12.8 s of stereo).
const std::string TRACK = MUSIC + "Monster/monster_track.ogg";

// Gives an empty vector when the file cannot be opened.
std::vector<char> ReadBytes(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

// A copy of a music file with some of it changed, for the test's length.
class ScratchCopy {
public:
    // Named after the object's own address, so copies alive together in one process do not share a
    // file. The temporary stream closes within its statement, so the file is complete when the
    // constructor ends.
    explicit ScratchCopy(std::vector<char> bytes)
        : path(fs::temp_directory_path() /
               ("nightward-stream-" + std::to_string(reinterpret_cast<std::uintptr_t>(this)) + ".ogg")) {
        std::ofstream(path, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    }
    ~ScratchCopy() {
        // This form of remove reports through the error code and does not throw, as an exception
        // leaving a destructor would end the program.
        std::error_code ignored;
        fs::remove(path, ignored);
    }
    std::string Path() const { return path.string(); }

private:
    fs::path path;
};

// The whole clip's frames [from, from + count), wrapping at its end as a loop does.
std::vector<std::int16_t> LoopedSlice(const AudioClip& whole, std::size_t from, std::size_t count) {
    const auto channels = static_cast<std::size_t>(whole.Channels());
    std::vector<std::int16_t> slice;
    for (std::size_t i = 0; i < count; ++i) {
        // With 100 frames in the clip, from 99 and count 3 this picks frames 99, 0 and 1. The clip
        // must not be empty, or the remainder would divide by zero.
        const std::size_t frame = (from + i) % whole.FrameCount();
        // Copies one sample per channel, so left and right stay together across the wrap.
        slice.insert(slice.end(), whole.Samples().begin() + static_cast<long>(frame * channels),
                     whole.Samples().begin() + static_cast<long>((frame + 1) * channels));
    }
    return slice;
}

// Holds the same track twice: decoded whole, as the reference, and opened for streaming, as the
// subject.
class AudioStreamTest : public ::testing::Test {
protected:
    // Capture begins before the files are opened, so tests that expect an empty log cover the
    // opening too. A fatal failure in the set-up keeps the test body from running on null clips.
    void SetUp() override {
        Log::StartCapture();
        whole = AudioClip::LoadFile(TRACK);
        streamed = AudioClip::OpenStreamed(TRACK);
        ASSERT_NE(whole, nullptr) << "the game's music is made by the build (nightward_assets)";
        ASSERT_NE(streamed, nullptr);
    }
    void TearDown() override { Log::StopCapture(); }

    std::shared_ptr<const AudioClip> whole;
    std::shared_ptr<const AudioClip> streamed;
};

TEST_F(AudioStreamTest, AStreamedClipHoldsNoSoundAndReadsAsTheWholeDecodeInAnyPieces) {
    EXPECT_TRUE(streamed->IsStreamed());
    // Nothing decoded is kept in the clip itself; the samples come from the stream opened on it.
    EXPECT_EQ(streamed->ResidentBytes(), 0u);
    EXPECT_EQ(streamed->Name(), "monster_track");
    EXPECT_EQ(streamed->FrameCount(), whole->FrameCount());
    EXPECT_EQ(streamed->Channels(), 2);
    EXPECT_EQ(streamed->SampleRate(), whole->SampleRate());

    auto stream = AudioStream::Open(*streamed);
    ASSERT_NE(stream, nullptr);
    std::vector<std::int16_t> read;
    // Room for the largest piece below, 9000 frames of two samples each.
    std::vector<std::int16_t> piece(9000 * 2);
    // Uneven sizes, down to a single frame, make pieces end at changing places inside the
    // decoder's own blocks; a frame lost or read twice at a seam would show in the comparison.
    const std::size_t sizes[] = {4096, 1237, 9000, 1};
    for (int i = 0;; ++i) {
        const std::size_t got = stream->Read(piece.data(), sizes[i % 4], false);
        read.insert(read.end(), piece.begin(), piece.begin() + static_cast<long>(got * 2));
        // Fewer frames than asked for means the end. If the clip ends just with a full piece, the
        // next read gives zero and stops the loop.
        if (got < sizes[i % 4]) break;
    }
    EXPECT_EQ(read, whole->Samples());
    EXPECT_FALSE(stream->Failed());
    EXPECT_EQ(stream->Read(piece.data(), 100, false), 0u) << "ended without a loop";

    // From anywhere, a looping read runs across the end into the start without a gap.
    const std::size_t length = whole->FrameCount();
    for (const std::size_t from : {std::size_t{0}, std::size_t{1}, length / 3, length - 1000, length - 1}) {
        SCOPED_TRACE(from);
        // The stream has already run to its end here, so seeking must also bring an ended stream
        // back to life.
        ASSERT_TRUE(stream->Seek(from));
        ASSERT_EQ(stream->Read(piece.data(), 3000, true), 3000u);
        EXPECT_EQ(std::vector<std::int16_t>(piece.begin(), piece.begin() + 6000), LoopedSlice(*whole, from, 3000));
        // From length - 1000, a read of 3000 frames takes 1000 to the end and 2000 from the start,
        // so the position is 2000, counted within the clip.
        EXPECT_EQ(stream->Position(), (from + 3000) % length);
    }
    EXPECT_TRUE(Log::Captured().empty());
}

// The mono form of a streamed clip has to stream as well, not decode the file to make its mix.
TEST_F(AudioStreamTest, AStreamedStereoClipPlacedInSpaceStreamsItsMonoMix) {
    const auto mono = streamed->Mono();
    EXPECT_TRUE(mono->IsStreamed());
    EXPECT_EQ(mono->Channels(), 1);
    EXPECT_EQ(mono->FrameCount(), whole->FrameCount());
    auto stream = AudioStream::Open(*mono);
    ASSERT_NE(stream, nullptr);
    std::vector<std::int16_t> read(20000);
    // Reads are counted in frames; with one channel that equals the number of samples, so the
    // vector's size can be passed as it is.
    ASSERT_EQ(stream->Read(read.data(), read.size(), false), read.size());
    const auto& expected = whole->Mono()->Samples();
    EXPECT_EQ(read, std::vector<std::int16_t>(expected.begin(), expected.begin() + 20000));
}

TEST_F(AudioStreamTest, AFileDamagedInTheMiddleOrGoneEndsTheStreamWithOneLine) {
    std::vector<char> bytes = ReadBytes(TRACK);
    // Blanks 8000 bytes in the middle of the file. The headers at the front stay as they were, so
    // opening succeeds and the damage is met only while reading.
    std::fill(bytes.begin() + static_cast<long>(bytes.size() / 2),
              bytes.begin() + static_cast<long>(bytes.size() / 2 + 8000), 0);
    const ScratchCopy damaged(bytes);
    const auto clip = AudioClip::OpenStreamed(damaged.Path());
    ASSERT_NE(clip, nullptr) << "its header is whole";
    auto stream = AudioStream::Open(*clip);
    ASSERT_NE(stream, nullptr);
    std::vector<std::int16_t> piece(4096 * 2);
    std::size_t total = 0;
    // The reads loop, so a stream that missed the damage would go on for good; the limit turns
    // that into a failed test instead of a hang.
    for (int i = 0; i < 1000; ++i) {
        const std::size_t got = stream->Read(piece.data(), 4096, true);
        total += got;
        if (got < 4096) break;
    }
    EXPECT_TRUE(stream->Failed());
    // The sound stops somewhere around the damage: well past the start, but before one full pass,
    // so it did not jump over the gap and loop.
    EXPECT_GT(total, clip->FrameCount() / 4);
    EXPECT_LT(total, clip->FrameCount());
    EXPECT_EQ(stream->Read(piece.data(), 4096, true), 0u);
    // A failure is final: not even the undamaged beginning can be reached again on this stream.
    EXPECT_FALSE(stream->Seek(0));
    // The further read and the seek after the failure must not add lines of their own.
    ASSERT_EQ(Log::Captured().size(), 1u);
    EXPECT_NE(Log::Captured()[0].text.find(damaged.Path()), std::string::npos) << Log::Captured()[0].text;

    // Loaded, then gone before it plays.
    Log::ClearCaptured();
    std::shared_ptr<AudioClip> gone;
    {
        // The copy's file is removed at the closing brace, after the clip was opened from it and
        // before a stream is.
        const ScratchCopy copy(ReadBytes(TRACK));
        gone = AudioClip::OpenStreamed(copy.Path());
        ASSERT_NE(gone, nullptr);
    }
    // A clip that was opened well can still give no stream, so callers have to check for null here
    // too.
    EXPECT_EQ(AudioStream::Open(*gone), nullptr);
    ASSERT_EQ(Log::Captured().size(), 1u);
    EXPECT_NE(Log::Captured()[0].text.find(gone->StreamPath()), std::string::npos);
}

// A download or a copy that stopped part way: the decoder alone would take it for a shorter whole
// file. It plays its whole pages, loops on to its start, and says once where it ends.
TEST_F(AudioStreamTest, AFileCutShortPlaysWhatIsWholeAndSaysWhereItEnds) {
    const std::vector<char> bytes = ReadBytes(TRACK);
    // The first page to start past the middle: a cut there leaves whole pages without the last.
    std::size_t page = bytes.size() / 2;
    while (std::string_view(bytes.data() + page, 4) != "OggS") ++page;
    // The second cut assumes the page found is longer than 300 bytes, so that it ends within that
    // page.
    const struct {
        const char* name;
        std::size_t size;
        const char* why;
    } cuts[] = {{"at a page's end", page, "its last page does not end the stream"},
                {"inside a page", page + 300, "it ends inside a page"}};
    for (const auto& cut : cuts) {
        SCOPED_TRACE(cut.name);
        Log::ClearCaptured();
        const ScratchCopy copy(std::vector<char>(bytes.begin(), bytes.begin() + static_cast<long>(cut.size)));
        const auto clip = AudioClip::OpenStreamed(copy.Path());
        ASSERT_NE(clip, nullptr);
        const std::size_t length = clip->FrameCount();
        // Half of the bytes is not exactly half of the time in compressed sound, so the length is
        // only held between one and two thirds of the whole.
        EXPECT_GT(length, whole->FrameCount() / 3);
        EXPECT_LT(length, whole->FrameCount() * 2 / 3);
        // The line comes when the clip is opened, before anything plays.
        ASSERT_EQ(Log::Captured().size(), 1u);
        const std::string line = Log::Captured()[0].text;
        EXPECT_NE(line.find(copy.Path()), std::string::npos) << line;
        EXPECT_NE(line.find(cut.why), std::string::npos) << line;
        // Whole seconds only: both sides of the division are integers, so 6.4 s is looked for as
        // "ends at 6".
        EXPECT_NE(line.find("ends at " + std::to_string(length / clip->SampleRate())), std::string::npos) << line;

        auto stream = AudioStream::Open(*clip);
        ASSERT_NE(stream, nullptr);
        ASSERT_TRUE(stream->Seek(length - 1000));
        std::vector<std::int16_t> read(3000 * 2);
        // The clip's length is the cut's place, so the loop wraps there: 1000 frames up to the
        // cut, then 2000 from the start.
        ASSERT_EQ(stream->Read(read.data(), 3000, true), 3000u);
        std::vector<std::int16_t> expected = LoopedSlice(*whole, length - 1000, 1000);
        const std::vector<std::int16_t> start = LoopedSlice(*whole, 0, 2000);
        expected.insert(expected.end(), start.begin(), start.end());
        EXPECT_EQ(read, expected) << "the same sound up to the cut, then the clip's start";
        ASSERT_TRUE(stream->Seek(length - 1000));
        EXPECT_EQ(stream->Read(read.data(), 3000, false), 1000u) << "without a loop it stops at the cut";
        // A short file is not a failed one: the stream ends or wraps as usual, unlike the damaged
        // file, which fails for good.
        EXPECT_FALSE(stream->Failed());
        // Still the single line from the opening; reaching the cut twice says nothing new.
        EXPECT_EQ(Log::Captured().size(), 1u);
    }
}

TEST_F(AudioStreamTest, OnlyOggFilesStreamAndAnUnreadableOneIsRefusedAtLoad) {
    const ScratchCopy text(std::vector<char>{'n', 'o', 't', ' ', 'O', 'g', 'g'});
    EXPECT_EQ(AudioClip::OpenStreamed(text.Path()), nullptr);
    std::vector<char> header = ReadBytes(TRACK);
    // Sixty bytes still begin like an Ogg file but are too few for its headers, so this is refused
    // when opened and not at the first read.
    header.resize(60);
    const ScratchCopy cut(header);
    EXPECT_EQ(AudioClip::OpenStreamed(cut.Path()), nullptr);
    EXPECT_EQ(AudioClip::OpenStreamed("/nonexistent/theme.ogg"), nullptr);
    // One line each for the text, the cut header and the missing file.
    EXPECT_EQ(Log::Captured().size(), 3u);
}

// Where a clip lies does not decide: a long sound anywhere streams, a short one is decoded whole.
TEST_F(AudioStreamTest, AnOpenedClipStreamsWhenItIsLong) {
    const ScratchCopy elsewhere(ReadBytes(TRACK));
    // The first clip streams although it lies outside the music folder, and the last does not
    // although it lies inside, so only length can explain the result.
    const struct {
        std::string path;
        bool streams;
    } clips[] = {{elsewhere.Path(), true},
                 {NIGHTWARD_GENERATED_ASSETS_DIR "/Audio/Sounds/death.ogg", false},
                 {MUSIC + "Monster/monster_intro.ogg", false}};
    for (const auto& clip : clips) {
        SCOPED_TRACE(clip.path);
        const auto opened = AudioClip::Open(clip.path);
        ASSERT_NE(opened, nullptr);
        EXPECT_EQ(opened->IsStreamed(), clip.streams);
        // Ties each expected answer to the limit itself. If the limit moves past one of these
        // lengths, the table has to change with it.
        EXPECT_EQ(opened->Length() > AudioClip::STREAMED_ABOVE_SECONDS, clip.streams);
        EXPECT_EQ(opened->ResidentBytes(), 0u) << "nothing decoded yet, whole or not";
    }
    EXPECT_TRUE(Log::Captured().empty());
}

// Headless: a streamed clip and the same clip decoded whole give the same state, frame by frame.
TEST_F(AudioStreamTest, TheSilentBackendPlaysAStreamedClipAsItPlaysTheWholeOne) {
    // The base fixture does not start the engine, so this test brings it up itself and resets it
    // again at the end.
    Engine::ResetForTests();
    StartEngineSystems();
    AudioService::Instance().SetBackend(std::make_unique<SilentAudioBackend>());
    auto& fromFile = SceneManager::CreateObject("streamed").AddComponent<AudioSource>();
    auto& inMemory = SceneManager::CreateObject("whole").AddComponent<AudioSource>();
    for (AudioSource* source : {&fromFile, &inMemory}) {
        // Neither source may start by itself, as the two have to begin between the same two
        // frames.
        source->SetPlayOnEnable(false);
        source->SetLoop(true);
    }
    fromFile.SetClip(streamed);
    inMemory.SetClip(whole);
    // Does the same to both sources with no frame in between, so any difference afterwards comes
    // from how their clips are held.
    const auto both = [&](auto&& action) {
        action(fromFile);
        action(inMemory);
    };
    // The checks are fatal only for this lambda: a mismatch leaves its loop, and the test goes on
    // with the next step.
    const auto run = [&](int frames) {
        for (int i = 0; i < frames; ++i) {
            Engine::RunFrame(0.1f);
            ASSERT_EQ(fromFile.IsPlaying(), inMemory.IsPlaying()) << i;
            ASSERT_FLOAT_EQ(fromFile.Time(), inMemory.Time()) << i;
        }
    };
    both([](AudioSource& s) { s.Play(); });
    run(140);  // 14 s: past the 12.8 s end, looping
    EXPECT_TRUE(fromFile.IsPlaying());
    // 14.0 s less one pass of 12.8 s is about 1.2 s into the second pass. The tolerance is a
    // little over one 0.1 s frame.
    EXPECT_NEAR(fromFile.Time(), 14.0 - whole->Length(), 0.11);
    both([](AudioSource& s) { s.Pause(); });
    const float paused = fromFile.Time();
    run(5);
    EXPECT_FLOAT_EQ(fromFile.Time(), paused);
    both([](AudioSource& s) { s.UnPause(); });
    both([](AudioSource& s) { s.SetTime(12.0f); });
    EXPECT_FLOAT_EQ(fromFile.Time(), 12.0f);
    both([](AudioSource& s) { s.SetLoop(false); });
    // From 12.0 s ten frames would lead to 13.0 s, past the end at 12.8 s, and with looping off
    // the clip stops there.
    run(10);
    EXPECT_FALSE(fromFile.IsPlaying()) << "ended at its end";
    both([](AudioSource& s) { s.Play(); });
    both([](AudioSource& s) { s.SetTime(100.0f); });
    EXPECT_FALSE(fromFile.IsPlaying()) << "moved past the end of a clip that does not loop";
    EXPECT_FALSE(inMemory.IsPlaying());
    EXPECT_TRUE(Log::Captured().empty());
    Engine::ResetForTests();
}

// Renders `seconds` through the loopback device in steps of `step` frames, with the audio
// update (Advance) after each step as the game's frames would run it.
std::vector<float> Render(OpenAlAudioBackend& backend, double seconds, int step = 735) {
    const int frames = static_cast<int>(seconds * backend.SampleRate());
    // Two floats for each frame, left and right in turn, which is why offsets into it are twice
    // the frame number.
    std::vector<float> out(static_cast<std::size_t>(2 * frames));
    for (int done = 0; done < frames; done += step) {
        // The last step may be shorter, so exactly the frames asked for are mixed and the buffer
        // is not overrun.
        const int now = std::min(step, frames - done);
        backend.RenderStereo(out.data() + 2 * done, now);
        // Runs after the mixing, with the same span of time. This is where a streamed voice gets
        // its played buffers refilled, so a step longer than the queued sound would leave a gap.
        backend.Advance(static_cast<double>(now) / backend.SampleRate());
    }
    return out;
}

// Loudness as the root of the mean square. The range counts samples, not frames, over both
// channels together, and must not be empty because its length is the divisor.
double Rms(const std::vector<float>& out, std::size_t from, std::size_t to) {
    double sum = 0;
    for (std::size_t i = from; i < to; ++i) sum += out[i] * out[i];
    return std::sqrt(sum / static_cast<double>(to - from));
}

// The warnings and errors logged (the mixer notes each stream it starts in the log file too).
std::vector<std::string> Problems() {
    std::vector<std::string> lines;
    for (const Log::Line& line : Log::Captured()) {
        // Relies on the levels being ordered by weight, so anything milder than a warning is left
        // out.
        if (line.level >= Log::Level::Warning) lines.push_back(line.text);
    }
    return lines;
}

class OpenAlStreamTest : public AudioStreamTest {
protected:
    void SetUp() override {
        AudioStreamTest::SetUp();
        // Mixing at the clip's own rate avoids resampling, which lets two renderings be compared
        // sample by sample.
        backend = OpenAlAudioBackend::OpenLoopback(whole->SampleRate());
        // Without the loopback device there is nothing to render into, so the tests are skipped,
        // not failed.
        if (!backend) GTEST_SKIP() << "no ALC_SOFT_loopback in this OpenAL";
        backend->SetListener({});
    }
    std::unique_ptr<OpenAlAudioBackend> backend;
};

TEST_F(OpenAlStreamTest, AStreamSoundsAsTheWholeClipAcrossItsLoopAndKeepsOnlyItsRing) {
    VoiceSettings looping;
    looping.loop = true;
    // Starting half a second before the end puts the loop inside the 1.5 s rendered: 0.5 s before
    // it and 1.0 s after.
    const double start = whole->Length() - 0.5;
    const auto wholeVoice = backend->Start(whole, looping, start);
    const std::vector<float> expected = Render(*backend, 1.5);
    const double wholePosition = backend->Position(wholeVoice);
    backend->Stop(wholeVoice);
    Render(*backend, 0.1);  // the mixer fades the stopped voice out
    // The whole clip's buffer is still held after its voice has stopped, so this is the base from
    // which the streamed voice's share is measured.
    const std::size_t wholeBytes = backend->ResidentBytes();
    EXPECT_EQ(wholeBytes, whole->ResidentBytes());

    const auto voice = backend->Start(streamed, looping, start);
    ASSERT_NE(voice, AudioBackend::NO_VOICE);
    const std::vector<float> heard = Render(*backend, 1.5);
    ASSERT_EQ(heard.size(), expected.size());
    // Past the mixer's fade-in (which differs between a new source and a reused one).
    double worst = 0;
    // Leaves out the first 2048 frames, two samples each, where the fade-in lies.
    for (std::size_t i = 2 * 2048; i < heard.size(); ++i)
        worst = std::max(worst, static_cast<double>(std::abs(heard[i] - expected[i])));
    EXPECT_LT(worst, 1e-4) << "the same sound, sample for sample, across the loop";
    // The second half begins 0.75 s in, after the loop at 0.5 s, so silence past the clip's end
    // would be caught.
    EXPECT_GT(Rms(heard, heard.size() / 2, heard.size()), 0.01) << "after the loop it still sounds";
    EXPECT_TRUE(backend->IsAlive(voice));
    EXPECT_NEAR(backend->Position(voice), 1.0, 0.02);
    EXPECT_NEAR(backend->Position(voice), wholePosition, 0.02);
    // Only the ring, not the 12.8 s of stereo the whole clip holds (the old buffer is still kept).
    const std::size_t ring = OpenAlAudioBackend::STREAM_BUFFERS * OpenAlAudioBackend::STREAM_BUFFER_FRAMES * 4;
    // A stereo frame of 16-bit samples takes 4 bytes. The streamed voice may add its buffers and
    // nothing more.
    EXPECT_EQ(backend->ResidentBytes() - wholeBytes, ring);
    EXPECT_LT(ring * 6, whole->ResidentBytes());
}

// The same for a streamed voice as for the whole clip in one buffer.
TEST_F(OpenAlStreamTest, PauseResumeSeekAndTheEndAreReportedAsTheyHappen) {
    // Runs each step on both kinds of clip, so the two ways of playing cannot drift apart in what
    // they report.
    for (const auto& clip : {streamed, whole}) {
        SCOPED_TRACE(clip->IsStreamed() ? "streamed" : "whole");
        VoiceSettings once;
        const auto voice = backend->Start(clip, once, 0.0);
        Render(*backend, 0.5);
        EXPECT_NEAR(backend->Position(voice), 0.5, 0.02);
        backend->SetPaused(voice, true);
        const std::vector<float> paused = Render(*backend, 0.5);
        EXPECT_NEAR(backend->Position(voice), 0.5, 0.02);
        // Only the second half has to be silent, which leaves the mixer room to fade the sound out
        // after the pause.
        EXPECT_LT(Rms(paused, paused.size() / 2, paused.size()), 1e-4);
        EXPECT_TRUE(backend->IsAlive(voice));
        backend->Seek(voice, 6.0);  // while paused: it stays paused, at the new place
        // The tolerance is much tighter than for a running voice, since nothing moves during the
        // pause.
        EXPECT_NEAR(backend->Position(voice), 6.0, 0.001);
        Render(*backend, 0.2);
        EXPECT_NEAR(backend->Position(voice), 6.0, 0.001);
        backend->SetPaused(voice, false);
        Render(*backend, 0.3);
        EXPECT_NEAR(backend->Position(voice), 6.3, 0.02);
        // 0.25 s are left: the voice is still alive and heard after 0.2 s, and must be over after
        // 0.2 s more.
        backend->Seek(voice, clip->Length() - 0.25);
        const std::vector<float> last = Render(*backend, 0.2);
        EXPECT_TRUE(backend->IsAlive(voice));
        EXPECT_GT(Rms(last, 0, last.size()), 0.01);
        Render(*backend, 0.2);
        EXPECT_FALSE(backend->IsAlive(voice)) << "ended at its end";
        // This start at 1.0 s, in the streamed round, is the one behind the "from 1000 ms" line
        // looked for at the end.
        const auto again = backend->Start(clip, once, 1.0);
        backend->Seek(again, 100.0);
        EXPECT_FALSE(backend->IsAlive(again)) << "moved past the end of a clip that does not loop";
    }
    EXPECT_TRUE(Problems().empty());
    EXPECT_TRUE(Log::CapturedContains("streaming '" + TRACK + "' from 1000 ms"));
}

TEST_F(OpenAlStreamTest, TheRingPlaysThroughALongFrameAndAStreamThatRanDryRestartsWhereItStopped) {
    // How long the queued buffers last when nobody refills them.
    const double ringSeconds =
        static_cast<double>(OpenAlAudioBackend::STREAM_BUFFERS * OpenAlAudioBackend::STREAM_BUFFER_FRAMES) /
        backend->SampleRate();
    // Mixes `seconds` without an audio update; gives the loudness of its last moment.
    const auto stall = [&](double seconds) {
        // One single mix with no update in between, so only what was queued beforehand can sound.
        // The loudness is taken over the last 2000 samples, which are 1000 frames.
        std::vector<float> out(2 * static_cast<std::size_t>(seconds * backend->SampleRate()));
        backend->RenderStereo(out.data(), static_cast<int>(out.size() / 2));
        return Rms(out, out.size() - 2000, out.size());
    };
    VoiceSettings looping;
    looping.loop = true;
    const auto covered = backend->Start(streamed, looping, 2.0);
    // Needs the ring to hold more than 1.5 s. Fewer or smaller buffers would make a long frame
    // audible as a gap, and fail here.
    EXPECT_GT(stall(1.5), 0.01) << "a frame as long as the level's build on a slow machine is heard through";
    EXPECT_NEAR(backend->Position(covered), 3.5, 0.01);
    backend->Stop(covered);

    const auto voice = backend->Start(streamed, looping, 2.0);
    // One second longer than the ring, so the end of the mix is past the last queued sound.
    EXPECT_LT(stall(ringSeconds + 1.0), 1e-4) << "ran dry";
    // Running out of queued sound must not be taken for the end of the clip: the voice lives on
    // and its position waits where the sound stopped.
    EXPECT_TRUE(backend->IsAlive(voice));
    EXPECT_NEAR(backend->Position(voice), 2.0 + ringSeconds, 0.001);
    const std::vector<float> after = Render(*backend, 0.5);
    EXPECT_GT(Rms(after, after.size() / 2, after.size()), 0.01) << "playing again";
    // The voice restarts only with the first update, one step into the rendering, so it may lag by
    // that step; hence the slightly wider tolerance.
    EXPECT_NEAR(backend->Position(voice), 2.5 + ringSeconds, 0.03);
}

// Damaged before it plays, or cut short under the voice playing it (a file replaced or a disk
// filling up): the voice ends where the sound stops, with one line, and the rest plays on.
TEST_F(OpenAlStreamTest, ADamagedFileEndsItsVoiceWithOneLineAndOthersPlayOn) {
    const std::vector<char> bytes = ReadBytes(TRACK);
    std::vector<char> zeroed = bytes;
    std::fill(zeroed.begin() + static_cast<long>(bytes.size() / 2),
              zeroed.begin() + static_cast<long>(bytes.size() / 2 + 8000), 0);
    const struct {
        const char* name;
        // A reference, so the byte vectors above have to outlive this table.
        const std::vector<char>& content;
        bool cutWhilePlaying;
    } damages[] = {{"zeroed in the middle", zeroed, false}, {"cut to half while it plays", bytes, true}};
    for (const auto& damage : damages) {
        SCOPED_TRACE(damage.name);
        Log::ClearCaptured();
        const ScratchCopy damaged(damage.content);
        const auto clip = AudioClip::OpenStreamed(damaged.Path());
        ASSERT_NE(clip, nullptr);
        VoiceSettings looping;
        looping.loop = true;
        // Begins a second before the middle of the clip, so the voice first plays good sound and
        // then runs into the damage. The second voice plays the intact track beside it.
        const auto broken = backend->Start(clip, looping, clip->Length() / 2 - 1.0);
        const auto healthy = backend->Start(streamed, looping, 0.0);
        Render(*backend, 0.5);
        EXPECT_TRUE(backend->IsAlive(broken));
        // Done only once the voice is playing. Cut any earlier, the file would simply open as a
        // shorter clip that loops at its cut, and the voice would not end.
        if (damage.cutWhilePlaying) fs::resize_file(damaged.Path(), bytes.size() / 2);
        Render(*backend, 3.0);
        EXPECT_FALSE(backend->IsAlive(broken));
        EXPECT_TRUE(backend->IsAlive(healthy));
        // One line in total, although the looping voice was updated many more times after the
        // damage was met.
        ASSERT_EQ(Problems().size(), 1u);
        EXPECT_NE(Problems()[0].find(damaged.Path()), std::string::npos);
        EXPECT_NE(Problems()[0].find(" s ("), std::string::npos) << "where it stopped: " << Problems()[0];
        // Ends the intact voice, so the next round starts with only its own two.
        backend->Stop(healthy);
    }
}

}  // namespace
}  // namespace engine
