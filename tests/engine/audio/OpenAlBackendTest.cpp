/*
 * Checks the OpenAL mixer by ear, so to speak: it renders generated sine clips into memory through
 * a loopback device and compares the loudness of the left and right channels. Placing tests build
 * settings with Placed, and LevelsOf starts a voice, has Measure render it, then stops it.
 * Rendering is what moves playback on, so results depend on frames rendered, not on the wall
 * clock. Comparisons are mostly ratios with a tolerance, since absolute levels depend on the
 * mixer. The last test drives the same backend through the audio service and scene components.
 */
#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioService.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/OpenAlAudioBackend.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"
#include "engine/math/MathUtil.h"
#include "engine/types/EngineSystems.h"

#include <gtest/gtest.h>

#include <cmath>

namespace engine {
namespace {

constexpr int RATE = 44100;

// Writes the same value to every channel of a frame, interleaved. At 440 Hz a 0.5 s clip holds
// exactly 220 periods, so it loops without a click that would disturb the measured level.
std::shared_ptr<const AudioClip> Sine(int channels, double seconds) {
    const auto frames = static_cast<std::size_t>(seconds * RATE);
    std::vector<std::int16_t> samples(frames * static_cast<std::size_t>(channels));
    for (std::size_t i = 0; i < frames; ++i) {
        const auto value = static_cast<std::int16_t>(16000 * std::sin(2 * PI * 440.0 * static_cast<double>(i) / RATE));
        for (int c = 0; c < channels; ++c)
            samples[i * static_cast<std::size_t>(channels) + static_cast<std::size_t>(c)] = value;
    }
    return AudioClip::Create("sine", std::move(samples), channels, RATE);
}

struct Levels {
    double left = 0;
    double right = 0;
};

// Renders past the mixer's fade-in, then measures the RMS of each channel.
Levels Measure(OpenAlAudioBackend& backend) {
    std::vector<float> warmup(2 * 2048);
    backend.RenderStereo(warmup.data(), 2048);
    constexpr int frames = 8192;
    std::vector<float> out(2 * frames);
    backend.RenderStereo(out.data(), frames);
    Levels levels;
    // Sums squares per channel, left at even indices and right at odd ones. The 8192 frames hold
    // about 82 periods of the sine, so the unfinished last period hardly shifts the result.
    for (int i = 0; i < frames; ++i) {
        levels.left += out[2 * i] * out[2 * i];
        levels.right += out[2 * i + 1] * out[2 * i + 1];
    }
    levels.left = std::sqrt(levels.left / frames);
    levels.right = std::sqrt(levels.right / frames);
    return levels;
}

class OpenAlBackendTest : public ::testing::Test {
protected:
    void SetUp() override {
        Log::StartCapture();
        backend = OpenAlAudioBackend::OpenLoopback(RATE);
        // The skip returns from SetUp, so the null backend is not used below and the test body
        // does not run; TearDown still does, and ends the log capture.
        if (!backend) GTEST_SKIP() << "no ALC_SOFT_loopback in this OpenAL";
        backend->SetListener({});
    }
    void TearDown() override { Log::StopCapture(); }

    // Plays a looping sine with `settings` alone and measures it.
    Levels LevelsOf(VoiceSettings settings, int channels = 1) {
        settings.loop = true;
        const auto voice = backend->Start(Sine(channels, 0.5), settings, 0.0);
        EXPECT_NE(voice, AudioBackend::NO_VOICE);
        const Levels levels = Measure(*backend);
        // Voices add up in the mix, so one left playing would spoil the next measurement in the
        // same test.
        backend->Stop(voice);
        return levels;
    }
    static VoiceSettings Placed(Vector3 position, float minDistance = 1.0f, float maxDistance = 500.0f) {
        VoiceSettings settings;
        settings.position = position;
        settings.spatialBlend = 1.0f;
        settings.minDistance = minDistance;
        settings.maxDistance = maxDistance;
        return settings;
    }

