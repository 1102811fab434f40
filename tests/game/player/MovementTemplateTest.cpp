/*
 * Runs the real "Player" template on a floor and drives it with scripted keys, mouse and
 * controller sticks, checking where the body and camera end up. The fixture registers the types
 * and adds the settings object and the floor; each test then instantiates its own player and lets
 * some time pass before it measures. Results are read from transforms after whole stretches of
 * simulated time, so input, movement and physics are checked together. Mouse look also depends on
 * the pointer being captured, which pausing or disabling player input must end.
 */
#include <algorithm>
#include <cmath>
#include <functional>

#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/data/Preferences.h"
#include "engine/data/SceneFile.h"
#include "engine/input/PointerCapture.h"
#include "engine/input/ScriptedInput.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/ui/UiImage.h"
#include "engine/ui/UiTypes.h"
#include "game/GameTypes.h"
#include "game/core/EventManager.h"
#include "game/player/CameraShaking.h"
#include "game/player/DesktopInput.h"
#include "game/player/GlobalSettings.h"
#include "game/player/MovementTypes.h"
#include "game/player/PlayerCamera.h"
#include "game/player/PlayerMovement.h"
#include "game/player/TouchScreenInput.h"
#include "tests/game/GameTest.h"

namespace {

// The real "Player" template from the assets, on a floor, driven by the keyboard.
class MovementTemplate : public test::GameTest {
protected:
    // The registrations come first, because the tests can only instantiate the template once it
    // and its component types are known.
    void SetUp() override {
        test::GameTest::SetUp();
        game::RegisterGameTypes();
        engine::SceneFile::RegisterAll();
        engine::SceneManager::CreateObject("Settings").AddComponent<game::GlobalSettings>();
        engine::SceneObject& floor = engine::SceneManager::CreateObject("Floor");
        // The box is 0.2 high and centred at -0.1, so its top lies at y = 0, the height at which
        // the tests place the player. The settling check near y = 0 rests on this.
        floor.GetTransform().SetPosition({0.0f, -0.1f, 0.0f});
        floor.AddComponent<engine::BoxCollider>().SetSize({40.0f, 0.2f, 40.0f});
    }
};

TEST_F(MovementTemplate, ThePlayerTemplateLoadsAndWalksForwardOnTheFloor) {
    ASSERT_TRUE(engine::SceneManager::HasTemplate("Player"));
    engine::SceneObject* player =
        engine::SceneManager::Instantiate("Player", {0.0f, 0.0f, 0.0f}, engine::Quaternion::Identity());
    ASSERT_NE(player, nullptr);
    EXPECT_EQ(player->Layer(), 9);

    auto* movement = player->GetComponent<game::PlayerMovement>();
    ASSERT_NE(movement, nullptr);
    // The player carries a desktop and a touch source at once; the movement must have chosen the
    // desktop one, or the scripted w below would not walk it.
    EXPECT_NE(dynamic_cast<game::DesktopInput*>(movement->CurrentInput()), nullptr);
    EXPECT_NE(player->GetComponent<game::TouchScreenInput>(), nullptr);
    ASSERT_NE(player->GetComponent<engine::Rigidbody>(), nullptr);

    engine::Transform* camera = player->GetTransform().Find("Main Camera");
    ASSERT_NE(camera, nullptr);
    // The references written in the template must point to the objects of this very instance: the
    // movement to its own camera child, and the camera's shaking back to the same movement.
    EXPECT_EQ(movement->cameraTransform.Get(), camera);
    EXPECT_FLOAT_EQ(camera->LocalPosition().y, 1.7f);
    EXPECT_NE(camera->Object().GetComponent<engine::Camera>(), nullptr);
    EXPECT_NE(camera->Object().GetComponentInChildren<engine::Light>(), nullptr);
    auto* shaking = camera->Object().GetComponent<game::CameraShaking>();
    ASSERT_NE(shaking, nullptr);
    EXPECT_EQ(shaking->Movement.Get(), movement);
    auto* fade = camera->Object().GetComponent<game::PlayerCamera>();
    ASSERT_NE(fade, nullptr);
    ASSERT_TRUE(fade->FadeImage);
    engine::SceneObject& overlay = fade->FadeImage->Object();
    EXPECT_TRUE(overlay.ActiveSelf());

    Seconds(0.5f);  // settle on the floor
    const engine::Vector3 start = player->GetTransform().Position();
    EXPECT_NEAR(start.y, 0.0f, 0.05f);
    engine::ScriptedInput::Press("w");
    Seconds(2.0f);
    engine::ScriptedInput::Release("w");
    const engine::Vector3 end = player->GetTransform().Position();
    // The axis ramps up at 3 a second, so two seconds at 1.9 m/s cover about 3.5 m.
    EXPECT_GT(end.z - start.z, 3.0f);
    // The ramp lasts a third of a second at half speed on average, which costs about a sixth of a
    // second: 1.9 * (2 - 1/6) is about 3.5. Full speed from the start would give 3.8, still inside
    // the upper bound.
    EXPECT_LT(end.z - start.z, 3.9f);
    EXPECT_NEAR(end.x, start.x, 0.01f);
    EXPECT_NEAR(end.y, start.y, 0.05f);
    // The view has cleared by now and the overlay is hidden.
    EXPECT_FALSE(overlay.ActiveSelf());
}

// Degrees around the vertical axis: 0 along +z, 90 along +x. The reading jumps from 180 to -180,
// so the difference of two readings is the turn made only while neither passes that point.
float Yaw(const engine::SceneObject& player) {
    const engine::Vector3 forward = player.GetTransform().Forward();
    return std::atan2(forward.x, forward.z) * 180.0f / 3.14159265f;
}

// Positive: looking down, as the camera's pitch reads.
float Pitch(const engine::Transform& camera) {
    // Rounding can leave a unit vector's y slightly beyond 1, for which asin gives NaN; the clamp
    // prevents that. A forward y of 0.5 reads as -30, looking up.
    return -std::asin(std::clamp(camera.Forward().y, -1.0f, 1.0f)) * 180.0f / 3.14159265f;
}

// The mouse turns the real player at its rate per pixel, slow motion too; up looks up unless
// inverted; under a pause or with player input off the pointer is let go and nothing turns.
TEST_F(MovementTemplate, MouseLookTurnsByItsRateAndOnlyWhileThePlayerCanAct) {
    engine::SceneObject* player =
        engine::SceneManager::Instantiate("Player", {0.0f, 0.0f, 0.0f}, engine::Quaternion::Identity());
    ASSERT_NE(player, nullptr);
    engine::Transform* camera = player->GetTransform().Find("Main Camera");
    ASSERT_NE(camera, nullptr);
    Seconds(0.2f);
    EXPECT_TRUE(engine::PointerCapture::Wanted());

    engine::ScriptedInput::MoveMouseBy({100.0f, 0.0f});
    Seconds(0.1f);
    EXPECT_NEAR(Yaw(*player), 100 * game::DesktopInput::MOUSE_DEGREES_PER_PIXEL, 0.01f);

    // A pixel a frame is below the mover's threshold each step; it still turns, in small steps.
    const float before = Yaw(*player);
    // Each pixel gets its own frame, so small motions have to add up instead of being dropped one
    // by one. The tolerance is wider than for the single large motion, leaving room for a last
    // part not yet turned.
    for (int frame = 0; frame < 60; ++frame) {
        engine::ScriptedInput::MoveMouseBy({1.0f, 0.0f});
        Frames(1, 1.0f / 60.0f);
    }
    EXPECT_NEAR(Yaw(*player) - before, 60 * game::DesktopInput::MOUSE_DEGREES_PER_PIXEL, 0.5f);

    engine::ScriptedInput::MoveMouseBy({0.0f, 50.0f});
    Seconds(0.1f);
    EXPECT_NEAR(Pitch(*camera), -50 * game::DesktopInput::MOUSE_DEGREES_PER_PIXEL, 0.05f) << "mouse up looks up";
    engine::Preferences::SetInt(game::DesktopInput::INVERT_Y_KEY, 1);
    // The preference is changed while the player exists and must count for the very next motion.
    // The same 50 pixels now undo the earlier look up, which brings the pitch back to 0.
    engine::ScriptedInput::MoveMouseBy({0.0f, 50.0f});
    Seconds(0.1f);
    EXPECT_NEAR(Pitch(*camera), 0.0f, 0.05f) << "inverted, mouse up looks down";
    engine::Preferences::DeleteKey(game::DesktopInput::INVERT_Y_KEY);

    struct Case {
        const char* what;
        std::function<void()> stop;
        std::function<void()> resume;
    };
    const Case cases[] = {
        {"paused", [] { engine::Time::SetTimeScale(0.0f); }, [] { engine::Time::SetTimeScale(1.0f); }},
        {"player input off", [] { game::EventManager::RaiseDisablePlayerInput(); },
         [] { game::EventManager::RaiseEnablePlayerInput(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.stop();
        // The yaw is taken right after the stop and compared twice: once while stopped, and once
        // after resuming, when 200 saved pixels would show as a sudden turn.
        const float yaw = Yaw(*player);
        engine::ScriptedInput::MoveMouseBy({200.0f, 0.0f});
        Seconds(0.2f);
        EXPECT_FALSE(engine::PointerCapture::Wanted());
        EXPECT_NEAR(Yaw(*player), yaw, 1e-3f);
        c.resume();
        Seconds(0.1f);
        EXPECT_TRUE(engine::PointerCapture::Wanted());
        EXPECT_NEAR(Yaw(*player), yaw, 1e-3f) << "motion made meanwhile is not saved up";
    }
}

// A controller: the left stick walks, the right stick turns.
TEST_F(MovementTemplate, ControllerSticksWalkAndLook) {
    engine::SceneObject* player =
        engine::SceneManager::Instantiate("Player", {0.0f, 0.0f, 0.0f}, engine::Quaternion::Identity());
    ASSERT_NE(player, nullptr);
    Seconds(0.5f);
    const engine::Vector3 start = player->GetTransform().Position();
    engine::ScriptedInput::SetPadAxis("left y", 1.0f);
    Seconds(1.0f);
    engine::ScriptedInput::SetPadAxis("left y", 0.0f);
    Seconds(0.1f);
    // A stick has no ramp like the one behind w, which would cost about 0.3 m and fail the 0.1 m
    // tolerance. One second at full deflection covers the normal speed's worth of metres.
    EXPECT_NEAR(player->GetTransform().Position().z - start.z, game::PlayerMovement::NORMAL_SPEED, 0.1f);

    engine::ScriptedInput::SetPadAxis("right x", 1.0f);
    Seconds(0.5f);
    engine::ScriptedInput::SetPadAxis("right x", 0.0f);
    Seconds(0.1f);
    // 70 degrees a second per unit at sensitivity 0.6, for half a second.
    EXPECT_NEAR(Yaw(*player), game::DesktopInput::STICK_TURN * 42.0f * 0.5f, 1.5f);
}

}  // namespace
