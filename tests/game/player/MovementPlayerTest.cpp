/*
 * Checks that the player's mover turns input into steps, turns and camera tilt, that the shared
 * settings object stays unique, and that the camera's overlay fades on time. The mover tests build
 * a body with a scripted input source, change what must be known at start, activate it, then set
 * the input and count frames. Results are read from the transforms as well as from the mover's
 * fields. The fade tests depend on the first step running within the call that starts the fade, so
 * their frame counts are one lower than the fade length suggests.
 */
#include <cmath>
#include <memory>

#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/data/Preferences.h"
#include "engine/math/MathUtil.h"
#include "engine/math/Quaternion.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiImage.h"
#include "game/core/EventManager.h"
#include "game/player/GlobalSettings.h"
#include "game/player/Player.h"
#include "game/player/PlayerCamera.h"
#include "game/player/PlayerMovement.h"
#include "tests/game/GameTest.h"
#include "tests/game/player/MovementTestScene.h"

namespace {

using engine::Vector3;
using game::PlayerMovement;
using test::MovementBody;

// One frame of this length carries one mover step, so at speed 1.9 full input moves the body 1.9 *
// 0.02 = 0.038. The frame counts below rely on that.
constexpr float STEP = 0.02f;

class MovementPlayer : public test::GameTest {
protected:
    // Physics steps reach a component only after its first frame, so one frame runs first.
    static void Start(MovementBody& made) {
        // Activation comes this late so that whatever a test changed on the made body, such as its
        // rotation, speed or supported flag, is in place when the components start.
        made.Activate();
        Frames(1, STEP);
    }
};

// One row of the walking table. The input value is |x| + |z| capped at 1, and the body moves when
// that sum is above 0.1: (-0.5, 0, -0.25) gives 0.75 and moves.
struct MoveCase {
    const char* name;
    Vector3 direction;
    bool moves;
    float inputValue;
    // Expected displacement in one step at speed 1.9, in the body's (unturned) frame.
    Vector3 displacement;
};

// The threshold is strict and looks at the sum, so 0.05 on each axis stands still just like 0.1 on
// one. Past it the full vector counts with nothing subtracted: 0.1001 forward moves 0.1001 *
// 0.038, about 0.0038.
TEST_F(MovementPlayer, WalksOnlyAboveTheThresholdAndFollowsTheVectorItself) {
    const float d = PlayerMovement::NORMAL_SPEED * STEP;
    const MoveCase cases[] = {
        {"forward exactly 0.1", {0.0f, 0.0f, 0.1f}, false, 0.1f, {}},
        {"split sum exactly 0.1", {0.05f, 0.0f, -0.05f}, false, 0.1f, {}},
        {"just above 0.1", {0.0f, 0.0f, 0.1001f}, true, 0.1001f, {0.0f, 0.0f, 0.1001f * d}},
        {"full forward", {0.0f, 0.0f, 1.0f}, true, 1.0f, {0.0f, 0.0f, d}},
        {"back and left", {-0.5f, 0.0f, -0.25f}, true, 0.75f, {-0.5f * d, 0.0f, -0.25f * d}},
        // The sum of a diagonal is up to 1.4 but the value reported is capped at 1, while the
        // distance follows each component.
        {"diagonal", {0.7071f, 0.0f, 0.7071f}, true, 1.0f, {0.7071f * d, 0.0f, 0.7071f * d}},
    };
    for (const MoveCase& c : cases) {
        SCOPED_TRACE(c.name);
        engine::ResetEngineForTests();
        MovementBody made = MovementBody::Make();
        Start(made);
        // Set after Start, so the starting frame passes without movement and the single frame
        // below holds the whole measured displacement.
        made.input->Direction = c.direction;
        const Vector3 start = made.rigidbody->Position();
        Frames(1, STEP);
        EXPECT_EQ(made.movement->IsMoving, c.moves);
        EXPECT_NEAR(made.movement->InputMovementValue, c.inputValue, 1e-6f);
        const Vector3 moved = made.body->GetTransform().Position() - start;
        EXPECT_NEAR(moved.x, c.displacement.x, 1e-5f);
        EXPECT_NEAR(moved.y, 0.0f, 1e-5f);
        EXPECT_NEAR(moved.z, c.displacement.z, 1e-5f);
    }
}

TEST_F(MovementPlayer, WalksAlongTheBodysTurnedAxes) {
    MovementBody made = MovementBody::Make();
    // Turned before activation, so the mover's first step already finds this heading. Ten steps of
    // 0.038 then give 0.38 along +x for the forward part and 0.38 along -z for the part to the
    // right.
    made.body->GetTransform().SetRotation(engine::Quaternion::Euler(0.0f, 90.0f, 0.0f));
    Start(made);
    made.input->Direction = {1.0f, 0.0f, 1.0f};
    Frames(10, STEP);
    // Yaw 90 faces +x, so forward is +x and right is -z.
    const float d = 10 * PlayerMovement::NORMAL_SPEED * STEP;
    EXPECT_NEAR(made.body->GetTransform().Position().x, d, 1e-4f);
    EXPECT_NEAR(made.body->GetTransform().Position().z, -d, 1e-4f);
}

// The rates are 70 degrees a second for turning and 42 for tilting, multiplied by input and
// sensitivity: 70 * 2 * 0.6 = 84 and 42 * 1 * 0.6 = 25.2. Exactly 0.5 does nothing, and just
// beyond it the whole input counts, not just the part above 0.5.
TEST_F(MovementPlayer, TurnsAndTiltsOnlyBeyondHalfAndAtTheDocumentedRates) {
    struct Case {
        const char* name;
        float turn;
        float look;
        float sensivity;
        float yawPerSecond;
        float pitchPerSecond;
    };
    const Case cases[] = {
        {"exactly 0.5 both ways", 0.5f, -0.5f, 1.0f, 0.0f, 0.0f},
        {"exactly -0.5 both ways", -0.5f, 0.5f, 1.0f, 0.0f, 0.0f},
        {"turn keys at 0.6", 2.0f, 0.0f, 0.6f, 84.0f, 0.0f},
        {"pitch key down at 0.6", 0.0f, 1.0f, 0.6f, 0.0f, 25.2f},
        {"left and up at 1", -2.0f, -1.0f, 1.0f, -140.0f, -42.0f},
        {"just beyond 0.5", 0.5001f, 0.5001f, 1.0f, 70.0f * 0.5001f, 42.0f * 0.5001f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        engine::ResetEngineForTests();
        MovementBody made = MovementBody::Make(c.sensivity);
        Start(made);
        made.input->Turn = c.turn;
        made.input->Look = c.look;
        Frames(25, STEP);  // half a second, well inside the pitch limit
        // DeltaAngle brings the angle into a signed range, so a left turn of 70 degrees compares
        // as -70 even if the Euler angle reads 290.
        const float yaw = engine::DeltaAngle(0.0f, made.body->GetTransform().EulerAngles().y);
        const float pitch = engine::DeltaAngle(0.0f, made.camera->GetTransform().LocalEulerAngles().x);
        EXPECT_NEAR(yaw, c.yawPerSecond * 0.5f, 0.01f);
        // Positive pitch input tilts the view down: the camera's forward drops.
        EXPECT_NEAR(pitch, c.pitchPerSecond * 0.5f, 0.01f);
        if (c.pitchPerSecond > 0.0f) {
            EXPECT_LT(made.camera->GetTransform().Forward().y, 0.0f);
        }
    }
}

// The limit applies to the x part of the camera's local rotation, which is the sine of half the
// tilt. At 42 degrees a second it is reached after roughly 1.3 s, so both three-second runs end
// with the camera held against it.
TEST_F(MovementPlayer, PitchStopsAtTheQuaternionLimitBothWays) {
    for (const float look : {1.0f, -1.0f}) {
        SCOPED_TRACE(look);
        engine::ResetEngineForTests();
        MovementBody made = MovementBody::Make(1.0f);
        Start(made);
        made.input->Look = look;
        Seconds(3.0f, STEP);  // 42 degrees a second would reach 126 degrees unclamped
        const engine::Quaternion held = made.camera->GetTransform().LocalRotation();
        // The scene graph keeps rotations unit length, so the clamped x reads back a hair above
        // the limit; it must settle there, not creep on while the key stays down.
        EXPECT_NEAR(held.x, 0.45f * look, 0.005f);
        // Holding x back must not bring in yaw or roll, so the other two parts have to stay at
        // zero.
        EXPECT_NEAR(held.y, 0.0f, 1e-6f);
        EXPECT_NEAR(held.z, 0.0f, 1e-6f);
        Seconds(3.0f, STEP);
        EXPECT_NEAR(made.camera->GetTransform().LocalRotation().x, held.x, 1e-5f);
        // About 2 * asin(0.45) = 53.5 degrees from the horizon.
        const float pitch = engine::DeltaAngle(0.0f, made.camera->GetTransform().LocalEulerAngles().x);
        EXPECT_NEAR(std::fabs(pitch), 53.5f, 0.5f);
    }
}

// Only a stored 1 selects the fast speed; a missing key, 0 and the unknown 2 fall back to 1.9.
TEST_F(MovementPlayer, SpeedComesFromTheSuperSpeedPreference) {
    struct Case {
        const char* name;
        int stored;  // -1: no key
        float speed;
    };
    const Case cases[] = {{"no key", -1, 1.9f}, {"off", 0, 1.9f}, {"on", 1, 3.5f}, {"unknown value", 2, 1.9f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        engine::ResetEngineForTests();
        // Written before the body starts, since the mover has its speed settled by the end of
        // Start. The -1 row leaves the key out, which is a different case from a stored 0.
        if (c.stored >= 0) engine::Preferences::SetInt("super-speed", c.stored);
        MovementBody made = MovementBody::Make();
        made.movement->MovementSpeed = 10.0f;  // a value from the level data is overwritten
        Start(made);
        EXPECT_FLOAT_EQ(made.movement->MovementSpeed, c.speed);
        made.input->Direction = {0.0f, 0.0f, 1.0f};
        // Fifty steps of 0.02 s make one second, so the distance equals the speed. This shows that
        // the chosen speed is really walked and not just stored.
        Frames(50, STEP);
        EXPECT_NEAR(made.body->GetTransform().Position().z, c.speed, 1e-3f);
    }
}

// Input stays set for the whole test, so a stop can come from the events alone, and walking
// resumes without a new key press.
TEST_F(MovementPlayer, DisabledInputAndDeathFreezeBodyAndCamera) {
    MovementBody made = MovementBody::Make(1.0f);
    auto& player = made.body->AddComponent<game::Player>();
    Start(made);
    made.input->Direction = {0.0f, 0.0f, 1.0f};
    made.input->Turn = 2.0f;
    Frames(2, STEP);
    ASSERT_TRUE(made.movement->IsMoving);

    // The mover reacts inside the event call, so both flags are checked before another frame runs.
    game::EventManager::RaiseDisablePlayerInput();
    EXPECT_FALSE(made.movement->IsMoving);
    EXPECT_FALSE(made.movement->Enabled());
    const Vector3 position = made.body->GetTransform().Position();
    const engine::Quaternion rotation = made.body->GetTransform().Rotation();
    // A tilt beyond the limit set while disabled is not clamped either.
    made.camera->GetTransform().SetLocalRotation(engine::Quaternion::Euler(80.0f, 0.0f, 0.0f));
    // 80 degrees gives an x of sin(40), about 0.643, well beyond 0.45. It stays there while the
    // mover is disabled and drops back to the limit in the first frame after enabling.
    const engine::Quaternion tilt = made.camera->GetTransform().LocalRotation();
    // An unchanged count shows that the input source is not even asked while the mover is
    // disabled, which is stricter than the body merely standing still.
    const int calls = made.input->Calls;
    Frames(20, STEP);
    EXPECT_EQ(made.body->GetTransform().Position(), position);
    EXPECT_EQ(made.body->GetTransform().Rotation(), rotation);
    EXPECT_EQ(made.camera->GetTransform().LocalRotation(), tilt);
    EXPECT_EQ(made.input->Calls, calls);

    // The event has to bring back a mover that is disabled as a component, and one frame is enough
    // for it to walk and clamp again.
    game::EventManager::RaiseEnablePlayerInput();
    Frames(1, STEP);
    EXPECT_TRUE(made.movement->IsMoving);
    EXPECT_GT(made.body->GetTransform().Position().z, position.z);
    EXPECT_LT(made.camera->GetTransform().LocalRotation().x, tilt.x);  // clamped again

    // Two blows kill; the player's own death event stops the mover.
    player.ReceiveDamage();
    EXPECT_TRUE(made.movement->Enabled());
    player.ReceiveDamage();
    EXPECT_FALSE(made.movement->Enabled());
    EXPECT_FALSE(made.movement->IsMoving);
}

// The sensitivity is read for each step and not copied at the start: the first step turns 70 * 2 *
// 0.02 = 2.8 degrees, the next 0.4 of that, 1.12 degrees.
TEST_F(MovementPlayer, SensitivityChangeTakesEffectAtTheNextStep) {
    MovementBody made = MovementBody::Make(1.0f);
    Start(made);
    made.input->Turn = 2.0f;
    Frames(1, STEP);
    const float first = made.body->GetTransform().EulerAngles().y;
    EXPECT_NEAR(first, 70.0f * 2.0f * STEP, 1e-3f);
    game::GlobalSettings::Instance()->CameraRotationSensivity = 0.4f;
    Frames(1, STEP);
    EXPECT_NEAR(made.body->GetTransform().EulerAngles().y - first, 70.0f * 0.4f * 2.0f * STEP, 1e-3f);
}

TEST_F(MovementPlayer, PicksTheFirstSupportedSourceAndStandsStillWithoutOne) {
    {
        // The inner block ends the life of this body's handle before the engine is reset below.
        // The first source declines here, so the mover has to go on to the second.
        MovementBody made = MovementBody::Make();
        made.input->Supported = false;
        auto& second = made.body->AddComponent<test::FixedInput>();
        Start(made);
        EXPECT_EQ(made.movement->CurrentInput(), &second);
    }
    engine::ResetEngineForTests();
    // Starts the message count from zero, so the single message expected below belongs to the body
    // without a usable source.
    engine::Log::ClearCaptured();
    MovementBody made = MovementBody::Make();
    made.input->Supported = false;
    Start(made);
    made.input->Direction = {0.0f, 0.0f, 1.0f};
    // Ten frames with a direction set show that the mover neither walks nor repeats its message in
    // each step.
    Frames(10, STEP);
    EXPECT_EQ(made.movement->CurrentInput(), nullptr);
    EXPECT_EQ(made.body->GetTransform().Position(), Vector3::Zero());
    EXPECT_EQ(engine::Log::CapturedCount("no supported movement input"), 1);
}

TEST_F(MovementPlayer, WithoutSettingsTurnsAtTheDefaultAndSaysSoOnce) {
    MovementBody made = MovementBody::Make();
    // Removes the settings that came with the made body. This happens before activation, with a
    // frame for the removal to take effect, so the mover never sees them.
    engine::SceneManager::Destroy(game::GlobalSettings::Instance());
    Frames(1, STEP);
    ASSERT_EQ(game::GlobalSettings::Instance(), nullptr);
    Start(made);
    made.input->Turn = 2.0f;
    // Five steps at the default sensitivity of 0.6 turn 5 * 70 * 0.6 * 2 * 0.02 = 8.4 degrees,
    // while the missing settings are reported once and not per step.
    Frames(5, STEP);
    EXPECT_NEAR(made.body->GetTransform().EulerAngles().y, 5 * 70.0f * 0.6f * 2.0f * STEP, 1e-3f);
    EXPECT_EQ(engine::Log::CapturedCount("no GlobalSettings"), 1);
}

// ---- global settings ------------------------------------------------------------------------

class MovementSettings : public test::GameTest {};

// The first holder wins whatever the second one contains: 0.8 stays and 0.4 is lost. After the
// frame the second component is gone from its object, and the object itself can still be asked
// about it.
TEST_F(MovementSettings, ASecondHolderLeavesTheFirstRegisteredAndAlive) {
    engine::SceneObject& first = engine::SceneManager::CreateObject("Boot Settings");
    auto& kept = first.AddComponent<game::GlobalSettings>();
    kept.CameraRotationSensivity = 0.8f;
    engine::SceneObject& second = engine::SceneManager::CreateObject("Menu Settings");
    second.AddComponent<game::GlobalSettings>().CameraRotationSensivity = 0.4f;
    Frames(1);
    ASSERT_EQ(game::GlobalSettings::Instance(), &kept);
    EXPECT_FLOAT_EQ(game::GlobalSettings::Instance()->CameraRotationSensivity, 0.8f);
    EXPECT_EQ(second.GetComponent<game::GlobalSettings>(), nullptr);

    // It lives across scene loads.
    engine::SceneManager::RegisterScene("next", [](engine::Scene&) { return true; });
    // The loaded scene creates nothing, so a settings instance found afterwards must be the one
    // carried over from before the load.
    ASSERT_TRUE(engine::SceneManager::LoadScene("next"));
    Frames(1);
    EXPECT_EQ(game::GlobalSettings::Instance(), &kept);
}

// ---- camera fades ---------------------------------------------------------------------------

class MovementCameraFade : public test::GameTest {
protected:
    // Exact binary steps, so elapsed time reaches the fade time on a known frame.
    static constexpr float FRAME = 1.0f / 32.0f;

    // The camera starts its fade on activation, so it is made inactive and gets its image and fade
    // time first. The time is four frames, which makes each step a quarter of alpha. The image's
    // own alpha of 0.5 is no step of that fade, so a start from it would show.
    void SetUp() override {
        test::GameTest::SetUp();
        engine::SceneObject& canvas = engine::SceneManager::CreateObject("Canvas");
        canvas.AddComponent<engine::Canvas>();
        fadeObject = &engine::SceneManager::CreateObject("Fade", &canvas.GetTransform());
        fadeObject->AddComponent<engine::RectTransform>().Stretch();
        image = &fadeObject->AddComponent<engine::UiImage>();
        image->color = {0.1f, 0.2f, 0.3f, 0.5f};
        cameraObject = &engine::SceneManager::CreateObject("Main Camera");
        cameraObject->SetActive(false);
        camera = &cameraObject->AddComponent<game::PlayerCamera>();
        camera->FadeImage = image;
        camera->FadeTime = 4 * FRAME;
    }

    // Set in SetUp and owned by the scene; the tests reach the overlay and the camera through
    // them.
    engine::SceneObject* fadeObject = nullptr;
    engine::UiImage* image = nullptr;
    engine::SceneObject* cameraObject = nullptr;
    game::PlayerCamera* camera = nullptr;
};

TEST_F(MovementCameraFade, ClearsTheViewWhenCreatedThenHidesTheOverlay) {
    // Runs first so that the frame time is already 1/32 s when activation takes the immediate
    // step: 1 - 1/4 = 0.75. Two more frames give 0.25 and the next 0, and the overlay is hidden
    // one frame after that, not together with the last step.
    Frames(1, FRAME);
    cameraObject->SetActive(true);  // the first step runs at once, a frame's time in
    EXPECT_TRUE(fadeObject->ActiveSelf());
    EXPECT_FLOAT_EQ(image->color.a, 0.75f);
    EXPECT_FLOAT_EQ(image->color.r, 0.1f);
    Frames(2, FRAME);
    EXPECT_FLOAT_EQ(image->color.a, 0.25f);
    Frames(1, FRAME);
    EXPECT_FLOAT_EQ(image->color.a, 0.0f);
    EXPECT_TRUE(fadeObject->ActiveSelf());
    Frames(1, FRAME);
    EXPECT_FALSE(fadeObject->ActiveSelf());
    EXPECT_FLOAT_EQ(image->color.b, 0.3f);
}

// Fading in covers the view up to alpha 1 and leaves the overlay active, while fading out clears
// it and hides the overlay.
TEST_F(MovementCameraFade, CompletionRunsOnceWhenTheFadeEnds) {
    cameraObject->SetActive(true);
    // Lets the fade that starts with activation finish, so it does not mix with the one requested
    // next.
    Frames(10, FRAME);
    int outCalls = 0;
    int inCalls = 0;
    camera->FadeIn([&inCalls] { ++inCalls; });
    EXPECT_TRUE(fadeObject->ActiveSelf());
    EXPECT_FLOAT_EQ(image->color.a, 0.25f);
    // The immediate step plus these three reach full alpha, but the handler waits for one frame
    // more. Code that relies on the handler can therefore count on the covered view having been
    // set a frame earlier.
    Frames(3, FRAME);
    EXPECT_EQ(inCalls, 0);
    EXPECT_FLOAT_EQ(image->color.a, 1.0f);
    Frames(1, FRAME);
    EXPECT_EQ(inCalls, 1);
    // More than two fade lengths pass to show that the handler does not run again and that the
    // view stays covered.
    Frames(10, FRAME);
    EXPECT_EQ(inCalls, 1);
    EXPECT_TRUE(fadeObject->ActiveSelf());
    EXPECT_FLOAT_EQ(image->color.a, 1.0f);

    // The new handler replaces the earlier one: the count of the first stays at 1 to the end. The
    // overlay is hidden after this handler returns, so the handler may still work with it.
    camera->FadeOut([&] {
        ++outCalls;
        EXPECT_TRUE(fadeObject->ActiveSelf());  // hidden only after the handler ran
    });
    Frames(10, FRAME);
    EXPECT_EQ(outCalls, 1);
    EXPECT_FALSE(fadeObject->ActiveSelf());
    EXPECT_EQ(inCalls, 1);
}

}  // namespace
