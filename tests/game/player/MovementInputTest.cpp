/*
 * Checks how the keyboard and touch sources turn scripted keys, axes and fingers into a movement
 * direction and look values, and how the on-screen joystick behaves. A case scripts the input,
 * runs frames so that it counts, then calls GetInput and reads the source's public fields. Look
 * values carry over from one GetInput to the next, so the number of frames and reads decides the
 * expected figures. The touch cases share one small level, where movement comes from the joystick
 * and look from fingers on the right. The joystick is driven by direct pointer calls, and time
 * then runs to follow its fades.
 */
#include <cmath>
#include <initializer_list>
#include <string_view>

#include "engine/core/SceneManager.h"
#include "engine/input/Input.h"
#include "engine/input/ScriptedInput.h"
#include "engine/platform/Application.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiImage.h"
#include "game/core/EventManager.h"
#include "game/player/KeyboardInput.h"
#include "game/player/TouchScreenInput.h"
#include "game/player/VirtualJoystick.h"
#include "tests/game/GameTest.h"

namespace {

using engine::ScriptedInput;
using engine::Vector2;
using game::VirtualJoystick;

// Every frame in these tests lasts this long, which is what makes BLEND a constant: 0.02 * 15 =
// 0.3 of the gap for each GetInput. A frame of another length before a read would shift the
// expected look values.
constexpr float STEP = 0.02f;
// The look values follow a finger by clamp01(dt * 15) of the gap each call.
constexpr float BLEND = STEP * 15.0f;

void ExpectColor(engine::Color actual, engine::Color expected) {
    EXPECT_NEAR(actual.r, expected.r, 1e-5f);
    EXPECT_NEAR(actual.g, expected.g, 1e-5f);
    EXPECT_NEAR(actual.b, expected.b, 1e-5f);
    EXPECT_NEAR(actual.a, expected.a, 1e-5f);
}

// ---- keyboard -------------------------------------------------------------------------------

class MovementKeyboard : public test::GameTest {};

// With both keys of a pair held the result is one key's full value, not their sum: e and q give -2
// rather than 0, r and t give -1. The two pairs do not disturb each other, as the e and t case
// shows.
TEST_F(MovementKeyboard, TurnAndLookKeysWithTheLaterKeyWinning) {
    struct Case {
        std::initializer_list<std::string_view> held;
        float turn;
        float look;
    };
    const Case cases[] = {
        {{}, 0.0f, 0.0f},    {{"e"}, 2.0f, 0.0f},  {{"q"}, -2.0f, 0.0f},      {{"e", "q"}, -2.0f, 0.0f},
        {{"r"}, 0.0f, 1.0f}, {{"t"}, 0.0f, -1.0f}, {{"r", "t"}, 0.0f, -1.0f}, {{"e", "t"}, 2.0f, -1.0f},
    };
    for (const Case& c : cases) {
        // The body is created anew for each case after the reset, so the keyboard reference must
        // be fetched again inside the loop and not kept across cases.
        engine::ResetEngineForTests();
        engine::SceneObject& body = engine::SceneManager::CreateObject("Player");
        auto& keyboard = body.AddComponent<game::KeyboardInput>();
        std::string keys;
        for (std::string_view key : c.held) {
            ScriptedInput::Press(key);
            keys += std::string(key) + " ";
        }
        SCOPED_TRACE(keys);
        Frames(1, STEP);
        keyboard.GetInput();
        EXPECT_FLOAT_EQ(keyboard.HorizontalRotation, c.turn);
        EXPECT_FLOAT_EQ(keyboard.CameraVerticalRotation, c.look);
        // Releasing everything returns both to 0.
        for (std::string_view key : c.held) ScriptedInput::Release(key);
        // The release needs a frame of its own before the next read. The values then drop to 0 in
        // a single GetInput, with none of the easing the touch source has.
        Frames(1, STEP);
        keyboard.GetInput();
        EXPECT_FLOAT_EQ(keyboard.HorizontalRotation, 0.0f);
        EXPECT_FLOAT_EQ(keyboard.CameraVerticalRotation, 0.0f);
    }
}

TEST_F(MovementKeyboard, WalksFromTheNamedAxes) {
    engine::SceneObject& body = engine::SceneManager::CreateObject("Player");
    auto& keyboard = body.AddComponent<game::KeyboardInput>();
    ScriptedInput::Press("w");
    ScriptedInput::Press("a");
    // The axes ramp up while a key is held, so a full second is run to let both reach their ends
    // before the exact values are compared.
    Seconds(1.0f, STEP);
    keyboard.GetInput();
    // Two keys at once give the raw axes: (-1, 0, 1) has a length of about 1.41, so GetInput
    // itself does not shorten a diagonal to 1.
    EXPECT_FLOAT_EQ(keyboard.MovementDirection.x, -1.0f);
    EXPECT_FLOAT_EQ(keyboard.MovementDirection.y, 0.0f);
    EXPECT_FLOAT_EQ(keyboard.MovementDirection.z, 1.0f);
}

TEST_F(MovementKeyboard, KeyboardOnDesktopsTouchOnPhones) {
    struct Case {
        engine::RuntimePlatform platform;
        bool keyboard;
    };
    const Case cases[] = {{engine::RuntimePlatform::LinuxDesktop, true},
                          {engine::RuntimePlatform::WindowsDesktop, true},
                          {engine::RuntimePlatform::MacDesktop, true},
                          {engine::RuntimePlatform::Android, false},
                          {engine::RuntimePlatform::IPhone, false}};
    engine::SceneObject& body = engine::SceneManager::CreateObject("Player");
    auto& keyboard = body.AddComponent<game::KeyboardInput>();
    auto& touch = body.AddComponent<game::TouchScreenInput>();
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.platform));
        // The platform changes under components that already exist, so IsSupported has to look at
        // it on each call; an answer remembered from the first case would fail at Android.
        engine::Application::SetPlatform(c.platform);
        EXPECT_EQ(keyboard.IsSupported(), c.keyboard);
        EXPECT_EQ(touch.IsSupported(), !c.keyboard);
    }
}

