#include "game/player/DesktopInput.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Time.h"
#include "engine/data/Preferences.h"
#include "engine/input/Input.h"
#include "engine/input/PointerCapture.h"
#include "game/player/GlobalSettings.h"
#include "game/player/PlayerMovement.h"

namespace game {

namespace {

// The mover turns by (coefficient x sensitivity x step x input) degrees; one pixel's input at the
// default sensitivity is then MOUSE_DEGREES_PER_PIXEL, and other sensitivities scale it.
constexpr float INPUT_STEP_DEGREES_PER_PIXEL =
    DesktopInput::MOUSE_DEGREES_PER_PIXEL /
    (PlayerMovement::constantCameraRotationCoefficient * GlobalSettings::DEFAULT_SENSIVITY);

}  // namespace

bool DesktopInput::PlayerCanAct() const {
    return mover != nullptr && mover->IsActiveAndEnabled() && engine::Time::TimeScale() > 0.0f;
}

void DesktopInput::OnFrame() {
    // Found on first use: the mover may be listed after this source on the body.
    if (mover == nullptr) mover = GetComponent<PlayerMovement>();
    const bool canAct = PlayerCanAct();
    engine::PointerCapture::SetWanted(canAct);
    // Motion made while the player cannot act is dropped, not saved up for later.
    if (!canAct) {
        pendingMotion = engine::Vector2::Zero();
        return;
    }
    pendingMotion += engine::Input::MouseMotion();
}

void DesktopInput::OnDisabled() {
    engine::PointerCapture::SetWanted(false);
    pendingMotion = engine::Vector2::Zero();
}

void DesktopInput::OnDestroyed() { engine::PointerCapture::SetWanted(false); }

float DesktopInput::TakeMouseTurn(float& pendingPixels, float inputPerPixel) {
    const float input = pendingPixels * inputPerPixel;
    if (std::fabs(input) <= PlayerMovement::ROTATION_THRESHOLD) return 0.0f;
    pendingPixels = 0.0f;
    return input;
}

void DesktopInput::GetInput() {
    KeyboardInput::GetInput();

    const engine::Vector2 walk{engine::Input::GetPadAxis("left x"), engine::Input::GetPadAxis("left y")};
    if (walk != engine::Vector2::Zero()) {
        MovementDirection = {std::clamp(MovementDirection.x + walk.x, -1.0f, 1.0f), 0.0f,
                             std::clamp(MovementDirection.z + walk.y, -1.0f, 1.0f)};
    }

    const float step = engine::Time::DeltaTime();
    if (step <= 0.0f) return;
    const float invert = engine::Preferences::GetInt(INVERT_Y_KEY, 0) == 1 ? -1.0f : 1.0f;
    // Moving the mouse or the stick up looks up, which is a negative tilt; the mover tilts at
    // its vertical share of the turn rate, made up here so both directions feel the same.
    const float perPixel = INPUT_STEP_DEGREES_PER_PIXEL / step;
    HorizontalRotation += TakeMouseTurn(pendingMotion.x, perPixel) + STICK_TURN * engine::Input::GetPadAxis("right x");
    CameraVerticalRotation += TakeMouseTurn(pendingMotion.y, -invert * perPixel / PlayerMovement::VERTICAL_RATE_SHARE) -
                              invert * STICK_TURN * engine::Input::GetPadAxis("right y");
}

}  // namespace game
