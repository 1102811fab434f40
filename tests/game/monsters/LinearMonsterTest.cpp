/*
 * Runs a creature's straight walk and the trigger volumes that start it, frame by frame, and
 * checks where it goes, when it stops and what it sounds like. The first fixture builds one
 * creature in code with silent clips, and the second adds volumes that point at it. A walk begins
 * with Activate and is then carried on by the frames the test runs. Results are read from the
 * creature's position, from recorders subscribed to the game's events and from the audio service's
 * list of started sounds. That list and the recorders keep growing, so a test that starts a second
 * walk clears what it wants to count afresh.
 */
#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/anim/AnimationClip.h"
#include "engine/anim/ClipAnimation.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioService.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/data/Layers.h"
#include "engine/data/Resources.h"
#include "engine/data/SceneFile.h"
#include "game/monsters/LinearMonster.h"
#include "game/monsters/LinearMonsterTrigger.h"
#include "game/monsters/LinearMonsterTypes.h"
#include "tests/engine/platform/TemporaryFolder.h"
#include "tests/game/GameTest.h"

namespace {

using engine::AudioService;
using engine::SceneManager;
using engine::SceneObject;
using engine::Vector3;
using game::LinearMonster;
using game::LinearMonsterTrigger;

// A mono 16-bit WAV of `frames` silent frames at 8 kHz.
std::string SilentWav(std::uint32_t frames) {
    // Writes the lowest byte first, as WAV requires, whatever the machine's own byte order: 16000
    // is 0x3E80 and becomes 80 3E 00 00.
    auto put32 = [](std::string& out, std::uint32_t v) {
        for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
    };
    auto put16 = [](std::string& out, std::uint16_t v) {
        out.push_back(static_cast<char>(v & 0xFF));
        out.push_back(static_cast<char>(v >> 8));
    };
    // Two bytes per frame, as there is one channel of 16 bits.
    const std::uint32_t dataBytes = frames * 2;
    std::string wav = "RIFF";
    // The RIFF size leaves out the first eight bytes of the file. For 8000 frames it is 36 + 16000
    // = 16036, and the whole file has 16044 bytes.
    put32(wav, 36 + dataBytes);
    wav += "WAVEfmt ";
    // Length of the format block that follows: 2 + 2 + 4 + 4 + 2 + 2 bytes.
    put32(wav, 16);
    put16(wav, 1);      // PCM
    put16(wav, 1);      // mono
    put32(wav, 8000);   // frames per second
    put32(wav, 16000);  // bytes per second
    // Bytes per frame, then bits per sample. Both must agree with the byte rate above, 8000 x 2.
    put16(wav, 2);
    put16(wav, 16);
    wav += "data";
    put32(wav, dataBytes);
    wav.append(dataBytes, '\0');
    return wav;
}

// Keeps the time of each finished walk, so the length of the list is also the number of walks that
// ended.
struct WalkRecorder {
    std::vector<double> finishedAt;
    void OnFinished() { finishedAt.push_back(engine::Time::TimeSinceStart()); }
};

// Counts volume activations while it is in scope. The event belongs to the class and not to one
// volume, so it outlives the test; without the unsubscribe in the destructor it would keep a
// pointer to a dead recorder.
struct VolumeRecorder {
    int fired = 0;
    VolumeRecorder() { LinearMonsterTrigger::LinearMosnterTriggerActivated.Subscribe(this, &VolumeRecorder::OnFired); }
    ~VolumeRecorder() {
        LinearMonsterTrigger::LinearMosnterTriggerActivated.Unsubscribe(this, &VolumeRecorder::OnFired);
    }
    void OnFired() { ++fired; }
};

// A creature waiting out of sight at (10, 0, -4), with its step clip on its audio source and a
// looping "Walk" clip; the whispers clip lies where the game looks for it.
class LinearMonsterTest : public test::GameTest {
protected:
    // Also the place where the creature must be again after a walk, which the tests compare
    // exactly.
    static constexpr Vector3 WAITING_SPOT{10, 0, -4};