// ---- touch screen ---------------------------------------------------------------------------

// A canvas with the joystick in the lower left (background 200 x 200 centred at (240, 200) on
// the 1280 x 720 screen, its pad on the first child) and the touch source that uses it.
class MovementTouch : public test::GameTest {
protected:
    // Where the joystick lands on the screen: the canvas middle (640, 360) plus the anchored
    // position (-400, -160) gives (240, 200). Change one and the other must follow, or the presses
    // made with At miss their intended offsets.
    static constexpr Vector2 CENTRE{240.0f, 200.0f};
    static constexpr engine::Color BACKGROUND_COLOR{0.2f, 0.3f, 0.4f, 0.9f};
    static constexpr engine::Color PAD_COLOR{0.5f, 0.5f, 0.1f, 0.7f};

    void SetUp() override {
        test::GameTest::SetUp();
        engine::SceneObject& root = engine::SceneManager::CreateObject("Level");
        // The level stays inactive while it is built, so its components start only at
        // SetActive(true), when the pad, the joystick reference and the colours are in place. The
        // colours set here are the ones the enable fade later returns to, although the joystick
        // paints its inactive colour at the start.
        root.SetActive(false);
        engine::SceneObject& canvas = engine::SceneManager::CreateObject("Canvas", &root.GetTransform());
        canvas.AddComponent<engine::Canvas>();
        engine::SceneObject& joystickObject = engine::SceneManager::CreateObject("Joystick", &canvas.GetTransform());
        backgroundRect = &joystickObject.AddComponent<engine::RectTransform>();
        backgroundRect->sizeDelta = {200.0f, 200.0f};
        backgroundRect->anchoredPosition = {-400.0f, -160.0f};
        background = &joystickObject.AddComponent<engine::UiImage>();
        background->color = BACKGROUND_COLOR;
        joystick = &joystickObject.AddComponent<VirtualJoystick>();
        engine::SceneObject& padObject = engine::SceneManager::CreateObject("Pad", &joystickObject.GetTransform());
        padRect = &padObject.AddComponent<engine::RectTransform>();
        padRect->sizeDelta = {80.0f, 80.0f};
        pad = &padObject.AddComponent<engine::UiImage>();
        pad->color = PAD_COLOR;
        joystick->joystickImage = pad;

        engine::SceneObject& body = engine::SceneManager::CreateObject("Player", &root.GetTransform());
        touch = &body.AddComponent<game::TouchScreenInput>();
        touch->joystick = joystick;
        root.SetActive(true);
        Frames(1, STEP);
    }

