/*
 * Posts events through ScriptedInput and checks the state that Input reports for them. Posted
 * events wait until a new frame folds them in, so a test posts, advances one frame and then reads
 * keys, axes, touches or the mouse. Input and Log are shared by the whole process, which is why
 * the fixture resets the one and captures the other around each test. The last test lets
 * Engine::RunFrame do the folding instead of calling Input directly.
 */
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "engine/input/ScriptedInput.h"
#include "engine/types/EngineSystems.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace engine {
namespace {

// A fixed frame time in seconds makes the smoothed axis values below predictable.
constexpr float FRAME = 0.1f;

// Input is reset on both sides of a test, so a key left held by one does not show up in the next.
// The log is captured to let tests count the messages that bad names and indices cause.
class InputTest : public ::testing::Test {
protected:
    void SetUp() override {
        Input::Reset();
        Log::StartCapture();
    }
    void TearDown() override {
        Log::StopCapture();
        Input::Reset();
    }
    static void Frame() { Input::NewFrame(FRAME); }
    // "D" down, "H" held, "U" up, in that order, for one key in the current frame.
    static std::string KeyState(const char* key) {
        // An idle key gives an empty string. One string for all three states lets a test compare
        // whole frames, including states that should be absent.
        std::string state;
        if (Input::GetKeyDown(key)) state += "D";
        if (Input::GetKey(key)) state += "H";
        if (Input::GetKeyUp(key)) state += "U";
        return state;
    }
};

TEST_F(InputTest, KeyIsPressedHeldAndReleasedFrameByFrame) {
    ScriptedInput::Press("w");
    std::vector<std::string> frames;
    Frame();
    frames.push_back(KeyState("w"));
    Frame();
    frames.push_back(KeyState("w"));
    ScriptedInput::Press("w");  // auto-repeat while held: not a new press
    Frame();
    frames.push_back(KeyState("w"));
    ScriptedInput::Release("w");
    Frame();
    frames.push_back(KeyState("w"));
    Frame();
    frames.push_back(KeyState("w"));
    // The frame of the release shows "U" without "H": a key that was held before no longer counts
    // as held in the frame it comes up.
    EXPECT_EQ(frames, (std::vector<std::string>{"DH", "H", "H", "U", ""}));
}

TEST_F(InputTest, TapBetweenTwoFramesIsSeenForOneFrame) {
    ScriptedInput::Tap("e");
    Frame();
    // Press and release fall into the same frame, and the key still counts as held for it. Code
    // that only polls GetKey would otherwise miss a quick tap.
    EXPECT_EQ(KeyState("e"), "DHU");
    Frame();
    EXPECT_EQ(KeyState("e"), "");
}

TEST_F(InputTest, KeyNamesIgnoreCaseAndUnknownNamesLogOnce) {
    ScriptedInput::Press("left shift");
    ScriptedInput::Press("Space");
    Frame();
    EXPECT_TRUE(Input::GetKey("LEFT SHIFT"));
    EXPECT_TRUE(Input::GetKeyDown("space"));
    EXPECT_FALSE(Input::GetKey("spacebar"));
    EXPECT_FALSE(Input::GetKeyDown("spacebar"));
    // An unknown axis reads as 0, so the caller carries on and the log tells of the bad name.
    EXPECT_EQ(Input::GetAxis("Jump"), 0.0f);
    // "spacebar" was asked for twice, through GetKey and GetKeyDown, yet is logged once. Polling a
    // wrong name in every frame must not flood the log.
    EXPECT_EQ(Log::CapturedCount("spacebar"), 1);
    EXPECT_EQ(Log::CapturedCount("Jump"), 1);
}

TEST_F(InputTest, AxesSmoothTowardsTheKeysAndSnapWhenReversing) {
    // Rows build on each other: the keys held and the axis value carry over from one to the next.
    // In the seventh row "left" is still down when "right" joins it, so -0.3 moves by 0.3 back to
    // 0. Inserting or moving a row changes what the later ones must expect.
    struct Step {
        const char* press;    // pressed before this frame, or null
        const char* release;  // released before this frame, or null
        float axis;
        float raw;
    };
    // 3 units per second at 0.1 s frames: 0.3 per frame.
    const Step steps[] = {
        {"d", nullptr, 0.3f, 1},      {nullptr, nullptr, 0.6f, 1},
        {nullptr, nullptr, 0.9f, 1},  {nullptr, nullptr, 1.0f, 1},  // capped at 1
        {nullptr, "d", 0.7f, 0},                                    // falls back at the same rate
        {"left", nullptr, -0.3f, -1},                               // reversing: from 0, not from 0.7
        {"right", nullptr, 0.0f, 0},  // both ways held: raw 0, the value falls back to rest
        {nullptr, "left", 0.3f, 1},   {nullptr, nullptr, 0.6f, 1},
        {"a", "right", -0.3f, -1},  // reversing from 0.6 snaps through 0 as well
    };
    int frame = 0;
    for (const Step& step : steps) {
        SCOPED_TRACE(frame++);
        // The last row presses "a" and releases "right" before the same frame, so raw goes from 1
        // straight to -1 without a frame of rest between them.
        if (step.press) ScriptedInput::Press(step.press);
        if (step.release) ScriptedInput::Release(step.release);
        Frame();
        // The smoothed value is built up in float steps, hence the tolerance. Raw is one of -1, 0
        // and 1 and can be compared exactly.
        EXPECT_NEAR(Input::GetAxis("Horizontal"), step.axis, 1e-5);
        EXPECT_EQ(Input::GetAxisRaw("Horizontal"), step.raw);
        EXPECT_EQ(Input::GetAxis("Vertical"), 0.0f);
    }
}

TEST_F(InputTest, VerticalAxisReadsWAndSAndTheArrows) {
    ScriptedInput::Press("up");
    Frame();
    EXPECT_NEAR(Input::GetAxis("Vertical"), 0.3f, 1e-5);
    ScriptedInput::Release("up");
    ScriptedInput::Press("s");
    Frame();
    EXPECT_EQ(Input::GetAxisRaw("Vertical"), -1.0f);
    // A reversal within one frame: the value drops from 0.3 to 0 and then takes its step to -0.3.
    // Without the snap it would only have come down to 0.
    EXPECT_NEAR(Input::GetAxis("Vertical"), -0.3f, 1e-5);
}

// Keeps the order in which Input lists the touches, so comparing the result checks order as well
// as phase.
std::vector<TouchPhase> Phases() {
    std::vector<TouchPhase> phases;
    for (const Touch& touch : Input::Touches()) phases.push_back(touch.phase);
    return phases;
}

TEST_F(InputTest, TouchPhasesOverADrag) {
    ScriptedInput::FingerDown(0, {900, 300});
    Frame();
    ASSERT_EQ(Input::TouchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Began);
    EXPECT_EQ(Input::GetTouch(0).deltaPosition, Vector2::Zero());

    Frame();
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Stationary);

