// The ward scene as a player would take it: a walk stopped by the closed door, which opens, past
// the checkpoint (the save file is written), refused by the locked double door; the phone's
// joystick; Escape at the keyboard.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>

#include "app/DesktopKeys.h"
#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioService.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/data/SceneFile.h"
#include "engine/input/ScriptedInput.h"
#include "engine/physics/Rigidbody.h"
#include "engine/platform/Application.h"
#include "engine/render/Light.h"
#include "engine/types/EngineTypes.h"
#include "game/GameTypes.h"
#include "game/core/EventManager.h"
#include "game/doors/SingleDoor.h"
#include "game/persistence/SaveLoadManager.h"
#include "game/persistence/SavedDataFile.h"
#include "game/player/Player.h"
#include "game/player/PlayerMovement.h"
#include "game/player/TouchScreenInput.h"
#include "game/presentation/UICanvas.h"
#include "tests/TestWard.h"

using namespace engine;

namespace {

// Plays the ward scene in fixed steps of 1/60 s, with scripted keys and fingers in place of a
// player, and checks positions, sounds, doors, panels and the save file. SetUp resets the engine,
// points the save data at a temporary folder and loads the scene; TearDown undoes this and deletes
// the folder. The tests hold keys down or tap them, let frames pass through Frames, then look the
// objects up again in the active scene. Simulated time moves only inside Frames, so the order of
// input, frames and checks matters.
class WardScene : public ::testing::Test {
protected:
    void SetUp() override {
        ResetEngineForTests();
        game::EventManager::ResetForTests();
        // The process id in the name keeps test processes that run at the same time out of each
        // other's save files.
        dataFolder = std::filesystem::temp_directory_path() / ("nightward-ward-" + std::to_string(::getpid()));
        // A folder left by an earlier run under the same process id could hold a save file, which
        // would change how the scene starts.
        std::filesystem::remove_all(dataFolder);
        Application::SetPersistentDataPath(dataFolder);
        test::UseTestWard();
        game::RegisterGameTypes();
        app::RegisterDesktopKeys();
        SceneFile::RegisterAll();
        Log::StartCapture();
        ASSERT_TRUE(SceneManager::LoadScene("ward"));
        Frames(10);
    }
    void TearDown() override {
        Log::StopCapture();
        ResetEngineForTests();
        game::EventManager::ResetForTests();
        std::filesystem::remove_all(dataFolder);
    }
    static void Frames(int count) {
        for (int i = 0; i < count; ++i) Engine::RunFrame(1.0f / 60.0f);
    }
    static Rigidbody& Body() {
        // Looks the player up on each call, so the result stays right after a scene is loaded
        // again. Both lookups are dereferenced unchecked: a player with a Rigidbody must exist.
        return *SceneManager::FindObjectOfType<game::PlayerMovement>()->GetComponent<Rigidbody>();
    }
    static void Use() {
        ScriptedInput::Tap("f");
        Frames(1);
    }
    std::filesystem::path dataFolder;
};

}  // namespace

TEST_F(WardScene, APlayerWalksThroughDoorsAndReachesTheCheckpoint) {
    ASSERT_NE(SceneManager::FindObjectOfType<game::PlayerMovement>(), nullptr) << "the spawner made the player";
    Frames(150);  // the fade-in
    const Light* flashlight = SceneManager::Find("Flashlight")->GetComponent<Light>();
    ASSERT_NE(flashlight, nullptr);
    EXPECT_EQ(flashlight->Type, LightType::Spot);
    EXPECT_TRUE(flashlight->IsActiveAndEnabled());

    ScriptedInput::Press("w");
    // The key stays down until Release, so these 300 frames are five seconds of walking.
    Frames(60 * 5);
    EXPECT_LT(Body().Position().z, 8.0f) << "the closed door stops the player";
    // Without this lower limit a player held up well short of the door would pass the check above.
    EXPECT_GT(Body().Position().z, 6.5f);
    int footsteps = 0;
    for (const auto& sound : AudioService::Instance().StartedSounds())
        footsteps += sound.clipName == "footstep" ? 1 : 0;
    EXPECT_GE(footsteps, 4) << "walking sounds footsteps";
    EXPECT_GT(AudioListener::Volume(), 0.9f) << "the sound has faded in";

    ScriptedInput::Release("w");
    Use();
    auto* door = SceneManager::ActiveScene().FindById("door_ward")->GetComponent<game::SingleDoor>();
    // The door needs time to swing: 90 frames give it 1.5 s before its state is read.
    Frames(90);
    EXPECT_EQ(door->State, game::SingleDoor::STATE::Opened);

    ScriptedInput::Press("w");
    Frames(60 * 4);
    EXPECT_GT(Body().Position().z, 12.5f) << "through the open door and past the checkpoint";
    EXPECT_LT(Body().Position().z, 16.0f) << "the locked double door stops the player";
    ScriptedInput::Release("w");

    const game::SaveLoadManager* manager = game::SaveLoadManager::Instance();
    ASSERT_NE(manager, nullptr);
    EXPECT_EQ(manager->savedData.autoSaveIndex, 1);
    // The manager holds the index in memory; reading the file back proves that it reached the disk
    // as well.
    const auto stored = game::SavedDataFile::Read(dataFolder / "saveddata.data");
    EXPECT_EQ(stored.Data.autoSaveIndex, 1) << "the checkpoint wrote the save file";

    int refusals = 0;
    // The handler writes to the local refusals by reference, so it has to be gone before the test
    // returns; the Clear at the end sees to that.
    game::EventManager::FailedToOpenLockedDoor.Subscribe(this, 1, [&refusals](const std::vector<std::string>& ids) {
        EXPECT_EQ(ids, (std::vector<std::string>{"door_jammed"}));
        ++refusals;
    });
    // The player still stands where the walk ended, in front of the double door, so this use is
    // aimed at it.
    Use();
    EXPECT_EQ(refusals, 1);
    game::EventManager::FailedToOpenLockedDoor.Clear();
}

