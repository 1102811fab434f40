/*
 * Checks the camera's bob while walking and the footsteps it sets off, by stepping frames of fixed
 * length and comparing heights, headings and started sounds. The fixture writes two short clips
 * under a scratch assets root, and Build then assembles the player audio and a body whose camera
 * carries CameraShaking. Tests have to call Build before they touch the body or the camera. Steps
 * are read back from the audio service's list of started sounds, which grows until it is cleared,
 * so tests either compare its size between frames or clear it first.
 */
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>
#include "../TestClip.h"

#include <unistd.h>

#include "engine/audio/AudioService.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/SceneManager.h"
#include "engine/data/Preferences.h"
#include "engine/data/Resources.h"
#include "game/core/EventManager.h"
#include "game/player/CameraShaking.h"
#include "game/player/PlayerAudioSystem.h"
#include "game/rendering/FloorRenderersController.h"
#include "tests/game/GameTest.h"
#include "tests/game/player/MovementTestScene.h"

namespace {

using engine::AudioService;
using game::CameraShaking;

// Fifty frames a second. The expected heights and frame counts below are worked out from this
// length, so changing it changes them too.
constexpr float STEP = 0.02f;
constexpr float EYE_HEIGHT = 1.7f;

// Writes a short mono 16-bit WAV, enough for the loader to make a clip of it.
void WriteWav(const std::filesystem::path& file) {
    test::WriteTestWav(file, 0.01, 44100, [](std::uint32_t) { return std::int16_t{1000}; });
}

// The body and camera with the head bob, the player audio to play its steps, and the two step
// clips at their resource paths under a scratch assets root.
class HeadBob : public test::GameTest {
protected:
    // The process id in the folder name keeps test processes running side by side from deleting
    // each other's clips. The base set-up comes first, and the roots are pointed at the folder
    // once both clips exist.
    void SetUp() override {
        test::GameTest::SetUp();
        root = std::filesystem::temp_directory_path() / ("nightward-headbob-" + std::to_string(::getpid()));
        WriteWav(root / (std::string(CameraShaking::DEFAULT_STEP_PATH) + ".wav"));
        WriteWav(root / (std::string(CameraShaking::MORGUE_STEP_PATH) + ".wav"));
        engine::Resources::SetRoots({root});
    }
    void TearDown() override {
        test::GameTest::TearDown();
        std::filesystem::remove_all(root);
    }

    void Build() {
        engine::SceneObject& audioObject = engine::SceneManager::CreateObject("Player Audio");
        // Kept inactive until OneShotesSource is assigned, so that the audio system does not start
        // without its source.
        audioObject.SetActive(false);
        auto& source = audioObject.AddComponent<engine::AudioSource>();
        audioObject.AddComponent<game::PlayerAudioSystem>().OneShotesSource = &source;
        audioObject.SetActive(true);

        made = test::MovementBody::Make();
        // The rest height, the component and its Movement are all in place before Activate, since
        // the markers are measured from this height.
        made.camera->GetTransform().SetLocalPosition({0.0f, EYE_HEIGHT, 0.0f});
        shaking = &made.camera->AddComponent<CameraShaking>();
        shaking->Movement = made.movement;
        made.Activate();
        Frames(1, STEP);
    }

    // Local height, relative to the parent, so moving the body does not disturb it.
    float CameraHeight() const { return made.camera->GetTransform().LocalPosition().y; }

    static std::vector<AudioService::StartedSound> Steps() {
        std::vector<AudioService::StartedSound> steps;
        for (const auto& sound : AudioService::Instance().StartedSounds()) {
            if (sound.clipName == "footstep" || sound.clipName == "tile-step") steps.push_back(sound);
        }
        return steps;
    }

