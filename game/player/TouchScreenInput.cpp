/*
 * Turns touches into the movement and look values that the mover reads. The joystick gives the
 * movement, while drags on the right half of the screen pull two look values towards a target,
 * which ease back when the finger rests. GetInput works out movement, then rotation, then the
 * reset, and that order matters. The player input events fade the joystick in and out and switch
 * its pointer handling with it.
 */
#include "game/player/TouchScreenInput.h"

#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/math/MathUtil.h"
#include "engine/platform/Application.h"
#include "game/core/EventManager.h"

namespace game {

namespace {

// Gives back the direction that is lost when the square root is taken of a drag's magnitude; zero
// counts as positive.
float SignOf(float value) { return value >= 0.0f ? 1.0f : -1.0f; }

// Both limits are exclusive. A delta outside them leaves the look value as it was instead of
// setting it to zero.
bool CountsAsDrag(float delta) {
    const float size = std::fabs(delta);
    return size > TouchScreenInput::MIN_TOUCH_DELTA && size < TouchScreenInput::MAX_TOUCH_DELTA;
}

// Integer half of the screen width: the left half belongs to the joystick.
int ScreenHalf() { return engine::Input::ScreenWidth() / 2; }

engine::Color WithAlpha(engine::Color color, float alpha) {
    color.a = alpha;
    return color;
}

}  // namespace

bool TouchScreenInput::IsSupported() const {
    // Phones, and the desktop app's phone mode (which reports a mobile platform).
    return engine::Application::IsMobilePlatform();
}

void TouchScreenInput::OnCreated() {
    if (joystick) {
        joystickBackground = joystick->GetComponent<engine::UiImage>();
        engine::Transform& joystickTransform = joystick->GetTransform();
        if (joystickTransform.ChildCount() > 0) {
            joystickPad = joystickTransform.GetChild(0)->Object().GetComponent<engine::UiImage>();
        }
    }
    // Desktops never read the joystick, so only a phone needs to hear that it is missing.
    if ((!joystickBackground || !joystickPad) && IsSupported()) {
        engine::Log::Error("Null here: TouchScreenInput on '" + Object().Name() +
                           "' needs a joystick with an Image and a pad Image on its first child");
    }
    // These are the resting colours that both fades work with, so they must be read before a fade
    // changes the images.
    if (joystickBackground) backgroundColor = joystickBackground->color;
    if (joystickPad) padColor = joystickPad->color;

    EventManager::DisablePlayerInput.Subscribe(this, &TouchScreenInput::DisableJoystick);
    EventManager::EnablePlayerInput.Subscribe(this, &TouchScreenInput::EnableJoystick);
}

void TouchScreenInput::OnDestroyed() {
    EventManager::DisablePlayerInput.Unsubscribe(this, &TouchScreenInput::DisableJoystick);
    EventManager::EnablePlayerInput.Unsubscribe(this, &TouchScreenInput::EnableJoystick);
}

void TouchScreenInput::GetInput() {
    MovementCalculating();
    RotationCalculating();
    // Comes last so that its zero overrides whatever the touches have just blended in.
    CheckForResetRotationTouches();
}

void TouchScreenInput::MovementCalculating() {
    if (!joystick || !joystick->IsOnControl) {
        // Zeroed on release; otherwise the last direction would stay and the player would walk on.
        MovementDirection = engine::Vector3::Zero();
        return;
    }
    engine::Vector3 direction{joystick->MoveHorizontal(), 0.0f, joystick->MoveVertical()};
    const float length = direction.Magnitude();
    // Shortens but never lengthens: a full diagonal (1, 1) becomes about (0.71, 0.71), while (0.3,
    // 0.4) stays as it is, so a half push walks at half speed.
    if (length > 1.0f) direction = direction / length;
    MovementDirection = direction;
}

void TouchScreenInput::RotationCalculating() {
    const int half = ScreenHalf();
    // The clamp matters because the blends below are unclamped: a long frame would otherwise carry
    // the value past its target.
    const float blend = engine::Clamp01(engine::Time::DeltaTime() * ROTATION_FOLLOW_RATE);
    for (const engine::Touch& touch : engine::Input::Touches()) {
        // Judged by where the finger is now, so one that slides into the left half stops steering.
        // A touch exactly on the middle column passes here, but it does not hold off the reset
        // below.
        if (touch.position.x < static_cast<float>(half)) continue;
        switch (touch.phase) {
            case engine::TouchPhase::Moved: {
                const float dx = touch.deltaPosition.x;
                const float dy = touch.deltaPosition.y;
                // Dragging right turns right; dragging up looks up (pitch is positive downwards).
                if (CountsAsDrag(dx)) {
                    // The root flattens fast drags: if both pass the drag test, a delta of 9 aims
                    // at 3 and one of 36 at 6. With a blend of 0.5 the first moves the value from
                    // 0 to 1.5.
                    HorizontalRotation =
                        engine::LerpUnclamped(HorizontalRotation, SignOf(dx) * std::sqrt(std::fabs(dx)), blend);
                }
                // The axes are tested separately, so a purely sideways drag leaves the tilt value
                // unchanged.
                if (CountsAsDrag(dy)) {
                    CameraVerticalRotation =
                        engine::LerpUnclamped(CameraVerticalRotation, -SignOf(dy) * std::sqrt(std::fabs(dy)), blend);
                }
                break;
            }
            case engine::TouchPhase::Stationary:
            case engine::TouchPhase::Ended:
                // A resting finger lets the turn die away over several calls instead of stopping
                // it dead.
                HorizontalRotation = engine::LerpUnclamped(HorizontalRotation, 0.0f, blend);
                CameraVerticalRotation = engine::LerpUnclamped(CameraVerticalRotation, 0.0f, blend);
                break;
            case engine::TouchPhase::Began:
            // A new or canceled touch leaves the look values alone; the reset afterwards still
            // counts it by its position.
            case engine::TouchPhase::Canceled: break;
        }
    }
}

void TouchScreenInput::CheckForResetRotationTouches() {
    // Only a finger strictly right of the middle column keeps the look values alive.
    const int half = ScreenHalf();
    for (const engine::Touch& touch : engine::Input::Touches()) {
        // The phase does not matter here: even a finger that has just ended keeps the values for
        // as long as it is listed.
        if (touch.position.x > static_cast<float>(half)) return;
    }
    HorizontalRotation = 0.0f;
    CameraVerticalRotation = 0.0f;
}

void TouchScreenInput::EnableJoystick() { StartSequence(EnableJoystickCoroutine()); }

void TouchScreenInput::DisableJoystick() { StartSequence(DisableJoystickCoroutine()); }

void TouchScreenInput::SetReceivesPointer(bool receives) {
    // Alpha and pointer handling are separate settings, so fading the images would not by itself
    // stop them taking touches.
    if (joystickBackground) joystickBackground->raycastTarget = receives;
    if (joystickPad) joystickPad->raycastTarget = receives;
}

// A fade does not stop one still running: both write the colours until each ends. The blend
// reaches 1 at 0.45 s, before the loop ends, so each fade ends exactly on its target colours.
engine::Sequence TouchScreenInput::DisableJoystickCoroutine() {
    // Switched off before the fade, so the joystick takes no new press while it is still partly
    // visible.
    SetReceivesPointer(false);
    const engine::Color backClr = WithAlpha(joystickBackground ? joystickBackground->color : backgroundColor, 0.0f);
    const engine::Color padClr = WithAlpha(joystickPad ? joystickPad->color : padColor, 0.0f);
    float currTime = 0.0f;
    while (currTime < JOYSTICK_FADE_TIME) {
        currTime += engine::Time::DeltaTime();
        const float t = engine::Clamp01(currTime * 2.0f + 0.1f);
        // Starts from the resting colour, not the one on screen. With a resting alpha of 0.8, t is
        // 0.5 after 0.2 s and the alpha 0.4.
        if (joystickBackground) joystickBackground->color = engine::Color::Lerp(backgroundColor, backClr, t);
        if (joystickPad) joystickPad->color = engine::Color::Lerp(padColor, padClr, t);
        co_await engine::NextFrame();
    }
}

engine::Sequence TouchScreenInput::EnableJoystickCoroutine() {
    SetReceivesPointer(true);
    // Here the start is the colour on screen, so a joystick that is only partly faded returns from
    // that point. If it already rests, both ends are equal and nothing visibly changes.
    const engine::Color backClr = joystickBackground ? joystickBackground->color : backgroundColor;
    const engine::Color padClr = joystickPad ? joystickPad->color : padColor;
    float currTime = 0.0f;
    while (currTime < JOYSTICK_FADE_TIME) {
        currTime += engine::Time::DeltaTime();
        const float t = engine::Clamp01(currTime * 2.0f + 0.1f);
        if (joystickBackground) joystickBackground->color = engine::Color::Lerp(backClr, backgroundColor, t);
        if (joystickPad) joystickPad->color = engine::Color::Lerp(padClr, padColor, t);
        co_await engine::NextFrame();
    }
}

}  // namespace game
