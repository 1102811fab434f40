#include "game/player/KeyboardInput.h"

#include "engine/input/Input.h"
#include "engine/platform/Application.h"
#include "game/player/KeyBindings.h"

namespace game {

bool KeyboardInput::IsSupported() const {
    // The keyboard serves the desktop builds, Linux first among them. The desktop app's phone
    // mode reports a mobile platform, and then the touch source takes over.
    switch (engine::Application::Platform()) {
        case engine::RuntimePlatform::LinuxDesktop:
        case engine::RuntimePlatform::WindowsDesktop:
        case engine::RuntimePlatform::MacDesktop: return true;
        case engine::RuntimePlatform::Android:
        case engine::RuntimePlatform::IPhone: return false;
    }
    return false;
}

void KeyboardInput::GetInput() {
    MovementCalculating();
    RotationCalculating();
}

void KeyboardInput::MovementCalculating() {
    MovementDirection = {engine::Input::GetAxis("Horizontal"), 0.0f, engine::Input::GetAxis("Vertical")};
}

void KeyboardInput::RotationCalculating() {
    // Later tests win: turning left over right, looking up over down.
    HorizontalRotation = 0.0f;
    if (KeyBindings::GetKey(PlayerAction::TurnRight)) HorizontalRotation = 2.0f;
    if (KeyBindings::GetKey(PlayerAction::TurnLeft)) HorizontalRotation = -2.0f;

    CameraVerticalRotation = 0.0f;
    if (KeyBindings::GetKey(PlayerAction::LookDown)) CameraVerticalRotation = 1.0f;
    if (KeyBindings::GetKey(PlayerAction::LookUp)) CameraVerticalRotation = -1.0f;
}

}  // namespace game
