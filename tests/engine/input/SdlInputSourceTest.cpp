/*
 * Hands SDL events to SdlInputSource and checks what Input reports after the next frame. The
 * source translates: key codes become names, and mouse points and finger fractions, which SDL
 * counts from the top left, become pixels from the bottom left. Input then folds the translated
 * events, so a test calls HandleEvent, then Input::NewFrame, then reads. Most events are built by
 * hand with the helpers below, while the controller test takes them from SDL's own queue.
 */
#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "engine/input/SdlInputSource.h"

#include <SDL2/SDL.h>
#include <gtest/gtest.h>

namespace engine {
namespace {

// The type tells which member of the SDL_Event union counts; key-down and key-up both use
// event.key. A non-zero repeat marks the presses the system generates while a key is held.
SDL_Event Key(Uint32 type, SDL_Keycode key, Uint8 repeat = 0) {
    SDL_Event event{};
    event.type = type;
    event.key.keysym.sym = key;
    event.key.repeat = repeat;
    return event;
}

// x and y are fractions of the window from 0 to 1, with y running down from the top edge.
SDL_Event Finger(Uint32 type, SDL_FingerID finger, float x, float y) {
    SDL_Event event{};
    event.type = type;
    event.tfinger.fingerId = finger;
    event.tfinger.x = x;
    event.tfinger.y = y;
    return event;
}

// x and y are in window points, not fractions. `which` names the mouse; SDL_TOUCH_MOUSEID there
// marks an event that SDL made from a touch.
SDL_Event MouseButton(Uint32 type, Uint8 button, int x, int y, Uint32 which = 0) {
    SDL_Event event{};
    event.type = type;
    event.button.button = button;
    event.button.x = x;
    event.button.y = y;
    event.button.which = which;
    return event;
}

// Sets the pointer's position but not xrel and yrel; a test about relative motion fills those in
// itself.
SDL_Event MouseMotion(int x, int y, Uint32 which = 0) {
    SDL_Event event{};
    event.type = SDL_MOUSEMOTION;
    event.motion.x = x;
    event.motion.y = y;
    event.motion.which = which;
    return event;
}

class SdlInputSourceTest : public ::testing::Test {
protected:
    void SetUp() override { Input::Reset(); }
    void TearDown() override { Input::Reset(); }
    // Each test gets a new fixture object and with it a new source, so finger ids, window scale
    // and phone mode start afresh. Given one size, points and pixels are the same.
    SdlInputSource source{800, 600};
};

TEST_F(SdlInputSourceTest, KeysArriveByNameAndRepeatsAreIgnored) {
    struct Case {
        SDL_Keycode key;
        const char* name;
    };
    // The keypad's Enter is expected under the plain name "enter".
    const Case cases[] = {{SDLK_w, "w"},       {SDLK_SPACE, "space"},       {SDLK_ESCAPE, "escape"},
                          {SDLK_LEFT, "left"}, {SDLK_LSHIFT, "left shift"}, {SDLK_KP_ENTER, "enter"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        source.HandleEvent(Key(SDL_KEYDOWN, c.key));
        Input::NewFrame(0.1f);
        EXPECT_TRUE(Input::GetKeyDown(c.name));
        source.HandleEvent(Key(SDL_KEYUP, c.key));
        source.HandleEvent(Key(SDL_KEYDOWN, c.key, 1));  // a repeat after the release: not a press
        Input::NewFrame(0.1f);
        EXPECT_TRUE(Input::GetKeyUp(c.name));
        // Would fail if the repeat got through: coming after the release, it would press the key
        // again.
        EXPECT_FALSE(Input::GetKey(c.name));
    }
}

TEST_F(SdlInputSourceTest, FingersBecomePixelsFromTheBottomLeftWithSmallIds) {
    // SDL's ids can be any large number, so the source deals out small ones from 0. The position
    // is 0.25 * 800 = 200 and, with y flipped, (1 - 0.25) * 600 = 450. The second finger, at y
    // 1.0, lands on the bottom edge at 0.
    source.HandleEvent(Finger(SDL_FINGERDOWN, 987654321, 0.25f, 0.25f));
    source.HandleEvent(Finger(SDL_FINGERDOWN, 123456789, 0.75f, 1.0f));
    Input::NewFrame(0.1f);
    ASSERT_EQ(Input::TouchCount(), 2);
    EXPECT_EQ(Input::GetTouch(0).fingerId, 0);
    EXPECT_EQ(Input::GetTouch(0).position, Vector2(200, 450));
    EXPECT_EQ(Input::GetTouch(1).fingerId, 1);
    EXPECT_EQ(Input::GetTouch(1).position, Vector2(600, 0));

    source.HandleEvent(Finger(SDL_FINGERMOTION, 987654321, 0.5f, 0.5f));
    source.HandleEvent(Finger(SDL_FINGERUP, 987654321, 0.5f, 0.5f));
    Input::NewFrame(0.1f);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Ended);
    // From (200, 450) to the middle of the window at (400, 300), kept although the finger lifted
    // in the same frame.
    EXPECT_EQ(Input::GetTouch(0).deltaPosition, Vector2(200, -150));

    // The freed id is given to the next finger.
    source.HandleEvent(Finger(SDL_FINGERDOWN, 555, 0.1f, 0.1f));
    Input::NewFrame(0.1f);
    ASSERT_EQ(Input::TouchCount(), 2);
    // The new finger takes the freed id 0 but is listed second, because the finger with id 1 went
    // down before it.
    EXPECT_EQ(Input::GetTouch(1).fingerId, 0);
}

TEST_F(SdlInputSourceTest, WindowResizeScalesLaterTouches) {
    SDL_Event resize{};
    resize.type = SDL_WINDOWEVENT;
    resize.window.event = SDL_WINDOWEVENT_SIZE_CHANGED;
    resize.window.data1 = 1000;
    resize.window.data2 = 500;
    source.HandleEvent(resize);
    // Half of the new width is 500, and y 0.0 is the top edge, which is now at 500. With the old
    // size this would be (400, 600).
    source.HandleEvent(Finger(SDL_FINGERDOWN, 1, 0.5f, 0.0f));
    Input::NewFrame(0.1f);
    EXPECT_EQ(Input::ScreenWidth(), 1000);
    EXPECT_EQ(Input::GetTouch(0).position, Vector2(500, 500));
}

// On a scaled display the mouse speaks in points and the screen is drawn in pixels: a click
// must land on the pixel under the pointer, both for the mouse and for phone mode's finger.
TEST_F(SdlInputSourceTest, MousePointsOnAScaledDisplayBecomePixels) {
    // Pixels come first, then points, so one point is two pixels here. A click at (700, 100)
    // becomes x 1400 and, 200 pixels below the top, y 1200 - 200 = 1000.
    source.SetWindowSize(1600, 1200, 800, 600);
    source.SetMouseActsAsTouch(true);
    source.HandleEvent(MouseButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 700, 100));
    Input::NewFrame(0.1f);
    EXPECT_EQ(Input::ScreenWidth(), 1600);
    EXPECT_EQ(Input::MousePosition(), Vector2(1400, 1000));
    ASSERT_EQ(Input::TouchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).position, Vector2(1400, 1000));

