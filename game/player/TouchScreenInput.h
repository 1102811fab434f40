#pragma once

#include "engine/core/Ref.h"
#include "engine/math/Color.h"
#include "engine/ui/UiImage.h"
#include "game/player/MovementInput.h"
#include "game/player/VirtualJoystick.h"

namespace game {

// Phone controls: the joystick on the left half walks, a finger dragged on the right half turns
// and looks. The joystick fades out while player input is disabled and back in afterwards.
class TouchScreenInput : public MovementInput {
public:
    engine::Ref<VirtualJoystick> joystick;

    bool IsSupported() const override;
    void GetInput() override;

    // Handlers of EnablePlayerInput / DisablePlayerInput: fade the joystick in / out.
    void EnableJoystick();
    void DisableJoystick();

    // How fast the look values follow the finger, per second (the blend is clamp01(dt * 15)).
    static constexpr float ROTATION_FOLLOW_RATE = 15.0f;
    // Touch movement in one frame counts only strictly between these, in pixels.
    static constexpr float MIN_TOUCH_DELTA = 3.0f;
    static constexpr float MAX_TOUCH_DELTA = 300.0f;
    // Seconds a joystick fade lasts.
    static constexpr float JOYSTICK_FADE_TIME = 0.5f;

protected:
    void OnCreated() override;
    void OnDestroyed() override;

private:
    void MovementCalculating();
    void RotationCalculating();
    void CheckForResetRotationTouches();
    engine::Sequence EnableJoystickCoroutine();
    engine::Sequence DisableJoystickCoroutine();
    void SetReceivesPointer(bool receives);

    engine::Ref<engine::UiImage> joystickBackground;
    engine::Ref<engine::UiImage> joystickPad;
    // The images' colours from the level data, before the joystick first sets its own.
    engine::Color backgroundColor;
    engine::Color padColor;
};

}  // namespace game