    std::filesystem::path root;
    test::MovementBody made;
    // Owned by the camera object. Null until Build, and replaced by each further Build.
    CameraShaking* shaking = nullptr;
};

TEST_F(HeadBob, MarkersSitAboveAndBelowTheRestPositionBesideTheCamera) {
    Build();
    engine::Transform* up = made.body->GetTransform().Find("upLimit");
    engine::Transform* down = made.body->GetTransform().Find("downLimit");
    ASSERT_NE(up, nullptr);
    ASSERT_NE(down, nullptr);
    // The markers sit at 1.7 + 0.07 = 1.77 and 1.7 - 0.07 = 1.63.
    EXPECT_NEAR(up->LocalPosition().y, EYE_HEIGHT + 0.07f, 1e-6f);
    EXPECT_NEAR(down->LocalPosition().y, EYE_HEIGHT - 0.07f, 1e-6f);
    EXPECT_FALSE(shaking->HeadingUp());
}

TEST_F(HeadBob, AFootstepSoundsOnEachArrivalAtTheLowerMarkerOnly) {
    Build();
    made.input->Direction = {0.0f, 0.0f, 1.0f};
    int downArrivals = 0;
    int upArrivals = 0;
    std::size_t heard = 0;
    for (int frame = 0; frame < 300; ++frame) {
        const bool wasHeadingUp = shaking->HeadingUp();
        Frames(1, STEP);
        const std::size_t now = Steps().size();
        // The heading flips when a marker is reached, so comparing it before and after one frame
        // tells an arrival at the bottom (false to true) from one at the top (true to false).
        const bool reachedBottom = !wasHeadingUp && shaking->HeadingUp();
        const bool reachedTop = wasHeadingUp && !shaking->HeadingUp();
        downArrivals += reachedBottom;
        upArrivals += reachedTop;
        EXPECT_EQ(now - heard, reachedBottom ? 1u : 0u) << "frame " << frame;
        if (reachedBottom) {
            // An arrival counts from within 0.05 of the marker, so the camera is below 1.68 and
            // need not touch 1.63.
            EXPECT_LT(CameraHeight(), EYE_HEIGHT - 0.07f + 0.05f);
        }
        heard = now;
    }
    // The 300 frames are six seconds. These minimums keep the loop from passing on a camera that
    // never bobbed.
    EXPECT_GE(downArrivals, 3);
    EXPECT_GE(upArrivals, 3);
    for (const auto& step : Steps()) {
        EXPECT_EQ(step.clipName, "footstep");
        EXPECT_GE(step.volumeScale, 0.07f);
        EXPECT_LE(step.volumeScale, 0.1f);
        EXPECT_GE(step.pitch, 0.9f);
        EXPECT_LE(step.pitch, 1.1f);
    }
}

TEST_F(HeadBob, TheMorgueFloorSwitchesToTileSteps) {
    Build();
    made.input->Direction = {0.0f, 0.0f, 1.0f};
    struct Case {
        int floor;
        const char* clip;
    };
    // Floor 0 comes up twice, with floor 2 between, so the switch is tested in both directions.
    for (const Case& c :
         {Case{0, "tile-step"}, Case{2, "footstep"}, Case{0, "tile-step"}, Case{1, "footstep"}, Case{3, "footstep"}}) {
        SCOPED_TRACE(c.floor);
        game::FloorRenderersController::RaiseEnterOnFloor(c.floor);
        // Cleared after the floor change, so that steps from the floor before are not counted
        // against this one.
        AudioService::Instance().ClearStartedSounds();
        Seconds(2.0f, STEP);
        const auto steps = Steps();
        ASSERT_FALSE(steps.empty());
        for (const auto& step : steps) EXPECT_EQ(step.clipName, c.clip);
    }
    shaking->SetDefaultStepSound();
    EXPECT_EQ(shaking->StepClip()->Name(), "footstep");
    shaking->SetMorgueStepSound();
    EXPECT_EQ(shaking->StepClip()->Name(), "tile-step");
}

TEST_F(HeadBob, AtRestTheCameraEasesHomeAndKeepsItsHeading) {
    Build();
    made.input->Direction = {0.0f, 0.0f, 1.0f};
    // Five frames cover 0.07 * (1 - 0.96^5), about 0.013, which is past the 0.005 asked for below
    // but short of the lower marker, so no step has sounded yet.
    Frames(5, STEP);
    ASSERT_LT(CameraHeight(), EYE_HEIGHT - 0.005f);
    const bool heading = shaking->HeadingUp();

    game::EventManager::RaiseDisablePlayerInput();
    for (int frame = 0; frame < 20; ++frame) {
        const float gap = EYE_HEIGHT - CameraHeight();
        Frames(1, STEP);
        // At rest the gap shrinks by 2 * 0.02 each frame, a factor of 0.96: 0.0129 becomes 0.0124,
        // and so on.
        EXPECT_NEAR(EYE_HEIGHT - CameraHeight(), gap * (1.0f - 2.0f * STEP), 1e-6f);
    }
    EXPECT_TRUE(Steps().empty());
    EXPECT_EQ(shaking->HeadingUp(), heading);

    game::EventManager::RaiseEnablePlayerInput();
    const float before = CameraHeight();
    Frames(1, STEP);
    // The first frame after input returns carries on in the kept heading: down if it was false, up
    // if it was true.
    EXPECT_EQ(CameraHeight() < before, !heading);
}

TEST_F(HeadBob, TheBobRateFollowsTheInputNotTheWalkingSpeed) {
    // Each run starts from a reset engine, so the roots and the preference are set again after the
    // reset and before Build. Returns the frame of the first step, or -1 if 200 frames pass
    // without one.
    auto firstStepFrame = [this](int superSpeed, float input) {
        engine::ResetEngineForTests();
        game::EventManager::ResetForTests();
        engine::Resources::SetRoots({root});
        engine::Preferences::SetInt("super-speed", superSpeed);
        Build();
        made.input->Direction = {0.0f, 0.0f, input};
        for (int frame = 1; frame <= 200; ++frame) {
            Frames(1, STEP);
            if (!Steps().empty()) return frame;
        }
        return -1;
    };
    const int normal = firstStepFrame(0, 1.0f);
    EXPECT_EQ(normal, 9);  // 0.07 * 0.96^9 < 0.05 <= 0.07 * 0.96^8
    EXPECT_EQ(firstStepFrame(1, 1.0f), normal);
    // A run without a step gives -1 and fails here too, so half input must still reach the marker,
    // only later.
    EXPECT_GT(firstStepFrame(0, 0.5f), normal);
}

}  // namespace