// The joystick is a phone's control: a desktop player never sees it; on a phone a thumb pushed
// up on it walks the player down the corridor, and letting go stops the walk.
TEST_F(WardScene, TheJoystickShowsOnPhonesOnlyAndWalksThePlayer) {
    // Searches anew on each call, because the second LoadScene replaces the player and the
    // joystick found before it.
    const auto joystickOfPlayer = [] {
        return SceneManager::FindObjectOfType<game::TouchScreenInput>()->joystick.Get();
    };
    ASSERT_NE(joystickOfPlayer(), nullptr) << "the player's touch input has the canvas joystick";
    EXPECT_FALSE(joystickOfPlayer()->Object().ActiveInHierarchy());

    // The platform is set before the scene is loaded again, so that the new objects start up as on
    // a phone.
    Application::SetPlatform(RuntimePlatform::Android);
    ScriptedInput::SetScreenSize(1280, 720);
    ASSERT_TRUE(SceneManager::LoadScene("ward"));
    Frames(150);
    ASSERT_NE(joystickOfPlayer(), nullptr);
    EXPECT_TRUE(joystickOfPlayer()->Object().ActiveInHierarchy());
    EXPECT_FALSE(Log::CapturedContains("Null here: TouchScreenInput"));

    const float start = Body().Position().z;
    ScriptedInput::FingerDown(1, {210, 210});  // the centre of the joystick
    Frames(1);
    // The finger moves 120 pixels straight up, from y 210 to y 330, with no sideways part. The
    // frame before it lets the touch land on the joystick first.
    ScriptedInput::FingerMove(1, {210, 330});  // pushed to the top of its ring
    Frames(60);
    const float walked = Body().Position().z;
    EXPECT_GT(walked - start, 1.0f) << "a second of a full push walks well over a unit";
    EXPECT_TRUE(joystickOfPlayer()->IsOnControl);

    ScriptedInput::FingerUp(1);
    // Half a second for the player to come to rest; the position is then taken, and another half
    // second must not change it.
    Frames(30);
    const float stopped = Body().Position().z;
    Frames(30);
    EXPECT_NEAR(Body().Position().z, stopped, 0.01f) << "letting go stops the walk";
}

// Escape at the keyboard does what the mouse would do with the canvas on screen.
TEST_F(WardScene, EscapePausesStepsBackFromSettingsAndResumes) {
    const game::UICanvas* canvas = SceneManager::FindObjectOfType<game::UICanvas>();
    ASSERT_NE(canvas, nullptr);
    const auto escape = [] {
        ScriptedInput::Tap("escape");
        Frames(1);
    };

    escape();
    EXPECT_EQ(Time::TimeScale(), 0.0f);
    EXPECT_TRUE(canvas->PausePanel->ActiveInHierarchy());

    // Presses the button through the canvas, so Escape is tested against settings opened in the
    // ordinary way.
    canvas->ToSettings->Press();
    Frames(1);
    ASSERT_TRUE(canvas->Settings->ActiveInHierarchy());
    escape();
    EXPECT_FALSE(canvas->Settings->ActiveInHierarchy()) << "one step back: the settings close";
    EXPECT_EQ(Time::TimeScale(), 0.0f) << "and the game is still paused";

    escape();
    EXPECT_EQ(Time::TimeScale(), 1.0f);
    EXPECT_FALSE(canvas->PausePanel->ActiveInHierarchy());

    auto* player = SceneManager::FindObjectOfType<game::Player>();
    // Two hits in a row kill the player, which brings up the death panel.
    player->ReceiveDamage();
    player->ReceiveDamage();
    Frames(1);
    ASSERT_TRUE(canvas->DeathPanel->ActiveInHierarchy());
    escape();
    // A time scale of 0 here would mean that Escape had paused the game behind the panel.
    EXPECT_EQ(Time::TimeScale(), 1.0f) << "nothing to pause under the death panel";
    EXPECT_FALSE(canvas->PausePanel->ActiveInHierarchy());
}
