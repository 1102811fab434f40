/*
 * Turns the finger's place on the background image into a direction no longer than 1 and moves the
 * pad to match. A press goes through the same calculation as a drag, so the direction is set from
 * the first touch. Lifting the finger zeroes it at once, while a sequence brings the pad and
 * colours back over the following frames. The Move methods read the direction one axis at a time.
 */
#include "game/player/VirtualJoystick.h"

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/math/MathUtil.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/RectTransformUtility.h"

namespace game {

namespace {

engine::RectTransform* LayoutOf(const engine::Ref<engine::UiImage>& image) {
    return image ? image->GetComponent<engine::RectTransform>() : nullptr;
}

}  // namespace

void VirtualJoystick::OnFirstFrame() {
    backgroundJoystickImage = GetComponent<engine::UiImage>();
    // Only logged: the colour and drag code check for the image themselves, so without it the
    // joystick gives no direction but the host axes still work.
    if (!backgroundJoystickImage)
        engine::Log::Error("Null here: VirtualJoystick on '" + Object().Name() + "' has no Image");
    SetColors(notActiveColor);
}

void VirtualJoystick::SetColors(engine::Color color) {
    if (backgroundJoystickImage) backgroundJoystickImage->color = color;
    if (joystickImage) joystickImage->color = color;
}

void VirtualJoystick::OnPointerDown(const engine::PointerEventData& eventData) {
    // A new press ends the return to the centre at once: the pad jumps to the finger.
    if (lerpJoystickToCenterCoroutine.IsValid()) {
        StopSequence(lerpJoystickToCenterCoroutine);
        lerpJoystickToCenterCoroutine = {};
    }
    IsOnControl = true;
    SetColors(activeColor);
    OnDrag(eventData);
}

void VirtualJoystick::OnDrag(const engine::PointerEventData& eventData) {
    engine::RectTransform* background = LayoutOf(backgroundJoystickImage);
    if (!background) return;
    engine::Vector2 point;
    // When the position cannot be converted, the last direction and pad position stay as they
    // were.
    if (!engine::RectTransformUtility::ScreenPointToLocalPointInRectangle(*background, eventData.position,
                                                                          eventData.pressEventCamera, point)) {
        return;
    }
    const engine::Vector2 size = background->sizeDelta;
    // A background without area cannot give a direction; dividing by it would poison the vector.
    if (size.x == 0.0f || size.y == 0.0f) return;
    point.x /= size.x;
    point.y /= size.y;

    // Doubling makes half the background's size a full push: at a width of 200, a point at x = 50
    // becomes 0.25, then 0.5. The screen's vertical goes into z, and y stays 0.
    inputVector = {point.x * 2.0f, 0.0f, point.y * 2.0f};
    // Only longer vectors are shortened, so a slight push stays slight: (1, 0, 1) becomes about
    // (0.71, 0, 0.71), while (0.5, 0, 0) is kept.
    if (inputVector.Magnitude() > 1.0f) inputVector = inputVector.Normalized();

    if (engine::RectTransform* pad = LayoutOf(joystickImage)) {
        pad->anchoredPosition = {inputVector.x * (size.x / 3.0f), inputVector.z * (size.y / 3.0f)};
    }
}

void VirtualJoystick::OnPointerUp(const engine::PointerEventData& /*eventData*/) {
    // The handle is kept so that a press during the return can stop it; otherwise both would move
    // the pad.
    lerpJoystickToCenterCoroutine = StartSequence("LerpJoystickToCenterPosition", LerpJoystickToCenterPosition());
    IsOnControl = false;
    inputVector = engine::Vector3::Zero();
}

float VirtualJoystick::MoveHorizontal() const {
    if (inputVector.x != 0.0f) return inputVector.x;
    return engine::Input::GetAxis("Horizontal");
}

float VirtualJoystick::MoveVertical() const {
    if (inputVector.z != 0.0f) return inputVector.z;
    return engine::Input::GetAxis("Vertical");
}

engine::Sequence VirtualJoystick::LerpJoystickToCenterPosition() {
    float currentTime = 0.0f;
    while (currentTime < timeToResetJoystick) {
        currentTime += engine::Time::DeltaTime();
        const float t = engine::Clamp01(currentTime / timeToResetJoystick);
        // Each frame blends from where the pad already is, so it slows as it nears the centre.
        if (engine::RectTransform* pad = LayoutOf(joystickImage)) {
            // With t at 0.1 and then 0.2, a pad at 60 goes to 54 and then 43.2. The last pass has
            // t = 1, which puts it exactly on the centre.
            pad->anchoredPosition = pad->anchoredPosition + (engine::Vector2::Zero() - pad->anchoredPosition) * t;
        }
        // Unlike the pad, the colour blends between two fixed ends, so it changes evenly with
        // time.
        SetColors(engine::Color::Lerp(activeColor, notActiveColor, t));
        co_await engine::NextFrame();
    }
    lerpJoystickToCenterCoroutine = {};
}

}  // namespace game