    // Two moves in one frame: one Moved touch, the delta over the whole frame.
    ScriptedInput::FingerMove(0, {910, 305});
    // The delta runs from where the last frame left the finger: (920, 290) minus (900, 300) is
    // (20, -10), not the (10, -15) of the second move alone.
    ScriptedInput::FingerMove(0, {920, 290});
    Frame();
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Moved);
    EXPECT_EQ(Input::GetTouch(0).position, Vector2(920, 290));
    EXPECT_EQ(Input::GetTouch(0).deltaPosition, Vector2(20, -10));

    ScriptedInput::FingerMove(0, {920, 290});  // reported, but did not move
    Frame();
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Stationary);

    ScriptedInput::FingerMove(0, {930, 290});
    // Moving and lifting in one frame shows as Ended, and the final move is not lost: the position
    // is the new one and the delta is 930 - 920 = 10.
    ScriptedInput::FingerUp(0);
    Frame();
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Ended);
    EXPECT_EQ(Input::GetTouch(0).position, Vector2(930, 290));
    EXPECT_EQ(Input::GetTouch(0).deltaPosition, Vector2(10, 0));

    Frame();
    EXPECT_EQ(Input::TouchCount(), 0);
}

TEST_F(InputTest, QuickTapAndCancelEachShowEveryPhase) {
    ScriptedInput::FingerDown(3, {10, 10});
    ScriptedInput::FingerUp(3);
    ScriptedInput::FingerDown(4, {50, 50});
    // Finger 3 is already up when this frame is folded, but a touch has one phase per frame. It
    // shows Began now and Ended in the next frame, so a tap is seen from start to end.
    Frame();
    EXPECT_EQ(Phases(), (std::vector<TouchPhase>{TouchPhase::Began, TouchPhase::Began}));
    ScriptedInput::FingerCancel(4);
    Frame();
    EXPECT_EQ(Phases(), (std::vector<TouchPhase>{TouchPhase::Ended, TouchPhase::Canceled}));
    EXPECT_EQ(Input::GetTouch(0).fingerId, 3);
    Frame();
    EXPECT_EQ(Input::TouchCount(), 0);
}

// Sources hand a lifted finger's id to the next finger at once. One thumb lifting while the
// other lands in the same frame must show as an end, then a new touch, never as one touch jumping.
TEST_F(InputTest, FingerIdReusedWithinAFrameEndsTheOldTouchBeforeTheNewOneBegins) {
    ScriptedInput::FingerDown(0, {100, 100});
    Frame();
    ScriptedInput::FingerUp(0);
    ScriptedInput::FingerDown(0, {900, 400});
    ScriptedInput::FingerMove(0, {910, 400});
    // This frame shows only the old touch ending where it was. The new one is held back for a
    // frame and then begins at (910, 400), with its first move already included.
    Frame();
    ASSERT_EQ(Input::TouchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Ended);
    EXPECT_EQ(Input::GetTouch(0).position, Vector2(100, 100));
    Frame();
    ASSERT_EQ(Input::TouchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Began);
    EXPECT_EQ(Input::GetTouch(0).position, Vector2(910, 400));
    ScriptedInput::FingerUp(0);
    Frame();
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Ended);
    Frame();
    EXPECT_EQ(Input::TouchCount(), 0);
}

