/*
 * Drives the audio system through frames, direct calls and raised events, then judges it by the
 * state of its audio sources and by the record AudioService keeps of started sounds. SetUp writes
 * small WAV files under a temporary root, at the paths the tests expect to be loaded, and
 * MakeAudioSystem builds the scene around them. A typical check takes Mark(), triggers something,
 * and asks one of the Since helpers what started after that mark. Simulated time moves only
 * through Frames and Seconds, so the waits, fades and clip lengths below can be checked to within
 * a frame or so.
 */
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <set>
#include <string>
#include <vector>
#include "../TestClip.h"

#include "engine/audio/AudioService.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/SceneManager.h"
#include "engine/data/Resources.h"
#include "engine/data/SceneFile.h"
#include "engine/data/TypeRegistry.h"
#include "engine/math/Quaternion.h"
#include "engine/physics/BoxCollider.h"
#include "game/GameTypes.h"
#include "game/core/EventManager.h"
#include "game/monsters/LinearMonsterTrigger.h"
#include "game/player/PlayerAudioSystem.h"
#include "game/player/PlayerAudioTypes.h"
#include "game/rendering/FloorRenderersController.h"
#include "tests/game/GameTest.h"

namespace {

namespace fs = std::filesystem;
using engine::AudioService;
using engine::AudioSource;
using game::EventManager;
using game::PlayerAudioSystem;
using Sound = AudioService::StartedSound;

// Writes a short mono 16-bit WAV of `seconds`, so the component loads real files by path.
void WriteWav(const fs::path& file, double seconds) {
    // A peak of 1000 stays far inside the 16-bit range of 32767, so the cast cannot overflow.
    test::WriteTestWav(file, seconds, 8000,
                       [](std::uint32_t i) { return static_cast<std::int16_t>(1000 * std::sin(i * 0.05)); });
}

// The path has no extension, as Resources::Load takes it; SetUp appends ".wav" when it writes the
// file.
struct ClipFile {
    const char* path;
    double seconds;
};

// Some lengths are part of the tests: monster_intro at 1.2 s decides when the chase music changes
// clip, and monster_track at 4 s must be shorter than the 10 s it is expected to keep playing. The
// voice_back and woman_laught folders hold two clips each, so a random choice between them can be
// seen.
const ClipFile CLIP_FILES[] = {
    {"Audio/Sounds/misc/something-scary", 1.0},
    {"Audio/Sounds/misc/enter_into_horror", 1.0},
    {"Audio/Sounds/random_oneshotes/slayclaw_1", 0.5},
    {"Audio/Sounds/random_oneshotes/growl", 0.5},
    {"Audio/Music/final_theme", 8.0},
    {"Audio/Sounds/death", 1.0},
    {"Audio/Sounds/Interaction_sounds/sound_pickup", 0.3},
    {"Audio/Music/ambient_02", 8.0},
    {"Audio/Music/morgue_theme", 8.0},
    {"Audio/Music/Monster/monster_intro", 1.2},
    {"Audio/Music/Monster/monster_track", 4.0},
    {"Audio/Sounds/voice_back/behind_you", 1.0},
    {"Audio/Sounds/voice_back/turn_around", 1.0},
    {"Audio/Sounds/woman_laught/laugh_1", 0.5},
    {"Audio/Sounds/woman_laught/laugh_2", 0.5},
    {"Audio/Sounds/Interaction_sounds/open_note", 0.3},
    {"Audio/Sounds/Interaction_sounds/close_note", 0.3},
    {"Audio/Sounds/Interaction_sounds/padlock_unlock", 0.3},
};

// Owns the temporary clip folder and remembers the sources of the audio system built last. Tests
// that build their scene from level data or from the player template leave those source pointers
// null.
class PlayerAudioSystemTest : public test::GameTest {
protected:
    // The base set-up runs first, then the files are written, and only then does the resource root
    // point at them. The random number in the folder name keeps test processes running side by
    // side out of each other's files.
    void SetUp() override {
        GameTest::SetUp();
        root = fs::temp_directory_path() / ("nightward-audio-" + std::to_string(std::random_device{}()));
        for (const ClipFile& clip : CLIP_FILES) WriteWav(root / (std::string(clip.path) + ".wav"), clip.seconds);
        engine::Resources::SetRoots({root});
        // Draws from engine::Random repeat from run to run, so a result that depends on them does
        // too.
        engine::Random::Seed(7);
    }
    // The base tears down before the clip files go. The error_code overload keeps a failed delete
    // from throwing and failing the test.
    void TearDown() override {
        GameTest::TearDown();
        std::error_code ignored;
        fs::remove_all(root, ignored);
    }