    std::unique_ptr<OpenAlAudioBackend> backend;
};

TEST_F(OpenAlBackendTest, SoundToTheRightComesOutOfTheRightChannel) {
    const Levels right = LevelsOf(Placed({4, 0, 0}));
    EXPECT_GT(right.right, 0.01);
    EXPECT_LT(right.left, right.right * 0.05);
    const Levels left = LevelsOf(Placed({-4, 0, 0}));
    EXPECT_LT(left.right, left.left * 0.05);
}

TEST_F(OpenAlBackendTest, ListenerOrientationTurnsTheStage) {
    ListenerSettings facingEast;  // yaw 90: forward +x, right is -z
    facingEast.forward = {1, 0, 0};
    backend->SetListener(facingEast);
    const Levels south = LevelsOf(Placed({0, 0, -4}));
    EXPECT_LT(south.left, south.right * 0.05);
    const Levels ahead = LevelsOf(Placed({4, 0, 0}));
    EXPECT_NEAR(ahead.left, ahead.right, ahead.right * 0.05);
}

TEST_F(OpenAlBackendTest, DistanceAttenuatesInverselyBetweenMinimumAndMaximum) {
    struct Case {
        const char* label;
        float nearDistance, farDistance, minDistance, maxDistance;
        double ratio;  // near level / far level
    };
    // The expected gain is minDistance / distance, with the distance held between the two limits.
    // First row: 1/2 against 1/4 gives 2. Last row: 4 and 8 are both held at 3, so the gains are
    // equal and the ratio is 1.
    const Case cases[] = {
        {"inverse distance beyond the minimum", 2, 4, 1, 500, 2.0},
        {"full volume inside the minimum", 0.5f, 1, 1, 500, 1.0},
        {"larger minimum distance", 3, 6, 3, 500, 2.0},
        {"no change beyond the maximum", 4, 8, 1, 3, 1.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // On the +x axis nearly all the sound is in the right channel, so that channel alone
        // stands for the level.
        const double nearLevel = LevelsOf(Placed({c.nearDistance, 0, 0}, c.minDistance, c.maxDistance)).right;
        const double farLevel = LevelsOf(Placed({c.farDistance, 0, 0}, c.minDistance, c.maxDistance)).right;
        EXPECT_NEAR(nearLevel / farLevel, c.ratio, c.ratio * 0.05);
    }
    // The level itself: minDistance / distance of the level at the minimum distance.
    const double atMinimum = LevelsOf(Placed({1, 0, 0})).right;
    EXPECT_NEAR(LevelsOf(Placed({4, 0, 0})).right / atMinimum, 0.25, 0.0125);
}

TEST_F(OpenAlBackendTest, FlatSoundIsCentredAndUnattenuated) {
    VoiceSettings flat;
    // If this position counted, the level would fall to about 1/40. The spatial blend is left at
    // its default, which this test relies on being flat.
    flat.position = {40, 0, 0};
    const Levels levels = LevelsOf(flat);
    EXPECT_NEAR(levels.left, levels.right, levels.right * 0.02);
    const Levels close = LevelsOf(Placed({0.5f, 0, 0}));
    // Compares sums because the flat sound is spread over both channels while the placed one sits
    // in one. The factor of a half leaves room for how the mixer pans.
    EXPECT_GT(levels.left + levels.right, (close.left + close.right) * 0.5) << "not attenuated by 40 m";
}

// OpenAL does not position buffers with more than one channel, so without the mix to mono this
// clip would come out of both sides alike.
TEST_F(OpenAlBackendTest, PlacedStereoClipIsMixedToMonoSoItCanBePlaced) {
    const Levels levels = LevelsOf(Placed({4, 0, 0}), 2);
    EXPECT_GT(levels.right, 0.01);
    EXPECT_LT(levels.left, levels.right * 0.05);
}

TEST_F(OpenAlBackendTest, ListenerVolumeScalesEverySound) {
    VoiceSettings flat;
    // Both reference levels must be taken before the listener is made quieter.
    const double flatFull = LevelsOf(flat).left;
    const double placedFull = LevelsOf(Placed({2, 0, 0})).right;
    ListenerSettings quiet;
    quiet.volume = 0.5f;
    backend->SetListener(quiet);
    EXPECT_NEAR(LevelsOf(flat).left / flatFull, 0.5, 0.025);
    EXPECT_NEAR(LevelsOf(Placed({2, 0, 0})).right / placedFull, 0.5, 0.025);
}

// The backend passes on only what changed since a voice's or the listener's last settings:
// each change after a run of unchanged ones must still be heard, however it comes.
TEST_F(OpenAlBackendTest, RestatedVoiceAndListenerFollowEachChange) {
    VoiceSettings right = Placed({4, 0, 0});
    // This voice is measured eight times at 10240 frames each, about 1.9 s from a 0.5 s clip, so
    // it has to loop. The copies below inherit the flag.
    right.loop = true;
    const auto voice = backend->Start(Sine(1, 0.5), right, 0.0);
    enum class Heard { Left, Centre, Right };
    struct Step {
        const char* label;
        VoiceSettings settings;
        Heard heard;
        double level;  // the right channel's against the first placing's; 0: not compared
    };
    VoiceSettings left = right, flat = right, farther = right, quieter = right;
    left.position = {-4, 0, 0};
    flat.spatialBlend = 0.0f;
    farther.minDistance = 0.25f;  // a quarter of the level at 1 m
    quieter.gain = 0.5f;
    const Step steps[] = {
        {"moved to the left", left, Heard::Left, 0},
        {"flat", flat, Heard::Centre, 0},
        {"placed on the right again", right, Heard::Right, 1.0},
        {"a smaller minimum distance", farther, Heard::Right, 0.25},
        {"half the gain", quieter, Heard::Right, 0.5},
    };
    const double atFull = Measure(*backend).right;
    for (const Step& step : steps) {
        SCOPED_TRACE(step.label);
        for (int frame = 0; frame < 3; ++frame) backend->Update(voice, step.settings);
        const Levels levels = Measure(*backend);
        switch (step.heard) {
            case Heard::Left: EXPECT_LT(levels.right, levels.left * 0.05); break;
            case Heard::Centre: EXPECT_NEAR(levels.left, levels.right, levels.right * 0.02); break;
            case Heard::Right: EXPECT_LT(levels.left, levels.right * 0.05); break;
        }
        // The first two steps carry 0 because their right channel is not comparable with the first
        // placing. For the smaller minimum, 0.25/4 against 1/4 gives 0.25.
        if (step.level > 0) {
            EXPECT_NEAR(levels.right / atFull, step.level, step.level * 0.05);
        }
    }
    // Undoes the halved gain of the last step before the listener is changed.
    backend->Update(voice, right);

    ListenerSettings listener;
    for (int frame = 0; frame < 3; ++frame) backend->SetListener(listener);
    listener.forward = {0, 0, -1};  // turned round: the voice is on the left
    backend->SetListener(listener);
    const Levels turned = Measure(*backend);
    EXPECT_LT(turned.right, turned.left * 0.05);
    listener.volume = 0.5f;
    backend->SetListener(listener);
    EXPECT_NEAR(Measure(*backend).left / turned.left, 0.5, 0.025);
    backend->Stop(voice);
}

// At pitch 2 the 0.2 s clip lasts 0.1 s, which is two renders of 2205 frames. The extra 441 frames
// carry the mixer past the end before the voice is expected to be dead.
TEST_F(OpenAlBackendTest, VoiceEndsWithItsClipAndPitchShortensIt) {
    VoiceSettings settings;
    settings.pitch = 2.0f;
    const auto voice = backend->Start(Sine(1, 0.2), settings, 0.0);
    std::vector<float> out(2 * RATE / 20);
    backend->RenderStereo(out.data(), RATE / 20);  // 0.05 s: 0.1 s of clip
    EXPECT_TRUE(backend->IsAlive(voice));
    EXPECT_NEAR(backend->Position(voice), 0.1, 0.01);
    backend->RenderStereo(out.data(), RATE / 20);
    backend->RenderStereo(out.data(), RATE / 100);
    EXPECT_FALSE(backend->IsAlive(voice));
    backend->Advance(0.0);
    EXPECT_EQ(backend->Position(voice), 0.0);
}

TEST_F(OpenAlBackendTest, ComponentsDriveTheMixer) {
    Engine::ResetForTests();
    StartEngineSystems();
    // Taken before the move empties the fixture's pointer; the test goes on rendering through it
    // until the service is shut down.
    OpenAlAudioBackend& mixer = *backend;
    AudioService::Instance().SetBackend(std::move(backend));
    SceneObject& camera = SceneManager::CreateObject("camera");
    camera.AddComponent<AudioListener>();
    SceneObject& radio = SceneManager::CreateObject("radio");
    radio.GetTransform().SetPosition({4, 0, 0});
    auto& source = radio.AddComponent<AudioSource>();
    source.SetSpatialBlend(1.0f);
    source.SetLoop(true);
    source.SetClip(Sine(1, 0.5));
    source.Play();
    Engine::RunFrame(0.02f);
    const Levels full = Measure(mixer);
    EXPECT_LT(full.left, full.right * 0.05);

    AudioListener::SetVolume(0.25f);
    // No frame runs in between: the static volume must reach the mixer at once, whereas the
    // camera's turn below is given a frame first.
    EXPECT_NEAR(Measure(mixer).right / full.right, 0.25, 0.02);

    camera.GetTransform().SetEulerAngles({0, 180, 0});  // turned round: the radio is on the left
    Engine::RunFrame(0.02f);
    const Levels turned = Measure(mixer);
    EXPECT_LT(turned.right, turned.left * 0.05);

    Engine::ResetForTests();
    AudioService::Instance().Shutdown();
}

}  // namespace
}  // namespace engine