    TemporaryFolder assets;
    std::shared_ptr<engine::AudioClip> stepClip;
    SceneObject* creature = nullptr;
    engine::AudioSource* source = nullptr;
    engine::ClipAnimation* animation = nullptr;
    LinearMonster* monster = nullptr;
    WalkRecorder walks;

    void SetUp() override {
        GameTest::SetUp();
        // One second of silence: 8000 frames at 8000 per second.
        assets.Write("Audio/Sounds/dark_whispers.wav", SilentWav(8000));
        // The game's assets after the case's own, for the game's table of layer names.
        engine::Resources::SetRoots({assets.Path(), NIGHTWARD_ASSETS_DIR});
        // 800 samples at 8000 per second give a step of a tenth of a second.
        stepClip = engine::AudioClip::Create("step", std::vector<std::int16_t>(800, 0), 1, 8000);

        creature = &SceneManager::CreateObject("creature");
        creature->GetTransform().SetPosition(WAITING_SPOT);
        // Kept inactive while it is put together, so the components wake up only when clips,
        // settings and the Transform are in place.
        creature->SetActive(false);
        source = &creature->AddComponent<engine::AudioSource>();
        // A clip started on activation would be recorded as a Play and counted as a step.
        source->SetPlayOnEnable(false);
        source->SetClip(stepClip);
        animation = &creature->AddComponent<engine::ClipAnimation>();
        animation->PlayAutomatically = false;
        animation->AddClip(std::make_shared<engine::AnimationClip>("Idle", 2.0f, engine::WrapMode::Loop));
        // The clip lasts one second and a full walk over four, so it has to loop.
        animation->AddClip(std::make_shared<engine::AnimationClip>("Walk", 1.0f, engine::WrapMode::Loop));
        monster = &creature->AddComponent<LinearMonster>();
        monster->Transform = &creature->GetTransform();
        creature->SetActive(true);
        monster->FinishedMovement.Subscribe(&walks, &WalkRecorder::OnFinished);

        Frames(1);  // the walk starts inside a running level, with a frame time behind it
    }
    void TearDown() override {
        // Drops the pointer before the base class tears down the objects it points into.
        monster = nullptr;
        GameTest::TearDown();
    }

    Vector3 Position() const { return creature->GetTransform().Position(); }

