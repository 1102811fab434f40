/*
 * Checks when sounds start, move on and end, by running engine frames of a fixed length against a
 * backend that makes no sound. A test sets up a source, plays, runs some frames, then looks in
 * three places: the source's own state, the backend's voices, and the audio service's record of
 * started sounds. Clips have exact lengths, so each end can be pinned to one frame. The engine is
 * reset before and after each test, because the service, the scene and the listener volume are
 * shared by all of them.
 */
#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioService.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/SilentAudioBackend.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/types/EngineSystems.h"

#include <gtest/gtest.h>

namespace engine {
namespace {

// Seconds per frame. Clip lengths below are mostly whole multiples of it: a 1.0 s clip at normal
// pitch is ten frames.
constexpr float FRAME = 0.1f;

// A silent clip of `seconds` at 1000 frames per second, so lengths are exact.
std::shared_ptr<const AudioClip> Tone(const char* name, double seconds) {
    // 0.3 s becomes 300 mono samples. A fraction of a frame would be cut off, so lengths should be
    // whole milliseconds.
    return AudioClip::Create(name, std::vector<std::int16_t>(static_cast<std::size_t>(seconds * 1000), 0), 1, 1000);
}

class AudioSourceTest : public ::testing::Test {
protected:
    // The service takes ownership of the backend, so the raw pointer is taken before the move and
    // is good only while the service keeps that backend. Capture starts last, which keeps any
    // lines from the start-up out of the counts.
    void SetUp() override {
        Engine::ResetForTests();
        StartEngineSystems();
        auto silent = std::make_unique<SilentAudioBackend>();
        backend = silent.get();
        AudioService::Instance().SetBackend(std::move(silent));
        Log::StartCapture();
    }
    void TearDown() override {
        Log::StopCapture();
        Engine::ResetForTests();
    }

    // The scene owns the object and the component; the reference is dead once the object is
    // destroyed or the engine reset. The position is set before the source is added.
    AudioSource& MakeSource(const char* name = "speaker", Vector3 position = {}) {
        SceneObject& object = SceneManager::CreateObject(name);
        object.GetTransform().SetPosition(position);
        auto& source = object.AddComponent<AudioSource>();
        return source;
    }
    static void Frames(int count) {
        for (int i = 0; i < count; ++i) Engine::RunFrame(FRAME);
    }
    // This is the live record, not a copy: it grows with each sound started, so an index or the
    // last entry should be read with that in mind.
    static const std::deque<AudioService::StartedSound>& Started() { return AudioService::Instance().StartedSounds(); }