    // Play-on-enable is off so that a source found playing was started by the system or by the
    // test, not by its own activation.
    static AudioSource& MakeSource(const std::string& name, bool loop) {
        auto& source = engine::SceneManager::CreateObject(name).AddComponent<AudioSource>();
        source.SetLoop(loop);
        source.SetPlayOnEnable(false);
        return source;
    }

    // The level's audio centre with its three sources, created as the level data would: fields
    // first, then the component's creation.
    PlayerAudioSystem& MakeAudioSystem(engine::Transform* parent = nullptr, const std::string& name = "PlayerAudio") {
        // Each call replaces these pointers, so after building two systems they refer to the
        // second one's sources.
        ambient = &MakeSource("Ambient", true);
        monster = &MakeSource("MonsterTheme", false);
        oneShots = &MakeSource("OneShots", false);
        engine::SceneObject& object = engine::SceneManager::CreateObject(name, parent);
        object.SetActive(false);
        auto& audio = object.AddComponent<PlayerAudioSystem>();
        audio.AmbientSource = ambient;
        audio.MonsterThemeSource = monster;
        audio.OneShotesSource = oneShots;
        // Later tests count on these values: waits of 10 to 20 s set how long they run, and the
        // distance of 3 sets the position they expect.
        audio.BehindPlayerSoundsFrequency = {10.0f, 20.0f};
        audio.DistancePlayBehindPlayerSounds = 3.0f;
        object.SetActive(true);
        return audio;
    }

    // Returns copies of the sounds of one kind started after the mark, oldest first, so the result
    // stays valid while further sounds are recorded.
    static std::vector<Sound> SoundsSince(std::int64_t startedBefore, AudioService::SoundKind kind) {
        std::vector<Sound> found;
        const auto& record = AudioService::Instance().StartedSounds();
        // StartedCount is the running total, while the record may hold just the latest entries, so
        // the mark has to be turned into an index. With 100 started and 64 kept, the record begins
        // at sound 36, and a mark of 40 skips 4 entries.
        const std::int64_t skip =
            startedBefore - (AudioService::Instance().StartedCount() - static_cast<std::int64_t>(record.size()));
        // A mark older than the record gives a negative skip, which is clamped to 0: whatever is
        // still kept is searched.
        for (std::size_t i = static_cast<std::size_t>(std::max<std::int64_t>(0, skip)); i < record.size(); ++i) {
            if (record[i].kind == kind) found.push_back(record[i]);
        }
        return found;
    }
    // Counts sounds of every kind, so an unchanged mark proves that nothing at all was started.
    // Take it just before the action under test.
    static std::int64_t Mark() { return AudioService::Instance().StartedCount(); }
    static std::vector<Sound> OneShotsSince(std::int64_t mark) {
        return SoundsSince(mark, AudioService::SoundKind::OneShot);
    }
    static std::vector<Sound> PlaysSince(std::int64_t mark) { return SoundsSince(mark, AudioService::SoundKind::Play); }
    static std::vector<Sound> PointSoundsSince(std::int64_t mark) {
        return SoundsSince(mark, AudioService::SoundKind::AtPoint);
    }

    // A source without a clip gives "(none)", so a failed comparison prints something readable
    // instead of following a null clip. The source itself must not be null.
    static std::string ClipOf(const AudioSource* source) { return source->Clip() ? source->Clip()->Name() : "(none)"; }