    static engine::PointerEventData At(Vector2 screen) {
        engine::PointerEventData event;
        event.pointerId = 0;
        event.position = screen;
        event.pressPosition = screen;
        return event;
    }

    // Puts a finger down on the right half, lets it settle, then moves it by `delta` in one frame
    // and reads the touch source.
    void DragBy(int finger, Vector2 from, Vector2 delta) {
        // The press gets a frame of its own, so the next frame sees a move of exactly `delta`.
        // GetInput runs only once, after the move, so the look takes one blend step and not two.
        ScriptedInput::FingerDown(finger, from);
        Frames(1, STEP);
        ScriptedInput::FingerMove(finger, from + delta);
        Frames(1, STEP);
        touch->GetInput();
    }

    engine::RectTransform* backgroundRect = nullptr;
    engine::RectTransform* padRect = nullptr;
    engine::UiImage* background = nullptr;
    engine::UiImage* pad = nullptr;
    VirtualJoystick* joystick = nullptr;
    game::TouchScreenInput* touch = nullptr;
};

TEST_F(MovementTouch, DragDeltasCountOnlyStrictlyBetween3And300Pixels) {
    struct Case {
        const char* name;
        Vector2 delta;
        float turn;  // after a first 16-pixel drag right and down set both values
        float look;
    };
    const float first = BLEND * 4.0f;  // sqrt(16) = 4
    const Case cases[] = {
        {"exactly 3", {3.0f, -3.0f}, first, first},
        {"exactly 300", {300.0f, 300.0f}, first, first},
        {"beyond 300", {-350.0f, 1000.0f}, first, first},
        {"just over 3", {3.0625f, 0.0f}, first + (1.75f - first) * BLEND, first},
        {"just under 300 up and left",
         {-299.0f, 299.0f},
         first + (-std::sqrt(299.0f) - first) * BLEND,
         first + (-std::sqrt(299.0f) - first) * BLEND},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The finger left by the previous case is lifted and two frames let its touch end and
        // disappear. The values are then zeroed by hand, because the next drag blends from
        // whatever they hold.
        ScriptedInput::FingerUp(1);
        Frames(2, STEP);
        touch->HorizontalRotation = 0.0f;
        touch->CameraVerticalRotation = 0.0f;
        // Dragging right turns right; dragging down looks down (positive pitch).
        DragBy(1, {1000.0f, 400.0f}, {16.0f, -16.0f});
        ASSERT_NEAR(touch->HorizontalRotation, first, 1e-5f);
        ASSERT_NEAR(touch->CameraVerticalRotation, first, 1e-5f);
        // The move starts from where DragBy left the finger, (1000 + 16, 400 - 16), so the delta
        // of this frame is exactly the case's own.
        ScriptedInput::FingerMove(1, Vector2{1016.0f, 384.0f} + c.delta);
        Frames(1, STEP);
        touch->GetInput();
        EXPECT_NEAR(touch->HorizontalRotation, c.turn, 1e-4f);
        EXPECT_NEAR(touch->CameraVerticalRotation, c.look, 1e-4f);
    }
}

