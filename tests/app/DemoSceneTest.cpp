/*
 * Drives the demo scene with scripted mouse and key input and checks the flashlight and the
 * player's body. The fixture resets the engine around each test, loads the scene and lets it run
 * for a few frames. Scripted input is followed by Frames so that the scene has run before the
 * result is read.
 */
#include <gtest/gtest.h>

#include "app/DemoScene.h"
#include "engine/core/Engine.h"
#include "engine/core/SceneManager.h"
#include "engine/input/ScriptedInput.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Light.h"
#include "engine/types/EngineTypes.h"
#include "engine/ui/RectTransform.h"

using namespace engine;

namespace {

class DemoScene : public ::testing::Test {
protected:
    void SetUp() override {
        ResetEngineForTests();
        app::RegisterDemoScene();
        ASSERT_TRUE(SceneManager::LoadScene("demo"));
        Frames(5);
    }
    void TearDown() override { ResetEngineForTests(); }
    static void Frames(int count) {
        // The step is fixed, so 60 frames are one second of simulated time however fast the
        // machine is.
        for (int i = 0; i < count; ++i) Engine::RunFrame(1.0f / 60.0f);
    }
    static Light& Flashlight() { return *SceneManager::Find("Main Camera")->GetComponent<Light>(); }
    static Vector2 CentreOf(const char* name) { return SceneManager::Find(name)->GetComponent<RectTransform>()->ScreenRect().Center(); }
};

}  // namespace

TEST_F(DemoScene, TheButtonSwitchesTheFlashlightAndTheSliderSetsItsBrightness) {
    ScriptedInput::MoveMouse(CentreOf("Flashlight Button"));
    ScriptedInput::PressMouseButton(0);
    // Press and release get a frame each, so the button can see both halves of the click.
    Frames(1);
    ScriptedInput::ReleaseMouseButton(0);
    Frames(1);
    EXPECT_FALSE(Flashlight().Enabled());

    // Dragging the slider past its right end gives its brightest setting.
    const Vector2 slider = CentreOf("Brightness");
    const float width = SceneManager::Find("Brightness")->GetComponent<RectTransform>()->ScreenRect().Width;
    ScriptedInput::MoveMouse(slider);
    ScriptedInput::PressMouseButton(0);
    Frames(1);
    // The range spans 3.8, so the tolerance of 0.05 is a little over 1% of the slider's travel.
    EXPECT_NEAR(Flashlight().Intensity, 2.1f, 0.05f) << "the middle of 0.2 to 4";
    // A full width from the centre is half a width beyond the right end, so 4 is reached only if
    // the value is held to the maximum.
    ScriptedInput::MoveMouse({slider.x + width, slider.y});
    Frames(1);
    ScriptedInput::ReleaseMouseButton(0);
    Frames(1);
    EXPECT_FLOAT_EQ(Flashlight().Intensity, 4.0f);
}

TEST_F(DemoScene, TheBodyWalksForwardAndStopsAtTheFarDoor) {
    auto* body = SceneManager::Find("Player")->GetComponent<Rigidbody>();
    const float start = body->Position().z;
    ScriptedInput::Press("w");
    Frames(60);
    EXPECT_GT(body->Position().z, start + 1.0f);
    Frames(60 * 20);
    ScriptedInput::Release("w");
    // The corridor's door stands 30 m down; the body's radius keeps it short of it.
    EXPECT_LT(body->Position().z, 30.0f - 0.25f);
    // The lower bound shows that the body got as far as the door and did not stop early.
    EXPECT_GT(body->Position().z, 29.0f);
}