    fs::path root;
    AudioSource* ambient = nullptr;
    AudioSource* monster = nullptr;
    AudioSource* oneShots = nullptr;
};

TEST_F(PlayerAudioSystemTest, MainThemeStartsOnTheFirstFrame) {
    MakeAudioSystem();
    EXPECT_FALSE(ambient->IsPlaying());
    // Activation alone must not start the music; the check before this frame and those after it
    // pin down the moment.
    Frames(1);
    EXPECT_TRUE(ambient->IsPlaying());
    EXPECT_EQ(ClipOf(ambient), "ambient_02");
    EXPECT_FALSE(monster->IsPlaying());
}

TEST_F(PlayerAudioSystemTest, BehindPlayerSoundsComeEveryTenToTwentySeconds) {
    constexpr float frame = 0.02f;
    MakeAudioSystem();
    // With waits of at most 20 s plus a frame, 300 s must hold at least 14 sounds (14 x 20.02 =
    // 280.3), and with waits of at least 10 s less a frame it can hold no more than 30 (31 x 9.98
    // = 309.4).
    Seconds(300.0f, frame);

    const std::vector<Sound> sounds = PointSoundsSince(0);
    ASSERT_GE(sounds.size(), 14u);
    ASSERT_LE(sounds.size(), 30u);
    std::set<std::string> clips;
    std::vector<double> gaps;
    // Starting from 0 makes the first gap the wait since the level began, so it has to obey the
    // same range as the others.
    double previous = 0.0;
    for (const Sound& sound : sounds) {
        gaps.push_back(sound.time - previous);
        previous = sound.time;
        clips.insert(sound.clipName);
        EXPECT_FLOAT_EQ(sound.volume, 1.0f);
    }
    for (double gap : gaps) {
        // A sound can only start on a frame, so a gap may miss the drawn wait by up to one frame
        // either way.
        EXPECT_GE(gap, 10.0 - frame);
        EXPECT_LE(gap, 20.0 + frame);
    }
    // A new interval is drawn after each sound, not once for the whole level.
    EXPECT_GT(*std::max_element(gaps.begin(), gaps.end()) - *std::min_element(gaps.begin(), gaps.end()), 1.0);
    EXPECT_EQ(clips, (std::set<std::string>{"behind_you", "turn_around"}));
}

TEST_F(PlayerAudioSystemTest, BehindPlayerSoundIsPlacedStraightBehindTheObject) {
    // On a body away from the origin, itself offset from the body and turned to face +x: a
    // point behind it lies on -x from its own position, not shifted by its offset again.
    engine::SceneObject& body = engine::SceneManager::CreateObject("Body");
    body.GetTransform().SetPosition({10.0f, 0.0f, 5.0f});
    PlayerAudioSystem& audio = MakeAudioSystem(&body.GetTransform());
    audio.GetTransform().SetLocalPosition({1.0f, 1.7f, 0.0f});
    audio.GetTransform().SetLocalRotation(engine::Quaternion::Euler(0.0f, 90.0f, 0.0f));

    // 21 s outlasts the longest first wait of 20 s. A second sound would need two waits adding up
    // to about 21 s or less, so the count of one depends on the waits drawn.
    Seconds(21.0f);

    const std::vector<Sound> sounds = PointSoundsSince(0);
    ASSERT_EQ(sounds.size(), 1u);
    // The object stands at (10, 0, 5) + (1, 1.7, 0) = (11, 1.7, 5), and 3 units back along x gives
    // 8. Adding the local offset a second time would give x = 9 and y = 3.4.
    EXPECT_NEAR(sounds[0].position.x, 8.0f, 1e-4f);
    EXPECT_NEAR(sounds[0].position.y, 1.7f, 1e-4f);
    EXPECT_NEAR(sounds[0].position.z, 5.0f, 1e-4f);
}

TEST_F(PlayerAudioSystemTest, FinalCorridorPlaysItsThemeAndEndsBehindPlayerSounds) {
    MakeAudioSystem();
    // The earliest whisper is due at 10 s, so the event arrives while the first wait is still
    // running and has to cancel it.
    Seconds(5.0f);
    EventManager::RaisePlayerEnteredFinalRoomCorridor();

    // No frame passes between the event and these checks, so the handler must switch the clip and
    // volume at once.
    EXPECT_EQ(ClipOf(ambient), "final_theme");
    EXPECT_FLOAT_EQ(ambient->Volume(), 0.75f);
    EXPECT_TRUE(ambient->IsPlaying());
    // Long enough for at least five whispers even at the longest wait, had they gone on.
    Seconds(120.0f);
    EXPECT_TRUE(PointSoundsSince(0).empty());
}

TEST_F(PlayerAudioSystemTest, MonsterThemeTakesOverAndFadesBackToTheMainTheme) {
    PlayerAudioSystem& audio = MakeAudioSystem();
    Frames(1);

    audio.FromMainToMonsterTheme();
    EXPECT_FALSE(ambient->IsPlaying());
    EXPECT_EQ(ClipOf(monster), "monster_intro");
    EXPECT_FALSE(monster->Loop());
    EXPECT_FLOAT_EQ(monster->Volume(), 0.85f);
    EXPECT_TRUE(monster->IsPlaying());
    EXPECT_EQ(audio.CurrentSource.Get(), monster);

    // The intro lasts 1.2 s: at 1.1 s it must still be the clip, and at 1.3 s the looping track
    // must have replaced it.
    Seconds(1.1f);
    EXPECT_EQ(ClipOf(monster), "monster_intro");
    Seconds(0.2f);
    EXPECT_EQ(ClipOf(monster), "monster_track");
    EXPECT_TRUE(monster->Loop());
    EXPECT_FLOAT_EQ(monster->Volume(), 0.85f);
    // The track is 4 s long, so after 10 s it can be playing only because it loops.
    Seconds(10.0f);
    EXPECT_TRUE(monster->IsPlaying());

    audio.FromMonsterToMainTheme();
    // The main theme returns at once while the monster theme is still fading, so for a while both
    // are heard.
    EXPECT_TRUE(ambient->IsPlaying());
    EXPECT_EQ(ClipOf(ambient), "ambient_02");
    EXPECT_EQ(audio.CurrentSource.Get(), ambient);
    Seconds(1.5f);
    // Half the volume after 1.5 s and none by 3.1 s describe a straight fade over about 3 s: 0.85
    // x 0.5 = 0.425.
    EXPECT_NEAR(monster->Volume(), 0.85f * 0.5f, 0.02f);
    Seconds(1.6f);
    EXPECT_FLOAT_EQ(monster->Volume(), 0.0f);
    EXPECT_TRUE(monster->IsPlaying()) << "the looped theme goes on, silent";

    // The next chase raises it again.
    audio.FromMainToMonsterTheme();
    // Starting a chase must set the volume again, because the fade left it at 0 on the same
    // source.
    EXPECT_FLOAT_EQ(monster->Volume(), 0.85f);
    EXPECT_EQ(ClipOf(monster), "monster_intro");
}

TEST_F(PlayerAudioSystemTest, ChaseEndedDuringTheIntroStillEndsSilentOnTheMainTheme) {
    PlayerAudioSystem& audio = MakeAudioSystem();
    Frames(1);
    audio.FromMainToMonsterTheme();
    Seconds(0.5f);
    audio.FromMonsterToMainTheme();

    // The chase ended at 0.5 s, but the change of clip is still due at 1.2 s and has happened by
    // 1.5 s. The zero checked further down, 3.1 s after the end, shows that this late change does
    // not bring back the volume of 0.85.
    Seconds(1.0f);
    EXPECT_EQ(ClipOf(monster), "monster_track");
    EXPECT_TRUE(ambient->IsPlaying());
    Seconds(2.1f);
    EXPECT_FLOAT_EQ(monster->Volume(), 0.0f);
    EXPECT_EQ(audio.CurrentSource.Get(), ambient);
}

TEST_F(PlayerAudioSystemTest, MusicSilencedDuringTheIntroDoesNotComeBack) {
    struct Case {
        const char* name;
        std::function<void()> raise;
        // True when the event replaces the chase music with the final theme instead of stopping
        // the music.
        bool finalThemeExpected;
    };
    const Case cases[] = {
        {"death", [] { EventManager::RaisePlayerDeath(); }, false},
        {"final note", [] { EventManager::RaisePlayerHadSeenNote(); }, false},
        {"final corridor", [] { EventManager::RaisePlayerEnteredFinalRoomCorridor(); }, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case needs its own engine, since the event before it has already ended the music.
        // The clip root is set again after the reset and before the system is built.
        engine::ResetEngineForTests();
        engine::Resources::SetRoots({root});
        PlayerAudioSystem& audio = MakeAudioSystem();
        Frames(1);
        audio.FromMainToMonsterTheme();
        Seconds(0.5f);
        c.raise();
        // Brings the time to 2.5 s after the chase began, well past the 1.2 s at which the looping
        // track would have taken over.
        Seconds(2.0f);

        EXPECT_NE(ClipOf(monster), "monster_track");
        if (c.finalThemeExpected) {
            // During a chase the monster source is the current one, so the final theme plays
            // there. Without a chase it plays on the ambient source, as the corridor test above
            // expects.
            EXPECT_EQ(ClipOf(monster), "final_theme");
            EXPECT_TRUE(monster->IsPlaying());
        } else {
            EXPECT_FALSE(monster->IsPlaying());
        }
        EXPECT_FALSE(ambient->IsPlaying());
    }
}

TEST_F(PlayerAudioSystemTest, MorgueFloorSwitchesTheMainTheme) {
    PlayerAudioSystem& audio = MakeAudioSystem();
    Frames(1);
    // The floor one-shots keep whatever pitch the last caller set.
    audio.PlayOneShot(engine::Resources::Load<engine::AudioClip>("Audio/Sounds/death"), 0.5f, 1.3f);

    std::int64_t mark = Mark();
    // Floor 2 stands for a floor that is not the morgue: no sound of any kind may start. Floor 0
    // is the one that changes the theme.
    game::FloorRenderersController::RaiseEnterOnFloor(2);
    EXPECT_EQ(Mark(), mark);
    EXPECT_EQ(ClipOf(ambient), "ambient_02");

    game::FloorRenderersController::RaiseEnterOnFloor(0);
    std::vector<Sound> shots = OneShotsSince(mark);
    ASSERT_EQ(shots.size(), 1u);
    EXPECT_EQ(shots[0].clipName, "something-scary");
    EXPECT_FLOAT_EQ(shots[0].volumeScale, 0.2f);
    EXPECT_FLOAT_EQ(shots[0].pitch, 1.3f);
    EXPECT_EQ(ClipOf(ambient), "morgue_theme");
    EXPECT_TRUE(ambient->IsPlaying());

    mark = Mark();
    game::FloorRenderersController::RaiseLeaveFloor(0);
    shots = OneShotsSince(mark);
    ASSERT_EQ(shots.size(), 1u);
    EXPECT_EQ(shots[0].clipName, "enter_into_horror");
    EXPECT_FLOAT_EQ(shots[0].volumeScale, 0.02f);
    EXPECT_EQ(ClipOf(ambient), "ambient_02");
    EXPECT_TRUE(ambient->IsPlaying());
}

TEST_F(PlayerAudioSystemTest, FloorChangeDuringTheChaseLeavesTheMainThemeAlone) {
    PlayerAudioSystem& audio = MakeAudioSystem();
    Frames(1);
    audio.FromMainToMonsterTheme();
    const std::int64_t mark = Mark();

    game::FloorRenderersController::RaiseEnterOnFloor(0);
    EXPECT_TRUE(OneShotsSince(mark).empty());
    EXPECT_EQ(ClipOf(ambient), "ambient_02");
    EXPECT_FALSE(ambient->IsPlaying());

    audio.FromMonsterToMainTheme();
    // The floor entered during the chase is not made up for afterwards: the main theme returns,
    // not morgue_theme.
    EXPECT_EQ(ClipOf(ambient), "ambient_02");
    EXPECT_TRUE(ambient->IsPlaying());
}

TEST_F(PlayerAudioSystemTest, EventsAndCallersPlayTheirOneShots) {
    struct Case {
        const char* name;
        // Takes the system so that direct calls and raised events fit one table; the event cases
        // ignore the argument.
        std::function<void(PlayerAudioSystem&)> trigger;
        std::set<std::string> clips;
        // Equal bounds mean a fixed volume; different bounds mean the volume may vary within that
        // range.
        float lowestVolume;
        float highestVolume;
    };
    const Case cases[] = {
        {"note opened", [](PlayerAudioSystem&) { EventManager::RaiseOpenNote("note_1"); }, {"open_note"}, 0.3f, 0.3f},
        {"note closed", [](PlayerAudioSystem&) { EventManager::RaiseCloseNote(); }, {"close_note"}, 0.05f, 0.05f},
        {"padlock opened", [](PlayerAudioSystem&) { EventManager::RaiseOpenedLock(); }, {"padlock_unlock"}, 0.5f, 0.5f},
        {"linear monster",
         [](PlayerAudioSystem&) { game::LinearMonsterTrigger::LinearMosnterTriggerActivated.Invoke(); },
         {"slayclaw_1"},
         0.5f,
         0.5f},
        {"scare request",
         [](PlayerAudioSystem&) { EventManager::RaiseScreamerOneShotRequest(); },
         {"slayclaw_1", "growl"},
         0.3f,
         0.4f},
        {"pickup", [](PlayerAudioSystem& audio) { audio.PlayPickUpSound(); }, {"sound_pickup"}, 1.0f, 1.0f},
        {"monster voice",
         [](PlayerAudioSystem& audio) { audio.PlaySoundVoiceMonster(); },
         {"laugh_1", "laugh_2"},
         0.8f,
         0.9f},
    };
    PlayerAudioSystem& audio = MakeAudioSystem();
    Frames(1);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::set<std::string> heard;
        // Repeating gives a case with two clips the chance to play both. The comparison of sets
        // after the loop fails for a clip never heard as well as for one not listed.
        for (int repeat = 0; repeat < 20; ++repeat) {
            // A caller's odd pitch must not leak into these: each sets pitch 1 itself.
            audio.PlayOneShot(engine::Resources::Load<engine::AudioClip>("Audio/Sounds/death"), 0.1f, 0.7f);
            // Taken after the odd-pitched shot, so that only the triggered sound is counted.
            const std::int64_t mark = Mark();
            c.trigger(audio);
            const std::vector<Sound> shots = OneShotsSince(mark);
            ASSERT_EQ(shots.size(), 1u);
            EXPECT_EQ(shots[0].objectName, "OneShots");
            EXPECT_FLOAT_EQ(shots[0].pitch, 1.0f);
            EXPECT_GE(shots[0].volumeScale, c.lowestVolume);
            EXPECT_LE(shots[0].volumeScale, c.highestVolume);
            heard.insert(shots[0].clipName);
        }
        EXPECT_EQ(heard, c.clips);
    }
}

TEST_F(PlayerAudioSystemTest, DeathAndFinalNoteStopTheMusic) {
    MakeAudioSystem();
    Frames(1);
    EventManager::RaisePlayerHadSeenNote();
    EXPECT_FALSE(ambient->IsPlaying());

    // The note has already stopped the music, so it is started by hand to give the death event
    // something to stop.
    ambient->Play();
    const std::int64_t mark = Mark();
    EventManager::RaisePlayerDeath();
    EXPECT_FALSE(ambient->IsPlaying());
    const std::vector<Sound> shots = OneShotsSince(mark);
    ASSERT_EQ(shots.size(), 1u);
    EXPECT_EQ(shots[0].clipName, "death");
    EXPECT_FLOAT_EQ(shots[0].volumeScale, 1.0f);
}

TEST_F(PlayerAudioSystemTest, PlayOneShotKeepsItsPitchAndIgnoresAMissingClip) {
    PlayerAudioSystem& audio = MakeAudioSystem();
    Frames(1);
    const std::int64_t mark = Mark();
    audio.PlayOneShot(nullptr, 1.0f, 2.0f);
    // A null clip must be refused before anything is touched: no sound starts, and the source
    // keeps pitch 1 although 2 was passed.
    EXPECT_EQ(Mark(), mark);
    EXPECT_FLOAT_EQ(oneShots->Pitch(), 1.0f);

    audio.PlayOneShot(engine::Resources::Load<engine::AudioClip>("Audio/Sounds/death"), 0.4f, 1.1f);
    EXPECT_FLOAT_EQ(oneShots->Pitch(), 1.1f);
    EventManager::RaisePlayerDeath();
    const std::vector<Sound> shots = OneShotsSince(mark);
    ASSERT_EQ(shots.size(), 2u);
    // The second shot is the death sound. It sets no pitch of its own, so it is heard at the 1.1
    // left by the call before it, unlike the sounds in the table test above.
    EXPECT_FLOAT_EQ(shots[1].pitch, 1.1f);
}

TEST_F(PlayerAudioSystemTest, NewestInstanceWinsAndADestroyedOneHearsNothing) {
    PlayerAudioSystem& first = MakeAudioSystem(nullptr, "FirstAudio");
    PlayerAudioSystem& second = MakeAudioSystem(nullptr, "SecondAudio");
    // Lets the removal of the first object take effect; building the second system is what
    // replaced it.
    Frames(1);
    EXPECT_EQ(PlayerAudioSystem::Instance(), &second);
    EXPECT_EQ(engine::SceneManager::Find("FirstAudio"), nullptr);
    (void)first;

    std::int64_t mark = Mark();
    EventManager::RaiseOpenNote("note_1");
    // Exactly one sound shows that the replaced system no longer answers the event alongside the
    // new one.
    EXPECT_EQ(OneShotsSince(mark).size(), 1u);

    engine::SceneManager::Destroy(&second.Object());
    Frames(1);
    EXPECT_EQ(PlayerAudioSystem::Instance(), nullptr);
    // From here no system is alive. The raises below repeat the events that other tests show it
    // answering, so a subscription left behind would call into a destroyed component or start a
    // sound.
    mark = Mark();
    EventManager::RaiseOpenNote("note_1");
    EventManager::RaiseCloseNote();
    EventManager::RaiseOpenedLock();
    EventManager::RaisePlayerDeath();
    EventManager::RaisePlayerHadSeenNote();
    EventManager::RaisePlayerEnteredFinalRoomCorridor();
    EventManager::RaiseScreamerOneShotRequest();
    game::LinearMonsterTrigger::LinearMosnterTriggerActivated.Invoke();
    game::FloorRenderersController::RaiseEnterOnFloor(0);
    game::FloorRenderersController::RaiseLeaveFloor(0);
    EXPECT_EQ(Mark(), mark);
}

TEST_F(PlayerAudioSystemTest, MissingClipsAndSourcesLeaveTheLevelSilentNotBroken) {
    std::error_code ignored;
    // The folder holding the sound effects goes, and so does the main theme, but the chase, morgue
    // and final music stay. That is why the first pass checks one-shots and point sounds only, not
    // music.
    fs::remove_all(root / "Audio" / "Sounds", ignored);
    fs::remove(root / "Audio" / "Music" / "ambient_02.wav", ignored);

    // Runs the same sequence against both broken set-ups. The 45 s cover at least two whisper
    // waits in the first, the 2 s outlast the chase intro, and the 4 s outlast the fade.
    auto exercise = [](PlayerAudioSystem& audio) {
        Seconds(45.0f);
        audio.FromMainToMonsterTheme();
        audio.PlaySoundVoiceMonster();
        audio.PlayPickUpSound();
        EventManager::RaiseOpenNote("note_1");
        EventManager::RaiseScreamerOneShotRequest();
        game::LinearMonsterTrigger::LinearMosnterTriggerActivated.Invoke();
        game::FloorRenderersController::RaiseEnterOnFloor(0);
        EventManager::RaisePlayerDeath();
        Seconds(2.0f);
        audio.FromMonsterToMainTheme();
        EventManager::RaisePlayerEnteredFinalRoomCorridor();
        Seconds(4.0f);
    };

    // Sources set, clips missing.
    exercise(MakeAudioSystem());
    EXPECT_TRUE(engine::Log::CapturedContains("Audio/Sounds/death"));
    EXPECT_TRUE(engine::Log::CapturedContains("Audio/Sounds/voice_back"));
    EXPECT_TRUE(PointSoundsSince(0).empty());
    EXPECT_TRUE(OneShotsSince(0).empty());

    // No sources at all.
    engine::Log::ClearCaptured();
    // Added to an active object, the component is created at once with its sources still null, so
    // the message is expected straight after this line.
    auto& bare = engine::SceneManager::CreateObject("BareAudio").AddComponent<PlayerAudioSystem>();
    EXPECT_TRUE(engine::Log::CapturedContains("an audio source is not set"));
    const std::int64_t mark = Mark();
    exercise(bare);
    // Without sources not even the music files that still exist may be played, so the total of
    // started sounds must not move.
    EXPECT_EQ(Mark(), mark);
}

TEST_F(PlayerAudioSystemTest, LevelDataConfiguresTheAudioCentreAndCallsIt) {
    // The component types have to be registered before the scene is built, because the data names
    // them by string.
    game::RegisterPlayerAudioTypes();
    const std::string scene = R"({"objects": [
        {"id": "ambient", "name": "Ambient", "components": [{"type": "AudioSource", "loop": true, "playOnEnable": false}]},
        {"id": "monster", "name": "MonsterTheme", "components": [{"type": "AudioSource", "playOnEnable": false}]},
        {"id": "shots", "name": "OneShots", "components": [{"type": "AudioSource", "playOnEnable": false}]},
        {"id": "audio", "name": "PlayerAudio", "position": [0, 1, 0], "components": [{"type": "PlayerAudioSystem",
            "AmbientSource": "ambient", "MonsterThemeSource": "monster", "OneShotesSource": "shots",
            "BehindPlayerSoundsFrequency": [4, 6], "DistancePlayBehindPlayerSounds": 5}]}]})";
    // The builder keeps its own copy of the text, so it does not depend on the local variable.
    engine::SceneManager::RegisterScene("audio-level", [scene](engine::Scene& into) {
        return engine::SceneFile::BuildScene(scene, "audio-level.json", into);
    });
    ASSERT_TRUE(engine::SceneManager::LoadScene("audio-level"));
    // With waits of 4 to 6 s the first whisper has come by 6.1 s, and the second cannot come
    // before about 8 s, so exactly one is certain.
    Seconds(6.1f);

    const std::vector<Sound> behind = PointSoundsSince(0);
    ASSERT_EQ(behind.size(), 1u);
    EXPECT_GE(behind[0].time, 4.0 - 0.02);
    // The object is at z = 0 and not rotated, so it faces +z, and the distance of 5 from the data
    // puts the sound at -5.
    EXPECT_NEAR(behind[0].position.z, -5.0f, 1e-4f);
    const std::vector<Sound> music = PlaysSince(0);
    ASSERT_FALSE(music.empty());
    EXPECT_EQ(music[0].clipName, "ambient_02");
    EXPECT_EQ(music[0].objectName, "Ambient");

    engine::SceneObject* audio = engine::SceneManager::Find("PlayerAudio");
    ASSERT_NE(audio, nullptr);
    // Calls the method by component and method name, the way level data refers to it; the result
    // tells whether the call was found.
    EXPECT_TRUE(engine::TypeRegistry::Invoke(*audio, "PlayerAudioSystem", "FromMainToMonsterTheme", {}));
    const std::vector<Sound> chase = PlaysSince(0);
    EXPECT_EQ(chase.back().clipName, "monster_intro");
    EXPECT_EQ(chase.back().objectName, "MonsterTheme");
}