    source.HandleEvent(MouseMotion(710, 100));
    Input::NewFrame(0.1f);
    // The pointer moved 10 points with the button down, which drags the finger by 20 pixels.
    EXPECT_EQ(Input::GetTouch(0).deltaPosition, Vector2(20, 0));

    // Touches are fractions of the window: the same whatever the scale.
    source.HandleEvent(Finger(SDL_FINGERDOWN, 9, 0.25f, 0.5f));
    Input::NewFrame(0.1f);
    // 0.25 * 1600 = 400 and (1 - 0.5) * 1200 = 600. Applying the point scale on top would double x
    // to 800. The index is 1 because the mouse's finger is still down.
    EXPECT_EQ(Input::GetTouch(1).position, Vector2(400, 600));
}

TEST_F(SdlInputSourceTest, MouseActsAsAFingerInPhoneMode) {
    source.SetMouseActsAsTouch(true);
    source.HandleEvent(MouseButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 700, 100));
    Input::NewFrame(0.1f);
    ASSERT_EQ(Input::TouchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).position, Vector2(700, 500));
    // The click arrives twice on purpose, as a finger and as a mouse button, so code that reads
    // the mouse keeps working in phone mode.
    EXPECT_TRUE(Input::GetMouseButtonDown(0));

    source.HandleEvent(MouseMotion(720, 100));
    Input::NewFrame(0.1f);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Moved);
    EXPECT_EQ(Input::GetTouch(0).deltaPosition, Vector2(20, 0));

    source.HandleEvent(MouseButton(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, 720, 100));
    Input::NewFrame(0.1f);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Ended);
    Input::NewFrame(0.1f);
    EXPECT_EQ(Input::TouchCount(), 0);

    // With phone mode off, the same kind of click moves the mouse to y 600 - 10 = 590 and makes no
    // touch.
    source.SetMouseActsAsTouch(false);
    source.HandleEvent(MouseButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 10, 10));
    Input::NewFrame(0.1f);
    EXPECT_EQ(Input::TouchCount(), 0);
    EXPECT_EQ(Input::MousePosition(), Vector2(10, 590));
}

