/*
 * Registers each component type under a string name, with the fields and methods that can be
 * reached by name. Those strings are separate from the C++ identifiers, so renaming a member
 * leaves data working while changing a string breaks whatever refers to it.
 */
#include "game/player/MovementTypes.h"

#include "engine/data/TypeRegistry.h"
#include "game/player/CameraShaking.h"
#include "game/player/DesktopInput.h"
#include "game/player/GlobalSettings.h"
#include "game/player/KeyboardInput.h"
#include "game/player/MovementInput.h"
#include "game/player/PlayerCamera.h"
#include "game/player/PlayerMovement.h"
#include "game/player/TouchScreenInput.h"
#include "game/player/VirtualJoystick.h"

namespace game {

void RegisterMovementTypes() {
    using engine::TypeRegistry;

    // The Inherits chain repeats the C++ one, so DesktopInput reaches MovementInput through
    // KeyboardInput; a change of base class has to be made in both places.
    TypeRegistry::Register<MovementInput>("MovementInput");
    TypeRegistry::Register<KeyboardInput>("KeyboardInput").Inherits<MovementInput>();
    TypeRegistry::Register<DesktopInput>("DesktopInput").Inherits<KeyboardInput>();
    TypeRegistry::Register<TouchScreenInput>("TouchScreenInput")
        .Inherits<MovementInput>()
        .Field("joystick", &TouchScreenInput::joystick)
        .Method("EnableJoystick", &TouchScreenInput::EnableJoystick)
        .Method("DisableJoystick", &TouchScreenInput::DisableJoystick);
    TypeRegistry::Register<VirtualJoystick>("VirtualJoystick").Field("joystickImage", &VirtualJoystick::joystickImage);

    TypeRegistry::Register<PlayerMovement>("PlayerMovement")
        .Field("cameraTransform", &PlayerMovement::cameraTransform)
        .Field("MovementSpeed", &PlayerMovement::MovementSpeed)
        .Method("DisableMovement", &PlayerMovement::DisableMovement)
        .Method("EnableMovement", &PlayerMovement::EnableMovement);
    TypeRegistry::Register<PlayerCamera>("PlayerCamera")
        .Field("FadeImage", &PlayerCamera::FadeImage)
        .Field("FadeTime", &PlayerCamera::FadeTime);
    TypeRegistry::Register<GlobalSettings>("GlobalSettings")
        .Field("CameraRotationSensivity", &GlobalSettings::CameraRotationSensivity);

    // Movement has to be filled in from outside, as the component only checks it and stays at rest
    // without it. The clips are not listed because the component loads them by path, and
    // OnEnterFloor is subscribed in code.
    TypeRegistry::Register<CameraShaking>("CameraShaking")
        .Field("Movement", &CameraShaking::Movement)
        .Method("SetMorgueStepSound", &CameraShaking::SetMorgueStepSound)
        .Method("SetDefaultStepSound", &CameraShaking::SetDefaultStepSound);
}

}  // namespace game