    SilentAudioBackend* backend = nullptr;
};

// Plays its source's clip in its first frame: a sound started inside a frame.
class PlaysOnFirstFrame : public Component {
protected:
    void OnFirstFrame() override { GetComponent<AudioSource>()->Play(); }
};

TEST_F(AudioSourceTest, ClipStopsAfterItsLengthOverPitch) {
    struct Case {
        float pitch;
        int framesToEnd;
    };
    // Frames to the end are length / pitch / frame time: 1.0 / 2.0 / 0.1 = 5, and 1.0 / 0.5 / 0.1
    // = 20.
    for (const Case c : {Case{1.0f, 10}, Case{2.0f, 5}, Case{0.5f, 20}}) {
        SCOPED_TRACE(c.pitch);
        AudioSource& source = MakeSource();
        source.SetClip(Tone("one-second", 1.0));
        source.SetPitch(c.pitch);
        source.Play();
        // Stops one frame short of the end, so that the single frame after it pins the end
        // exactly. At pitch 2.0 four frames have played 4 * 0.1 * 2.0 = 0.8 s of the clip.
        Frames(c.framesToEnd - 1);
        EXPECT_TRUE(source.IsPlaying());
        EXPECT_NEAR(source.Time(), (c.framesToEnd - 1) * FRAME * c.pitch, 1e-4);
        Frames(1);
        EXPECT_FALSE(source.IsPlaying());
        EXPECT_EQ(source.Time(), 0.0f);
        // Drops this round's object, so the next source starts in an empty scene. The reference
        // must not be used after this.
        Engine::ResetForTests();
    }
}

TEST_F(AudioSourceTest, SoundStartedInsideAFrameCountsFromTheNextFrame) {
    AudioSource& source = MakeSource();
    // Leaves the helper component as the only thing that starts the clip, so the record can show a
    // single entry.
    source.SetPlayOnEnable(false);
    source.SetClip(Tone("half", 0.5));
    source.Object().AddComponent<PlaysOnFirstFrame>();
    Frames(1);  // plays here
    ASSERT_EQ(Started().size(), 1u);
    // 0.5 s is five frames. Had the starting frame been counted, the clip would end with these
    // four; it must last one more.
    Frames(4);
    EXPECT_TRUE(source.IsPlaying());
    Frames(1);
    EXPECT_FALSE(source.IsPlaying());
}

TEST_F(AudioSourceTest, PitchChangedWhilePlayingShortensTheRest) {
    AudioSource& source = MakeSource();
    source.SetClip(Tone("one-second", 1.0));
    source.Play();
    Frames(5);
    source.SetPitch(2.5f);  // 0.5 s of clip left at 2.5 times: 0.2 s
    // One frame now uses up 0.1 * 2.5 = 0.25 s of the clip: it stands at 0.75 s after this one and
    // reaches 1.0 s with the next.
    Frames(1);
    EXPECT_TRUE(source.IsPlaying());
    Frames(1);
    EXPECT_FALSE(source.IsPlaying());
}

TEST_F(AudioSourceTest, LoopingClipKeepsPlayingAndWrapsItsTime) {
    AudioSource& source = MakeSource();
    source.SetClip(Tone("one-second", 1.0));
    source.SetLoop(true);
    source.Play();
    // 2.5 s is two full passes and a half, so the time reads 0.5 s and not 2.5 s.
    Frames(25);
    EXPECT_TRUE(source.IsPlaying());
    EXPECT_NEAR(source.Time(), 0.5f, 1e-4);
    source.SetLoop(false);  // the current pass is the last
    // From 0.5 s four frames lead to 0.9 s and the fifth reaches the end, where the clip now stops
    // instead of wrapping.
    Frames(4);
    EXPECT_TRUE(source.IsPlaying());
    Frames(1);
    EXPECT_FALSE(source.IsPlaying());
}

TEST_F(AudioSourceTest, OneShotsStackOverTheClipAndStopEndsThemAll) {
    AudioSource& source = MakeSource();
    source.SetClip(Tone("theme", 2.0));
    source.SetVolume(0.5f);
    source.Play();
    const auto scream = Tone("scream", 0.5);
    // The same clip twice at once: the second shot must neither replace nor restart the first.
    source.PlayOneShot(scream, 0.4f);
    source.PlayOneShot(scream, 0.8f);
    source.PlayOneShot(Tone("step", 1.0));
    EXPECT_EQ(backend->VoiceCount(), 4u) << "each one-shot is a voice of its own";
    ASSERT_EQ(Started().size(), 4u);
    EXPECT_EQ(Started()[1].kind, AudioService::SoundKind::OneShot);
    EXPECT_EQ(Started()[2].clipName, "scream");
    // The record keeps the shot's scale and the source's volume apart; they are not multiplied
    // into one number here.
    EXPECT_FLOAT_EQ(Started()[2].volumeScale, 0.8f);
    EXPECT_FLOAT_EQ(Started()[2].volume, 0.5f);

    // After 0.5 s both screams are over, while the 2.0 s theme and the 1.0 s step still sound.
    Frames(5);
    EXPECT_EQ(backend->VoiceCount(), 2u) << "both screams ended";
    source.Stop();
    EXPECT_FALSE(source.IsPlaying());
    EXPECT_EQ(backend->VoiceCount(), 0u);
}

TEST_F(AudioSourceTest, OneShotAloneKeepsTheSourcePlaying) {
    AudioSource& source = MakeSource();
    source.PlayOneShot(Tone("knock", 0.3));
    EXPECT_TRUE(source.IsPlaying());
    Frames(3);
    EXPECT_FALSE(source.IsPlaying());
}

TEST_F(AudioSourceTest, PlayDelayedStartsLateAndStillEndsOnTime) {
    AudioSource& source = MakeSource();
    source.SetClip(Tone("one-second", 1.0));
    source.PlayDelayed(0.35f);
    EXPECT_TRUE(source.IsPlaying()) << "waiting counts as playing";
    // 0.3 s have passed of a 0.35 s delay: nothing is recorded yet and the time stays at zero.
    Frames(3);
    EXPECT_TRUE(Started().empty());
    EXPECT_EQ(source.Time(), 0.0f);
    Frames(1);
    ASSERT_EQ(Started().size(), 1u);
    // The record carries the time of the frame in which the sound began, 0.4 s, not the exact 0.35
    // s at which it was due.
    EXPECT_NEAR(Started()[0].unscaledTime, 0.4, 1e-6);
    EXPECT_NEAR(source.Time(), 0.05f, 1e-4) << "the part of the frame past the delay was heard";
    // The clip has played 1.3 - 0.35 = 0.95 s here, and 1.05 s one frame later. Counting from the
    // start of the frame after the delay would let it end too late.
    Frames(9);  // 1.3 s
    EXPECT_TRUE(source.IsPlaying());
    Frames(1);  // 1.4 s > 1.35 s
    EXPECT_FALSE(source.IsPlaying());
}

TEST_F(AudioSourceTest, StopCancelsADelayedPlay) {
    AudioSource& source = MakeSource();
    source.SetClip(Tone("one-second", 1.0));
    source.PlayDelayed(0.2f);
    source.Stop();
    Frames(5);
    EXPECT_TRUE(Started().empty());
    EXPECT_FALSE(source.IsPlaying());
}

TEST_F(AudioSourceTest, SoundRunsInRealTimeWhileTheGameIsPaused) {
    AudioSource& source = MakeSource();
    source.SetClip(Tone("half", 0.5));
    // Scaled time stands still from here on, so the clip can reach its end only if sounds advance
    // by unscaled time.
    Time::SetTimeScale(0.0f);
    source.Play();
    source.PlayDelayed(0.0f);  // restarts at once
    Frames(5);
    EXPECT_FALSE(source.IsPlaying());
}

TEST_F(AudioSourceTest, DisabledOrInactiveSourcesStopAndRefuseToPlay) {
    AudioSource& source = MakeSource();
    source.SetClip(Tone("one-second", 1.0));
    source.Play();
    source.PlayOneShot(Tone("knock", 1.0));
    // Disabling ends the clip and the one-shot alike, and the backend's voices go at once, without
    // a frame in between.
    source.SetEnabled(false);
    EXPECT_FALSE(source.IsPlaying());
    EXPECT_EQ(backend->VoiceCount(), 0u);

    source.Play();
    source.PlayOneShot(Tone("knock", 1.0));
    // The two entries are the clip and the knock from before the source was disabled.
    EXPECT_EQ(Started().size(), 2u) << "nothing new started";
    EXPECT_EQ(Log::CapturedCount("speaker"), 2) << "each refusal logged, naming the object";

    source.SetEnabled(true);  // plays on enable by default
    EXPECT_TRUE(source.IsPlaying());
    // An inactive object silences its source just as disabling the component does.
    source.Object().SetActive(false);
    EXPECT_FALSE(source.IsPlaying());
}

TEST_F(AudioSourceTest, PlayWithoutAClipDoesNothingButLog) {
    AudioSource& source = MakeSource();
    // No clip set and a null one-shot are both allowed: each logs one line and starts nothing.
    source.Play();
    source.PlayOneShot(nullptr);
    EXPECT_FALSE(source.IsPlaying());
    EXPECT_TRUE(Started().empty());
    EXPECT_EQ(Log::Captured().size(), 2u);
}

TEST_F(AudioSourceTest, ChangingTheClipStopsTheOldOneButNotTheOneShots) {
    AudioSource& source = MakeSource();
    source.SetClip(Tone("ambient", 2.0));
    source.Play();
    source.PlayOneShot(Tone("knock", 1.0));
    // The new clip is set but not started: its time is zero and the voice left is the knock, which
    // alone keeps the source playing.
    source.SetClip(Tone("morgue", 2.0));
    EXPECT_EQ(source.Time(), 0.0f);
    EXPECT_EQ(backend->VoiceCount(), 1u);
    EXPECT_TRUE(source.IsPlaying());
}

TEST_F(AudioSourceTest, PauseHoldsEverythingUntilUnPause) {
    AudioSource& source = MakeSource();
    source.SetClip(Tone("half", 0.5));
    source.Play();
    source.PlayOneShot(Tone("knock", 0.3));
    Frames(2);
    source.Pause();
    EXPECT_FALSE(source.IsPlaying());
    // A full second passes, longer than either sound had left, and must not count for them.
    Frames(10);
    source.UnPause();
    EXPECT_NEAR(source.Time(), 0.2f, 1e-4);
    // Paused voices are kept by the backend and go on after the pause; they are not ended and
    // started afresh.
    EXPECT_EQ(backend->VoiceCount(), 2u);
    // The clip moves from 0.2 s to 0.4 s and still plays, though the knock, with 0.1 s left, has
    // ended. One more frame brings the clip to 0.5 s.
    Frames(2);
    EXPECT_TRUE(source.IsPlaying());
    Frames(1);
    EXPECT_FALSE(source.IsPlaying());
}

TEST_F(AudioSourceTest, RecordTellsWhatWasStartedWhereAndWhen) {
    // Half speed makes the two clocks differ: two frames are 0.1 s of scaled time and 0.2 s of
    // real time, so a mix-up of the two would show.
    Time::SetTimeScale(0.5f);
    Frames(2);
    AudioSource& source = MakeSource("door", {1, 2, 3});
    source.SetClip(Tone("creak", 1.0));
    source.SetPitch(1.1f);
    source.SetVolume(0.75f);
    source.SetSpatialBlend(1.0f);
    source.Play();
    const auto& sound = Started().back();
    EXPECT_EQ(sound.clipName, "creak");
    EXPECT_EQ(sound.clip, source.Clip());
    EXPECT_EQ(sound.kind, AudioService::SoundKind::Play);
    EXPECT_EQ(sound.source, &source);
    EXPECT_EQ(sound.objectName, "door");
    EXPECT_FLOAT_EQ(sound.volume, 0.75f);
    EXPECT_FLOAT_EQ(sound.pitch, 1.1f);
    EXPECT_FLOAT_EQ(sound.spatialBlend, 1.0f);
    EXPECT_EQ(sound.position, Vector3(1, 2, 3));
    EXPECT_NEAR(sound.time, 0.1, 1e-6) << "scaled time";
    EXPECT_NEAR(sound.unscaledTime, 0.2, 1e-6);
    EXPECT_EQ(sound.frame, 2);
}

TEST_F(AudioSourceTest, VoicesFollowTheirObject) {
    AudioSource& source = MakeSource("monster", {0, 0, 0});
    source.SetClip(Tone("steps", 5.0));
    source.SetSpatialBlend(1.0f);
    source.Play();
    // Position and volume change after the sound has started; the frame that follows has to pass
    // both on to the running voice.
    source.Object().GetTransform().SetPosition({5, 0, 7});
    source.SetVolume(0.25f);
    Frames(1);
    // Must hold before the first voice is read: with no voice there would be no entry, with two it
    // might be the wrong one.
    ASSERT_EQ(backend->VoiceCount(), 1u);
    const auto& voice = backend->Voices().begin()->second;
    EXPECT_EQ(voice.settings.position, Vector3(5, 0, 7));
    EXPECT_FLOAT_EQ(voice.settings.gain, 0.25f);
}

TEST_F(AudioSourceTest, ClipAtPointIsRecordedAndFreesItself) {
    // There is no source to own this sound. The service counts it and has to drop both the count
    // and the voice after 0.3 s, which is the third frame.
    AudioSource::PlayClipAtPoint(Tone("whisper", 0.3), {0, 1.6f, -2}, 0.9f);
    EXPECT_EQ(AudioService::Instance().PlayingPointSounds(), 1);
    const auto& sound = Started().back();
    EXPECT_EQ(sound.kind, AudioService::SoundKind::AtPoint);
    EXPECT_EQ(sound.position, Vector3(0, 1.6f, -2));
    EXPECT_FLOAT_EQ(sound.volume, 0.9f);
    EXPECT_FLOAT_EQ(sound.spatialBlend, 1.0f);
    Frames(2);
    EXPECT_EQ(AudioService::Instance().PlayingPointSounds(), 1);
    Frames(1);
    EXPECT_EQ(AudioService::Instance().PlayingPointSounds(), 0);
    EXPECT_EQ(backend->VoiceCount(), 0u);
}

TEST_F(AudioSourceTest, DestroyingTheObjectEndsItsSounds) {
    AudioSource& source = MakeSource();
    source.SetClip(Tone("theme", 5.0));
    source.Play();
    source.PlayOneShot(Tone("knock", 5.0));
    SceneManager::Destroy(&source.Object());
    // The voices are checked after a full frame, not straight after the call to destroy the
    // object.
    Frames(1);
    EXPECT_EQ(backend->VoiceCount(), 0u);
}

TEST_F(AudioSourceTest, LatestEnabledListenerHearsAndTheVolumeIsGlobal) {
    SceneObject& first = SceneManager::CreateObject("camera");
    first.GetTransform().SetPosition({1, 0, 0});
    first.AddComponent<AudioListener>();
    SceneObject& second = SceneManager::CreateObject("cut-scene camera");
    second.GetTransform().SetPosition({9, 0, 0});
    // A quarter turn about the vertical axis points the listener along +x, which shows that its
    // direction is passed on along with its position.
    second.GetTransform().SetEulerAngles({0, 90, 0});
    auto& secondListener = second.AddComponent<AudioListener>();
    AudioListener::SetVolume(0.3f);
    Frames(1);
    EXPECT_EQ(backend->Listener().position, Vector3(9, 0, 0));
    EXPECT_NEAR(backend->Listener().forward.x, 1.0f, 1e-5);
    EXPECT_FLOAT_EQ(backend->Listener().volume, 0.3f);

    // With the later listener off, the earlier one takes over again; it was never removed, only
    // passed over.
    secondListener.SetEnabled(false);
    Frames(1);
    EXPECT_EQ(backend->Listener().position, Vector3(1, 0, 0));
    first.SetActive(false);
    Frames(1);
    EXPECT_FLOAT_EQ(backend->Listener().volume, 0.0f) << "no listener, nothing heard";
    EXPECT_FLOAT_EQ(AudioListener::Volume(), 0.3f) << "the volume setting itself stays";

    // Values above 1 are clamped to 1.
    AudioListener::SetVolume(4.0f);
    EXPECT_FLOAT_EQ(AudioListener::Volume(), 1.0f);
}

// What reaches the mixer is the listener volume x master (on the listener) and the source's own
// volume x its group's (on the voice); the game's pause silences the listener and must still do
// so under any volume setting, and a setting changes the sounds already playing.
TEST_F(AudioSourceTest, VolumeSettingsMultiplyWithTheListenerVolume) {
    SceneObject& camera = SceneManager::CreateObject("camera");
    camera.AddComponent<AudioListener>();
    AudioSource& theme = MakeSource("theme");
    theme.SetGroup(AudioGroup::Music);
    theme.SetClip(Tone("theme", 5.0));
    theme.SetVolume(0.5f);
    theme.Play();
    AudioSource& door = MakeSource("door");
    door.SetClip(Tone("creak", 5.0));
    door.Play();
    AudioSource::PlayClipAtPoint(Tone("whisper", 5.0), {0, 0, -2}, 0.8f);
    ASSERT_EQ(backend->VoiceCount(), 3u);
    // Looks voices up by clip name, so each sound in this test needs a name of its own. A miss is
    // reported as a failure and gives -1, since a fatal check cannot be used in a function that
    // returns a value.
    auto gainOf = [this](std::string_view clip) {
        for (const auto& [id, voice] : backend->Voices())
            if (voice.clip->Name() == clip) return voice.settings.gain;
        ADD_FAILURE() << clip << " does not play";
        return -1.0f;
    };

    AudioService& audio = AudioService::Instance();
    // No frame runs between these settings and the checks below, so each of them has to reach the
    // sounds already playing by itself.
    audio.SetMasterVolume(0.5f);
    audio.SetGroupVolume(AudioGroup::Music, 0.4f);
    audio.SetGroupVolume(AudioGroup::Effects, 0.25f);
    AudioListener::SetVolume(0.8f);
    EXPECT_FLOAT_EQ(backend->Listener().volume, 0.4f) << "listener 0.8 x master 0.5, at once";
    EXPECT_FLOAT_EQ(gainOf("theme"), 0.2f) << "source 0.5 x music 0.4, at once";
    // The door never chose a group, so its gain of 1.0 x 0.25 shows that sources belong to the
    // effects unless told otherwise.
    EXPECT_FLOAT_EQ(gainOf("creak"), 0.25f);
    EXPECT_FLOAT_EQ(gainOf("whisper"), 0.2f) << "a sound at a point is an effect";
    EXPECT_FLOAT_EQ(AudioListener::Volume(), 0.8f) << "the game's listener volume is its own";
    EXPECT_FLOAT_EQ(theme.Volume(), 0.5f) << "the source's volume is its own";

    AudioListener::SetVolume(0.0f);
    EXPECT_FLOAT_EQ(backend->Listener().volume, 0.0f) << "paused";
    AudioListener::SetVolume(1.0f);
    audio.SetMasterVolume(3.0f);
    // The frame's own update writes the gains again; it must apply the group volume too, or the
    // theme would jump back to 0.5.
    Frames(1);
    EXPECT_FLOAT_EQ(backend->Listener().volume, 1.0f) << "unpaused, master clamped to 1";
    EXPECT_FLOAT_EQ(gainOf("theme"), 0.2f) << "still scaled after the frame's update";

    // A source started after the change starts at its group's volume.
    AudioSource& later = MakeSource("later");
    later.SetGroup(AudioGroup::Music);
    later.SetClip(Tone("late theme", 5.0));
    later.Play();
    EXPECT_FLOAT_EQ(gainOf("late theme"), 0.4f);
}

TEST_F(AudioSourceTest, EngineResetDropsSoundsRecordAndVolume) {
    AudioSource& source = MakeSource();
    source.SetClip(Tone("theme", 5.0));
    source.Play();
    AudioSource::PlayClipAtPoint(Tone("whisper", 5.0), {}, 1.0f);
    AudioListener::SetVolume(0.1f);
    // The source is gone after this, so only the backend, the service and the listener volume are
    // looked at. The tear-down resets once more, so a second reset in a row has to work.
    Engine::ResetForTests();
    EXPECT_EQ(backend->VoiceCount(), 0u);
    EXPECT_TRUE(Started().empty());
    EXPECT_EQ(AudioService::Instance().PlayingPointSounds(), 0);
    EXPECT_FLOAT_EQ(AudioListener::Volume(), 1.0f);
}

}  // namespace
}  // namespace engine