TEST_F(PlayerAudioSystemTest, ThePlayerTemplateWhispersBehindTheListenerWhereverItStands) {
    // The real player, placed away from the origin and facing +x: the whisper belongs behind
    // its head, not at a fixed spot of the level.
    engine::Resources::SetRoots({NIGHTWARD_ASSETS_DIR, root});
    game::RegisterGameTypes();
    engine::SceneFile::RegisterAll();
    engine::SceneObject& floor = engine::SceneManager::CreateObject("Floor");
    // The box is 0.2 high and centred at -0.1, so its top lies at 0, the height at which the
    // player is placed.
    floor.GetTransform().SetPosition({0.0f, -0.1f, 0.0f});
    floor.AddComponent<engine::BoxCollider>().SetSize({60.0f, 0.2f, 60.0f});
    engine::SceneObject* player =
        engine::SceneManager::Instantiate("Player", {10.0f, 0.0f, 5.0f}, engine::Quaternion::Euler(0.0f, 90.0f, 0.0f));
    ASSERT_NE(player, nullptr);
    ASSERT_NE(PlayerAudioSystem::Instance(), nullptr) << "the player carries its audio centre";
    const engine::Transform* camera = player->GetTransform().Find("Main Camera");
    ASSERT_NE(camera, nullptr);

    // Stops on the frame of the first whisper, so the camera is read where it stood at that time.
    // The limit of 1250 frames, 25 s at 50 frames a second, keeps a silent player from looping
    // forever.
    for (int frame = 0; frame < 25 * 50 && PointSoundsSince(0).empty(); ++frame) Frames(1);
    const std::vector<Sound> behind = PointSoundsSince(0);
    ASSERT_EQ(behind.size(), 1u);
    // Read from the component because the template sets its own distance, which need not be the 3
    // used by MakeAudioSystem.
    const float distance = PlayerAudioSystem::Instance()->DistancePlayBehindPlayerSounds;
    const engine::Vector3 expected = camera->Position() - camera->Forward() * distance;
    EXPECT_NEAR(behind[0].position.x, expected.x, 0.01f);
    EXPECT_NEAR(behind[0].position.y, expected.y, 0.01f);
    EXPECT_NEAR(behind[0].position.z, expected.z, 0.01f);
    // The checks above only compare the sound with the camera. This one ties it to the level, so a
    // camera in the wrong place or facing the wrong way fails too.
    EXPECT_NEAR(behind[0].position.x, 8.0f, 0.1f);
}

}  // namespace
