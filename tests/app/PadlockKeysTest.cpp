// The padlock at the keyboard: F offers the unlock button's action at the padlock, then turns
// the ring whose button is under the mouse; Escape closes the view.
#include <gtest/gtest.h>

#include <string>

#include "app/DesktopKeys.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"
#include "engine/data/Resources.h"
#include "engine/data/SceneFile.h"
#include "engine/input/ScriptedInput.h"
#include "engine/types/EngineTypes.h"
#include "engine/ui/RectTransform.h"
#include "game/GameTypes.h"
#include "game/core/EventManager.h"
#include "game/doors/CombinationController.h"

using namespace engine;

namespace {

// Loads a padlock scene, feeds scripted key taps and mouse positions to the engine frame by frame,
// and reads back the combination and whether the view is up. SetUp builds the engine state afresh
// and TearDown resets it, so one test's input and events do not reach the next. Tap and ViewOpen
// are the two ends of a check: input goes in through one, and the visible result comes out of the
// other.
class PadlockKeys : public ::testing::Test {
protected:
    void SetUp() override {
        ResetEngineForTests();
        game::EventManager::ResetForTests();
        Resources::SetRoots(
            {std::string(NIGHTWARD_TEST_FIXTURES) + "/data", NIGHTWARD_ASSETS_DIR, NIGHTWARD_GENERATED_ASSETS_DIR});
        game::RegisterGameTypes();
        app::RegisterDesktopKeys();
        SceneFile::ClearCache();
        SceneFile::RegisterAll();
        Log::StartCapture();
        ASSERT_TRUE(SceneManager::LoadScene("padlock-desktop"));
        // 90 frames of 1/60 s are 1.5 s, half a second past the start of the aiming.
        Frames(90);  // the player's padlock aiming starts a second in
    }
    void TearDown() override {
        Log::StopCapture();
        ResetEngineForTests();
        game::EventManager::ResetForTests();
    }
    static void Frames(int count) {
        for (int i = 0; i < count; ++i) Engine::RunFrame(1.0f / 60.0f);
    }
    static void Tap(const char* key) {
        // Input is handled while frames run, so a tap without them would change nothing the test
        // reads.
        ScriptedInput::Tap(key);
        Frames(2);
    }
    static bool ViewOpen() {
        bool open = false;
        SceneManager::ForEachObject(
            [&open](SceneObject& object) { open = open || (object.Name() == "Lock" && object.ActiveInHierarchy()); });
        return open;
    }
};

}  // namespace

TEST_F(PadlockKeys, TheUseKeyOpensTheViewAndTurnsTheRingUnderThePointer) {
    Tap("f");
    ASSERT_TRUE(ViewOpen());
    const auto* controller = SceneManager::FindObjectOfType<game::CombinationController>();
    ASSERT_NE(controller, nullptr);

    // The pointer has to be on the ring before the taps, since a tap turns the ring it finds
    // there.
    ScriptedInput::MoveMouse(SceneManager::Find("Ring Button 3")->GetComponent<RectTransform>()->ScreenRect().Center());
    for (int press = 0; press < 3; ++press) Tap("f");
    EXPECT_EQ(controller->CurrentCombination(), "1141");
    ScriptedInput::MoveMouse({5, 5});  // over no ring
    Tap("f");
    EXPECT_EQ(controller->CurrentCombination(), "1141");
    EXPECT_TRUE(ViewOpen());

    Tap("escape");
    EXPECT_FALSE(ViewOpen());
}