TEST_F(MovementTouch, ARestingFingerEasesTheLookBackAndTheLeftHalfIsIgnored) {
    DragBy(1, {900.0f, 400.0f}, {16.0f, 16.0f});
    const float turn = touch->HorizontalRotation;
    ASSERT_GT(turn, 0.0f);
    // A stationary touch aims at 0 with the same blend, so 1.2 becomes 1.2 * 0.7 = 0.84. The look
    // is the negative of the turn here because the drag went up by as much as it went right.
    Frames(1, STEP);  // the finger stays where it is: stationary
    touch->GetInput();
    EXPECT_NEAR(touch->HorizontalRotation, turn * (1.0f - BLEND), 1e-5f);
    EXPECT_NEAR(touch->CameraVerticalRotation, -turn * (1.0f - BLEND), 1e-5f);

    // A finger dragged on the left half leaves the values alone while the right one stays.
    const float kept = touch->HorizontalRotation;
    // Finger 2 moves by 50 pixels, well within the counted range, so only its place left of 640
    // keeps it out. The right finger eases once more, from 0.84 to 0.588.
    ScriptedInput::FingerDown(2, {300.0f, 300.0f});
    Frames(1, STEP);
    touch->HorizontalRotation = kept;
    ScriptedInput::FingerMove(2, {350.0f, 350.0f});
    ScriptedInput::FingerMove(1, {900.0f + 16.0f, 416.0f});  // no movement this frame: stationary
    Frames(1, STEP);
    touch->GetInput();
    EXPECT_NEAR(touch->HorizontalRotation, kept * (1.0f - BLEND), 1e-5f);

    // Lifting the right finger: the ended touch eases once, then nothing lies right of the middle.
    ScriptedInput::FingerUp(1);
    Frames(1, STEP);
    touch->GetInput();
    EXPECT_FLOAT_EQ(touch->HorizontalRotation, kept * (1.0f - BLEND) * (1.0f - BLEND));
    // Finger 2 is still down on the left, yet the look goes straight to 0: what counts is whether
    // a touch lies right of the middle, not whether there is one at all.
    Frames(1, STEP);
    touch->GetInput();
    EXPECT_FLOAT_EQ(touch->HorizontalRotation, 0.0f);
    EXPECT_FLOAT_EQ(touch->CameraVerticalRotation, 0.0f);
}