    // Filters by source as well as kind, so sounds from elsewhere in the scene do not disturb the
    // counts.
    std::vector<AudioService::StartedSound> Sounds(AudioService::SoundKind kind) const {
        std::vector<AudioService::StartedSound> found;
        for (const auto& sound : AudioService::Instance().StartedSounds()) {
            if (sound.kind == kind && sound.source == source) found.push_back(sound);
        }
        return found;
    }
    // The step clip is started with Play and the whispers as a one-shot, so the kind alone tells
    // them apart.
    std::vector<AudioService::StartedSound> Steps() const { return Sounds(AudioService::SoundKind::Play); }
};

TEST_F(LinearMonsterTest, WalkOfSixAndAHalfUnitsCoversSixInAboutFourPointSixSecondsWithFourSteps) {
    const Vector3 start{1, 0, 2};
    const Vector3 direction{0.6f, 0, 0.8f};
    // The direction has length 1 (0.36 + 0.64), so the factor is the true distance and the end is
    // (4.9, 0, 7.2).
    const Vector3 end = start + direction * 6.5f;
    const double begun = engine::Time::TimeSinceStart();

    monster->Activate(start, end);

    // Placed at the start, it takes its first step inside the call, with the frame's time.
    EXPECT_LT(Vector3::Distance(Position(), start + direction * (1.3f * 0.02f)), 1e-4f);
    EXPECT_LT(Vector3::Distance(creature->GetTransform().Forward(), direction), 1e-4f);
    EXPECT_TRUE(animation->IsPlaying("Walk"));
    const auto whispers = Sounds(AudioService::SoundKind::OneShot);
    ASSERT_EQ(whispers.size(), 1u);
    EXPECT_EQ(whispers[0].clipName, "dark_whispers");
    EXPECT_FLOAT_EQ(whispers[0].volumeScale, 1.0f);

    float farthest = 0;
    // The ten seconds are a guard: a walk that never finishes leaves the loop and fails at the
    // count below.
    while (walks.finishedAt.empty() && engine::Time::TimeSinceStart() - begun < 10) {
        // The dot product with a unit direction is the distance covered along the line. It is
        // recorded during the walk because the creature is back at its waiting spot once the walk
        // is over.
        farthest = std::max(farthest, Vector3::Dot(Position() - start, direction));
        // Projects the position onto the line and measures how far the real position lies from
        // that point, which is the sideways drift.
        EXPECT_LT(Vector3::Distance(start + direction * Vector3::Dot(Position() - start, direction), Position()), 1e-3f)
            << "the creature leaves its straight line";
        Frames(1);
    }

    ASSERT_EQ(walks.finishedAt.size(), 1u);
    // 6 units at 1.3 per second take about 4.615 s. The tolerance is a little over one frame of
    // 0.02 s, since the end can only fall on a frame.
    EXPECT_NEAR(walks.finishedAt[0] - begun, 6.0 / 1.3, 0.03);
    EXPECT_NEAR(farthest, 6.0f, 0.03f) << "the walk ends half a unit short of the target";
    EXPECT_EQ(Position(), WAITING_SPOT);
    EXPECT_FALSE(animation->IsPlaying());

    // Runs on past the fifth second, when another step would sound if the steps did not stop with
    // the walk.
    Seconds(3);
    const auto steps = Steps();
    ASSERT_EQ(steps.size(), 4u);
    for (std::size_t i = 0; i < steps.size(); ++i) {
        SCOPED_TRACE("step " + std::to_string(i + 1));
        EXPECT_EQ(steps[i].clipName, "step");
        // Steps fall at 1, 2, 3 and 4 s after the start. A fifth would be due at 5 s, after the
        // end at 4.6 s.
        EXPECT_NEAR(steps[i].time - begun, static_cast<double>(i + 1), 0.03);
        // Pitch and volume are checked as ranges, not as exact values.
        EXPECT_GE(steps[i].pitch, 0.7f);
        EXPECT_LE(steps[i].pitch, 0.9f);
        EXPECT_GE(steps[i].volume, 0.6f);
        EXPECT_LE(steps[i].volume, 0.7f);
    }
    EXPECT_EQ(walks.finishedAt.size(), 1u);
}

TEST_F(LinearMonsterTest, WalkStartingWithinReachEndsAtOnceAndNeverSteps) {
    struct Case {
        const char* name;
        Vector3 start;
        Vector3 end;
    };
    // Both distances are below the half unit at which a walk ends. The first case also has no
    // direction at all, which is what the check for NaN in the rotation is about.
    const std::vector<Case> cases = {
        {"same point", {3, 0, 3}, {3, 0, 3}},
        {"0.4 apart", {3, 0, 3}, {3, 0, 3.4f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share one creature, so both records are emptied before the next walk.
        walks.finishedAt.clear();
        AudioService::Instance().ClearStartedSounds();

        monster->Activate(c.start, c.end);

        // No frame has run since Activate, so the finish must have come from inside the call.
        EXPECT_EQ(walks.finishedAt.size(), 1u) << "ends inside the call that began it";
        EXPECT_EQ(Position(), WAITING_SPOT);
        EXPECT_FALSE(animation->IsPlaying());
        const engine::Quaternion rotation = creature->GetTransform().Rotation();
        EXPECT_FALSE(std::isnan(rotation.x) || std::isnan(rotation.w));
        Seconds(3);
        EXPECT_TRUE(Steps().empty());
        EXPECT_EQ(Sounds(AudioService::SoundKind::OneShot).size(), 1u) << "the whispers still sound once";
    }
}

TEST_F(LinearMonsterTest, LongFramesThatJumpOverTheTargetStillEndTheWalk) {
    // At time scale 20 a frame of 0.1 s carries the creature 2.6 units: 0, 2.6, 5.2, 7.8 never
    // comes within half a unit of 6.5.
    engine::Time::SetTimeScale(20);
    // Activate already takes a step with the current frame's time, so a long frame has to run
    // first for that step to be 2.6 units too.
    Frames(1, 0.1f);
    monster->Activate({0, 0, 0}, {0, 0, 6.5f});
    // Ten frames of 0.1 s at scale 20 are 20 s of game time, far more than the walk needs.
    Frames(10, 0.1f);

    EXPECT_EQ(walks.finishedAt.size(), 1u);
    EXPECT_EQ(Position(), WAITING_SPOT);
    EXPECT_FALSE(monster->IsWalking());
}

TEST_F(LinearMonsterTest, ANewWalkReplacesTheOneUnderWay) {
    // 20 units would take about 15 s, so this walk is surely under way after 2.5 s.
    monster->Activate({0, 0, 0}, {0, 0, 20});
    Seconds(2.5f);
    // Removes the old walk's whispers and its steps at 1 and 2 s, leaving only sounds from the
    // restart on.
    AudioService::Instance().ClearStartedSounds();
    const double restarted = engine::Time::TimeSinceStart();

    monster->Activate({5, 0, 0}, {11.5f, 0, 0});
    EXPECT_LT(Vector3::Distance(Position(), {5, 0, 0}), 0.03f);
    Seconds(4.5f);
    // 4.5 s at 1.3 per second is 5.85 units, which puts x near 10.85, just before the end at 11.
    // Two walks moving the creature at once would not give this.
    EXPECT_GT(Position().x, 10.5f) << "it walks the new line only, at the ordinary pace";
    Seconds(2);

    // One finish in total: the replaced walk does not report one.
    EXPECT_EQ(walks.finishedAt.size(), 1u);
    EXPECT_EQ(Position(), WAITING_SPOT);
    const auto steps = Steps();
    ASSERT_EQ(steps.size(), 4u) << "the old walk's steps went with it";
    // The step timing starts over with the new walk. Counting on from the old one, the next step
    // would come after half a second.
    EXPECT_NEAR(steps[0].time - restarted, 1.0, 0.03);
}

// Adds the phrase object, inactive at first so that a test can see a volume switch it on.
class LinearMonsterTriggerTest : public LinearMonsterTest {
protected:
    SceneObject* phrase = nullptr;

    void SetUp() override {
        LinearMonsterTest::SetUp();
        phrase = &SceneManager::CreateObject("monster gone phrase");
        phrase->SetActive(false);
    }

    LinearMonsterTrigger& AddVolume(const std::string& name, Vector3 start, Vector3 target) {
        SceneObject& volume = SceneManager::CreateObject(name);
        // The layer is looked up by name in the game's own table, which is why the base fixture
        // keeps the real assets among the roots.
        volume.SetLayer(engine::Layers::NameToLayer("LinearMonsterTrigger"));
        auto& trigger = volume.AddComponent<LinearMonsterTrigger>();
        trigger.LinearMonster = monster;
        trigger.StartPoint = start;
        trigger.TargetPoint = target;
        trigger.MosnterGonePhraseTrigger = phrase;
        return trigger;
    }
};

TEST_F(LinearMonsterTriggerTest, FirstOfTwoRelativesStagesTheAppearanceOnceAndRemovesBoth) {
    LinearMonsterTrigger& west = AddVolume("west volume", {0, 0, 0}, {0, 0, 6.5f});
    LinearMonsterTrigger& east = AddVolume("east volume", {0, 0, 6.5f}, {0, 0, 0});
    // The volumes name each other, so whichever is entered first can take the other one with it.
    west.RelativeTriggers = {&east};
    east.RelativeTriggers = {&west};
    VolumeRecorder volumes;

    west.Activate();

    EXPECT_EQ(volumes.fired, 1);
    EXPECT_TRUE(phrase->ActiveSelf());
    EXPECT_TRUE(monster->IsWalking());
    EXPECT_LT(Vector3::Distance(Position(), {0, 0, 0}), 0.03f);
    // The body can reach the other volume before the end of the frame removes it.
    east.Activate();
    // The second volume still exists here but no longer reacts: no new event and no second
    // whisper.
    EXPECT_EQ(volumes.fired, 1);
    EXPECT_EQ(Sounds(AudioService::SoundKind::OneShot).size(), 1u);

    // Removal takes effect at the end of a frame, so the lookups below need one to pass.
    Frames(1);
    EXPECT_EQ(SceneManager::Find("west volume"), nullptr);
    EXPECT_EQ(SceneManager::Find("east volume"), nullptr);
    Frames(1);
    EXPECT_GT(Position().z, 0.0f) << "still walking west to east";
}

TEST_F(LinearMonsterTriggerTest, VolumeWithoutCreatureOrPhraseLogsAndStillGoes) {
    LinearMonsterTrigger& volume = AddVolume("bare volume", {0, 0, 0}, {0, 0, 6.5f});
    // The creature itself stays in the scene, so the test can also see that nothing set it
    // walking.
    volume.LinearMonster = nullptr;
    volume.MosnterGonePhraseTrigger = nullptr;
    VolumeRecorder volumes;

    volume.Activate();
    Frames(1);

    EXPECT_EQ(volumes.fired, 1);
    EXPECT_TRUE(engine::Log::CapturedContains("LinearMonster is not set"));
    EXPECT_TRUE(engine::Log::CapturedContains("MosnterGonePhraseTrigger is not set"));
    EXPECT_EQ(SceneManager::Find("bare volume"), nullptr);
    EXPECT_FALSE(monster->IsWalking());
}

TEST_F(LinearMonsterTriggerTest, LevelDataConfiguresCreatureAndVolumes) {
    // The component types must be known before the scene is loaded, since the level text refers to
    // them by name.
    game::RegisterLinearMonsterTypes();
    // The walk moves "body", a child of the creature, because the Transform field names it. The
    // volume "north" refers to "south" further down, so references must work regardless of the
    // order of the objects.
    const std::string text = R"({"objects": [
        {"id": "creature", "position": [10, 0, -4],
         "components": [{"type": "AudioSource"}, {"type": "LinearMonster", "Transform": "body"}]},
        {"id": "body", "parent": "creature"},
        {"id": "phrase", "active": false},
        {"id": "north", "layer": "LinearMonsterTrigger",
         "components": [{"type": "LinearMonsterTrigger", "RelativeTriggers": ["south"], "LinearMonster": "creature",
                         "StartPoint": [2, 0, 0], "TargetPoint": [2, 0, 8], "MosnterGonePhraseTrigger": "phrase"}]},
        {"id": "south", "layer": "LinearMonsterTrigger",
         "components": [{"type": "LinearMonsterTrigger", "RelativeTriggers": ["north"], "LinearMonster": "creature",
                         "StartPoint": [2, 0, 8], "TargetPoint": [2, 0, 0], "MosnterGonePhraseTrigger": "phrase"}]}]})";
    // The text is captured by copy, so the builder does not depend on this local variable.
    SceneManager::RegisterScene("corridor", [text](engine::Scene& scene) {
        return engine::SceneFile::BuildScene(text, "corridor.json", scene);
    });
    ASSERT_TRUE(SceneManager::LoadScene("corridor"))
        << (engine::Log::Captured().empty() ? "" : engine::Log::Captured().back().text);
    engine::Scene& scene = SceneManager::ActiveScene();
    engine::Transform& body = scene.FindById("body")->GetTransform();

    // South runs from z 8 to z 0, so the body must stand near (2, 0, 8) and face backwards along
    // Z.
    scene.FindById("south")->GetComponent<LinearMonsterTrigger>()->Activate();

    EXPECT_LT(Vector3::Distance(body.Position(), {2, 0, 8}), 0.03f);
    EXPECT_LT(Vector3::Distance(body.Forward(), Vector3::Back()), 1e-4f);
    EXPECT_TRUE(scene.FindById("phrase")->ActiveSelf());
    Frames(1);
    // North was never activated. It is gone because South lists it as a relative.
    EXPECT_EQ(scene.FindById("north"), nullptr);
}

}  // namespace