TEST_F(InputTest, TouchesKeepTheOrderTheirFingersWentDown) {
    ScriptedInput::FingerDown(1, {800, 100});
    Frame();
    ScriptedInput::FingerDown(0, {100, 100});
    Frame();
    ASSERT_EQ(Input::TouchCount(), 2);
    // Finger 1 landed first and stays at index 0, although its id is the higher one.
    EXPECT_EQ(Input::GetTouch(0).fingerId, 1);
    EXPECT_EQ(Input::GetTouch(1).fingerId, 0);
    EXPECT_EQ(Input::GetTouch(1).phase, TouchPhase::Began);
    // An index past the end still returns a touch, with fingerId 0, and logs one message. The
    // count of 1 below also shows that nothing else in this test logged.
    EXPECT_EQ(Input::GetTouch(5).fingerId, 0);
    EXPECT_EQ(Log::Captured().size(), 1u) << "out of range, logged";
}

TEST_F(InputTest, MouseButtonsAndScreenSize) {
    // Read before any event, so this is the size that Reset leaves in place.
    EXPECT_EQ(Input::ScreenWidth(), Input::DEFAULT_SCREEN_WIDTH);
    ScriptedInput::SetScreenSize(1080, 2340);
    ScriptedInput::MoveMouse({12, 34});
    ScriptedInput::PressMouseButton(1);
    Frame();
    EXPECT_EQ(Input::ScreenWidth(), 1080);
    EXPECT_EQ(Input::ScreenHeight(), 2340);
    EXPECT_EQ(Input::MousePosition(), Vector2(12, 34));
    EXPECT_TRUE(Input::GetMouseButtonDown(1));
    EXPECT_TRUE(Input::GetMouseButton(1));
    EXPECT_FALSE(Input::GetMouseButton(0));
    ScriptedInput::ReleaseMouseButton(1);
    Frame();
    EXPECT_TRUE(Input::GetMouseButtonUp(1));
    EXPECT_FALSE(Input::GetMouseButton(1));
    EXPECT_FALSE(Input::GetMouseButton(7));
}

TEST_F(InputTest, AFramesMouseMotionIsBoundedAndNeverNaN) {
    // Four times 3e38 is 1.2e39, beyond the largest float of about 3.4e38, so a plain sum would
    // become infinite.
    for (int i = 0; i < 4; ++i) ScriptedInput::MoveMouseBy({3e38f, -3e38f});
    ScriptedInput::MoveMouseBy({std::numeric_limits<float>::quiet_NaN(), 1.0f});
    Frame();
    const Vector2 motion = Input::MouseMotion();
    EXPECT_TRUE(std::isfinite(motion.x) && std::isfinite(motion.y)) << motion.x << ", " << motion.y;
    EXPECT_GT(motion.x, 1000.0f) << "a big motion still turns the camera its way";
    EXPECT_LT(motion.y, -1000.0f);
    // The big motions mirror each other in x and y, so the bounded result must too. The 1.0 that
    // came along with the NaN leaves no visible trace.
    EXPECT_EQ(motion.x, -motion.y);
    ScriptedInput::MoveMouseBy({12.0f, -8.0f});
    ScriptedInput::MoveMouseBy({1.0f, 1.0f});
    Frame();
    // 12 + 1 and -8 + 1, with nothing carried over from the huge motion of the frame before.
    EXPECT_EQ(Input::MouseMotion(), Vector2(13.0f, -7.0f)) << "ordinary motion is summed as it came";
}

TEST_F(InputTest, EngineFrameFoldsEventsAndResetForgetsThem) {
    Engine::ResetForTests();
    StartEngineSystems();
    ScriptedInput::Press("escape");
    Engine::RunFrame(FRAME);
    EXPECT_TRUE(Input::GetKeyDown("escape"));
    Engine::RunFrame(FRAME);
    EXPECT_FALSE(Input::GetKeyDown("escape"));
    EXPECT_TRUE(Input::GetKey("escape"));
    ScriptedInput::FingerDown(0, {1, 1});
    // At this point "escape" is held and the finger is posted but not yet folded in. The reset has
    // to drop both, and the frame after it would bring out an event still waiting.
    Engine::ResetForTests();
    Engine::RunFrame(FRAME);
    EXPECT_FALSE(Input::GetKey("escape"));
    EXPECT_EQ(Input::TouchCount(), 0);
}

}  // namespace
}  // namespace engine