// Two limits meet at the middle. A finger at or beyond the truncated half can turn the view, but
// the result is kept only if some finger lies strictly beyond it. At 640 of 1280 a lone finger
// therefore ends at 0, while a second one at 641 keeps the turn and, being at rest, eases it from
// 1.2 to 0.84.
TEST_F(MovementTouch, TheMiddleColumnTurnsButDoesNotHoldTheLook) {
    struct Case {
        const char* name;
        int screenWidth;
        float fingerX;
        bool secondFingerRight;  // a resting finger at x + 1
        float turn;
    };
    const float dragged = BLEND * 4.0f;
    const Case cases[] = {
        {"exactly on the integer half", 1280, 640.0f, false, 0.0f},
        {"on the half, another finger further right", 1280, 640.0f, true, dragged * (1.0f - BLEND)},
        // 1281 / 2 is 640 in integer arithmetic, so 640.5 already lies right of the middle.
        {"odd width, just right of the truncated half", 1281, 640.5f, false, dragged},
        {"just left of the half", 1280, 639.5f, false, 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScriptedInput::FingerUp(1);
        ScriptedInput::FingerUp(2);
        Frames(2, STEP);
        ScriptedInput::SetScreenSize(c.screenWidth, 720);
        touch->HorizontalRotation = 0.0f;
        // The finger starts 16 pixels further left, so in the last case it is on the left half
        // throughout and in the others it crosses to its final place. The position after the move
        // decides, since the odd-width case gets the full turn.
        ScriptedInput::FingerDown(1, {c.fingerX - 16.0f, 400.0f});
        if (c.secondFingerRight) ScriptedInput::FingerDown(2, {c.fingerX + 1.0f, 100.0f});
        Frames(1, STEP);
        ScriptedInput::FingerMove(1, {c.fingerX, 400.0f});
        Frames(1, STEP);
        ASSERT_EQ(engine::Input::ScreenWidth(), c.screenWidth);
        touch->GetInput();
        EXPECT_NEAR(touch->HorizontalRotation, c.turn, 1e-5f);
    }
}

TEST_F(MovementTouch, NoTouchNoLook) {
    // Values other than 0 are planted first, so the zeros below must have been written by GetInput
    // and are not just the starting state. With no touch they are dropped at once, not eased.
    touch->HorizontalRotation = 3.0f;
    touch->CameraVerticalRotation = -2.0f;
    touch->GetInput();
    EXPECT_EQ(touch->HorizontalRotation, 0.0f);
    EXPECT_EQ(touch->CameraVerticalRotation, 0.0f);
    EXPECT_EQ(touch->MovementDirection, engine::Vector3::Zero());
}

// ---- joystick -------------------------------------------------------------------------------

TEST_F(MovementTouch, JoystickTakesInactiveColoursThenActiveOnPress) {
    ExpectColor(background->color, VirtualJoystick::notActiveColor);
    ExpectColor(pad->color, VirtualJoystick::notActiveColor);
    joystick->OnPointerDown(At(CENTRE + Vector2{50.0f, 0.0f}));
    EXPECT_TRUE(joystick->IsOnControl);
    ExpectColor(background->color, VirtualJoystick::activeColor);
    ExpectColor(pad->color, VirtualJoystick::activeColor);
    // Half way to the right edge: x = 2 * 50 / 200.
    EXPECT_NEAR(joystick->InputVector().x, 0.5f, 1e-5f);
    // The pad travels a third of the background's size at full input, so an input of 0.5 moves it
    // 0.5 * 200 / 3, about 33 pixels.
    EXPECT_NEAR(padRect->anchoredPosition.x, 0.5f * 200.0f / 3.0f, 1e-4f);
    touch->GetInput();
    EXPECT_NEAR(touch->MovementDirection.x, 0.5f, 1e-5f);
    EXPECT_EQ(touch->MovementDirection.z, 0.0f);
}

TEST_F(MovementTouch, ACentredPressFallsBackToTheKeyboardAxes) {
    ScriptedInput::Press("w");
    Seconds(1.0f, STEP);
    joystick->OnPointerDown(At(CENTRE));
    // The joystick is held but reads zero, and that pair of conditions is what lets the keyboard
    // axes through. A press off the centre uses the joystick's own vector instead.
    EXPECT_EQ(joystick->InputVector(), engine::Vector3::Zero());
    touch->GetInput();
    EXPECT_FLOAT_EQ(touch->MovementDirection.z, engine::Input::GetAxis("Vertical"));
    EXPECT_FLOAT_EQ(touch->MovementDirection.z, 1.0f);
    // Without a finger on the joystick the axes do not reach the movement.
    joystick->OnPointerUp(At(CENTRE));
    touch->GetInput();
    EXPECT_EQ(touch->MovementDirection, engine::Vector3::Zero());
}

TEST_F(MovementTouch, DraggingFarOutsideStaysAtLengthOneAndAThirdOfTheSize) {
    joystick->OnPointerDown(At(CENTRE));
    // Unclamped, the input would be 2 * 900 / 200 = 9 on each axis. It is shortened to length 1
    // with its direction kept, so each axis reads about 0.707 and not 1.
    joystick->OnDrag(At(CENTRE + Vector2{900.0f, 900.0f}));
    const engine::Vector3 input = joystick->InputVector();
    EXPECT_NEAR(input.Magnitude(), 1.0f, 1e-5f);
    EXPECT_NEAR(input.x, std::sqrt(0.5f), 1e-5f);
    EXPECT_NEAR(padRect->anchoredPosition.Magnitude(), 200.0f / 3.0f, 1e-3f);
    touch->GetInput();
    EXPECT_NEAR(touch->MovementDirection.Magnitude(), 1.0f, 1e-5f);
}

TEST_F(MovementTouch, ReleaseReturnsThePadWithinThreeQuartersOfASecondUnlessPressedAgain) {
    joystick->OnPointerDown(At(CENTRE + Vector2{60.0f, 0.0f}));
    joystick->OnPointerUp(At(CENTRE + Vector2{60.0f, 0.0f}));
    EXPECT_FALSE(joystick->IsOnControl);
    EXPECT_EQ(joystick->InputVector(), engine::Vector3::Zero());
    // The input is zero at once on release, but the pad only glides back: it was at 0.6 * 200 / 3
    // = 40 pixels and is still off the centre after the first step.
    const float released = padRect->anchoredPosition.x;
    ASSERT_GT(released, 0.0f);
    Seconds(0.2f, STEP);
    const float returning = padRect->anchoredPosition.x;
    EXPECT_LT(returning, released);
    EXPECT_GT(returning, 0.0f);
    EXPECT_GT(background->color.a, VirtualJoystick::notActiveColor.a);

    // Pressed again at 0.2 s: the pad jumps to the new finger and the return stops.
    joystick->OnPointerDown(At(CENTRE + Vector2{0.0f, -60.0f}));
    // One second is longer than the whole return, so a return still running from the first release
    // would have pulled the pad and the colours away by now.
    Seconds(1.0f, STEP);
    EXPECT_NEAR(padRect->anchoredPosition.x, 0.0f, 1e-5f);
    EXPECT_NEAR(padRect->anchoredPosition.y, -0.6f * 200.0f / 3.0f, 1e-4f);
    ExpectColor(background->color, VirtualJoystick::activeColor);

    // Left alone after a release (its first step runs at once), it is back at the centre in
    // inactive colours once 0.75 s have passed.
    joystick->OnPointerUp(At(CENTRE));
    // The step at release counts as well: 0.7 s of frames plus 0.02 makes 0.72, just short of
    // 0.75, and two more frames make 0.76, just past it.
    Seconds(0.7f, STEP);
    EXPECT_NE(padRect->anchoredPosition, Vector2::Zero());
    Seconds(0.04f, STEP);
    EXPECT_EQ(padRect->anchoredPosition, Vector2::Zero());
    ExpectColor(pad->color, VirtualJoystick::notActiveColor);
}

TEST_F(MovementTouch, DisableAndEnableFadeToTheLevelColours) {
    game::EventManager::RaiseDisablePlayerInput();
    // Both images stop taking pointer events as soon as the event is raised, not when the fade
    // ends, so a fading joystick cannot be pressed. Enabling turns them on again just as early.
    EXPECT_FALSE(background->raycastTarget);
    EXPECT_FALSE(pad->raycastTarget);
    // The first step runs at once: t = dt * 2 + 0.1 of the way from the level colours.
    EXPECT_NEAR(background->color.a, BACKGROUND_COLOR.a * (1.0f - (STEP * 2.0f + 0.1f)), 1e-5f);
    Seconds(0.5f, STEP);
    EXPECT_FLOAT_EQ(background->color.a, 0.0f);
    EXPECT_FLOAT_EQ(pad->color.a, 0.0f);
    // It fades towards the colour it showed when disabled (the joystick's inactive one).
    EXPECT_FLOAT_EQ(background->color.r, VirtualJoystick::notActiveColor.r);

    game::EventManager::RaiseEnablePlayerInput();
    EXPECT_TRUE(background->raycastTarget);
    EXPECT_TRUE(pad->raycastTarget);
    Seconds(0.5f, STEP);
    // The level data's colours, not the joystick's inactive ones.
    ExpectColor(background->color, BACKGROUND_COLOR);
    ExpectColor(pad->color, PAD_COLOR);
}

TEST_F(MovementTouch, AnEnableDuringADisableFadeLetsBothRunToTheirEnds) {
    game::EventManager::RaiseDisablePlayerInput();
    Seconds(0.1f, STEP);
    game::EventManager::RaiseEnablePlayerInput();
    // The enable fade starts 0.1 s after the disable fade and so outlasts it; 0.7 s in all covers
    // both. The images must also still take pointer events, so the end of the disable fade may not
    // switch them off again.
    Seconds(0.6f, STEP);
    // The disable fade, started first, writes before the enable fade in each frame until it
    // ends at 0.5 s; the enable fade then has the last word.
    ExpectColor(background->color, BACKGROUND_COLOR);
    EXPECT_TRUE(background->raycastTarget);
}

// The touch source made here has no joystick at all. It is activated only after the platform is
// set, and that activation logs the message; GetInput must then give zero movement without
// touching the empty reference.
TEST_F(MovementTouch, AJoystickWithoutPadSaysSoOnAPhoneAndStillReadsZero) {
    engine::Application::SetPlatform(engine::RuntimePlatform::Android);
    engine::SceneObject& body = engine::SceneManager::CreateObject("Other");
    body.SetActive(false);
    auto& lonely = body.AddComponent<game::TouchScreenInput>();
    body.SetActive(true);
    EXPECT_TRUE(engine::Log::CapturedContains("Null here"));
    lonely.GetInput();
    EXPECT_EQ(lonely.MovementDirection, engine::Vector3::Zero());
    // No expectation follows: the case passes if the event and the 0.6 s of frames after it run
    // through with the incomplete source in the scene.
    game::EventManager::RaiseDisablePlayerInput();
    Seconds(0.6f, STEP);
}

}  // namespace