TEST_F(SdlInputSourceTest, MouseEventsMadeFromTouchesAreNotCountedTwice) {
    source.SetMouseActsAsTouch(true);
    source.HandleEvent(Finger(SDL_FINGERDOWN, 42, 0.5f, 0.5f));
    source.HandleEvent(MouseButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 400, 300, SDL_TOUCH_MOUSEID));
    Input::NewFrame(0.1f);
    EXPECT_EQ(Input::TouchCount(), 1);
    EXPECT_FALSE(Input::GetMouseButton(0));
}

TEST_F(SdlInputSourceTest, LosingFocusCancelsTheFingers) {
    source.HandleEvent(Finger(SDL_FINGERDOWN, 7, 0.5f, 0.5f));
    Input::NewFrame(0.1f);
    SDL_Event focus{};
    focus.type = SDL_WINDOWEVENT;
    focus.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
    source.HandleEvent(focus);
    Input::NewFrame(0.1f);
    // No finger-up was sent, so without the cancel this touch would stay down. Canceled rather
    // than Ended lets the game tell an interruption from a real lift.
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Canceled);
}

// The mouse's own motion reaches the game even when the pointer is captured and does not move,
// in pixels with y up; a motion through a scaled display is scaled like positions.
TEST_F(SdlInputSourceTest, MouseMotionIsSummedPerFrameWithYUp) {
    source.SetWindowSize(1600, 1200, 800, 600);
    SDL_Event event = MouseMotion(10, 10);
    // Both events keep the pointer at (10, 10), so only xrel and yrel can show the motion. Two
    // events of 3 points at 2 pixels each give 12; yrel -2 flips to up and gives 8.
    event.motion.xrel = 3;
    event.motion.yrel = -2;  // up on the screen
    source.HandleEvent(event);
    source.HandleEvent(event);
    Input::NewFrame(0.1f);
    EXPECT_EQ(Input::MouseMotion(), Vector2(12.0f, 8.0f));
    Input::NewFrame(0.1f);
    EXPECT_EQ(Input::MouseMotion(), Vector2::Zero()) << "a frame without motion moved nothing";
}

// A controller plugged in while the game runs (SDL's virtual one, the real SDL path): its sticks
// become axes with y up and a dead zone, its buttons keys, and unplugging it lets go of all.
TEST_F(SdlInputSourceTest, AControllerPluggedInWalksLooksAndPressesUntilUnplugged) {
    // Where SDL cannot start its controller support, the test is skipped rather than failed.
    if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) GTEST_SKIP() << SDL_GetError();
    const int device = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, SDL_CONTROLLER_AXIS_MAX,
                                                 SDL_CONTROLLER_BUTTON_MAX, 0);
    ASSERT_GE(device, 0) << SDL_GetError();
    // Drains SDL's queue into the source and then folds one frame. Plugging in, stick moves and
    // unplugging all reach the source through this loop.
    auto pump = [&] {
        SDL_Event event;
        while (SDL_PollEvent(&event)) source.HandleEvent(event);
        Input::NewFrame(0.02f);
    };
    pump();
    ASSERT_EQ(source.ControllerCount(), 1);
    // SDL finds a joystick by instance id only once it has been opened, so a non-null result also
    // shows that the source opened the new controller.
    SDL_Joystick* joystick = SDL_JoystickFromInstanceID(SDL_JoystickGetDeviceInstanceID(device));
    ASSERT_NE(joystick, nullptr);

    // SDL reports up as negative, and the source turns full deflection into 1.0. The 2000 on the
    // other stick is about 0.06 of the range and has to read as exactly 0.
    SDL_JoystickSetVirtualAxis(joystick, SDL_CONTROLLER_AXIS_LEFTY, -32767);  // pushed up
    SDL_JoystickSetVirtualAxis(joystick, SDL_CONTROLLER_AXIS_RIGHTX, 2000);   // resting off centre
    SDL_JoystickSetVirtualButton(joystick, SDL_CONTROLLER_BUTTON_A, 1);
    pump();
    EXPECT_FLOAT_EQ(Input::GetPadAxis("left y"), 1.0f);
    EXPECT_FLOAT_EQ(Input::GetPadAxis("right x"), 0.0f) << "inside the dead zone";
    EXPECT_TRUE(Input::GetKeyDown("pad a"));

    // The stick is still pushed and the button still held here, and the test does not reset them.
    // Their return to rest comes from the unplugging alone.
    SDL_JoystickDetachVirtual(device);
    pump();
    EXPECT_EQ(source.ControllerCount(), 0);
    EXPECT_FLOAT_EQ(Input::GetPadAxis("left y"), 0.0f);
    EXPECT_TRUE(Input::GetKeyUp("pad a"));
    SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
}

}  // namespace
}  // namespace engine
