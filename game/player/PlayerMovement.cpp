/*
 * Turns the values of one input source into body and camera motion. The source is picked at
 * creation and read in each physics step, which turns the body, tilts the camera and then moves
 * the rigidbody. The tilt limit is applied separately, after the frame. Player events and the
 * player's death switch the whole component on or off instead of setting a flag that the step
 * would test.
 */
#include "game/player/PlayerMovement.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/data/Preferences.h"
#include "game/core/EventManager.h"
#include "game/player/GlobalSettings.h"
#include "game/player/Player.h"

namespace game {

void PlayerMovement::OnCreated() {
    // Component order decides: the first supported source wins and later ones are not asked.
    for (MovementInput* candidate : Object().GetComponents<MovementInput>()) {
        if (candidate->IsSupported()) {
            input = candidate;
            break;
        }
    }
    // With no supported source the mover stays in place; it says so once and not every step.
    if (!input) {
        engine::Log::Error("PlayerMovement on '" + Object().Name() +
                           "': no supported movement input; the player stands still");
    }

    // Read once, so a changed preference takes effect with the next player created. Values other
    // than 1 mean normal speed.
    MovementSpeed = engine::Preferences::GetInt("super-speed", 0) == 1 ? SUPER_SPEED : NORMAL_SPEED;

    Transform = &GetTransform();
    player = GetComponent<Player>();
    body = GetComponent<engine::Rigidbody>();
    if (!body)
        engine::Log::Error("Null here: PlayerMovement on '" + Object().Name() +
                           "' has no Rigidbody; the body turns but does not walk");
    if (!cameraTransform)
        engine::Log::Error("Null here: PlayerMovement on '" + Object().Name() + "' has no cameraTransform");
}

void PlayerMovement::OnFirstFrame() {
    if (Player* current = player.Get()) current->Die.Subscribe(this, &PlayerMovement::DisableMovement);
    EventManager::DisablePlayerInput.Subscribe(this, &PlayerMovement::DisableMovement);
    EventManager::EnablePlayerInput.Subscribe(this, &PlayerMovement::EnableMovement);
}

void PlayerMovement::OnDestroyed() {
    // A player destroyed with us takes its event along; only a live one needs the unsubscribe.
    if (Player* current = player.Get()) current->Die.Unsubscribe(this, &PlayerMovement::DisableMovement);
    EventManager::DisablePlayerInput.Unsubscribe(this, &PlayerMovement::DisableMovement);
    EventManager::EnablePlayerInput.Unsubscribe(this, &PlayerMovement::EnableMovement);
}

void PlayerMovement::DisableMovement() {
    // Cleared by hand, since a disabled mover no longer works it out and the head bob would keep
    // its last value.
    IsMoving = false;
    SetEnabled(false);
}

void PlayerMovement::EnableMovement() { SetEnabled(true); }

float PlayerMovement::Sensivity() {
    if (GlobalSettings* settings = GlobalSettings::Instance()) return settings->CameraRotationSensivity;
    // This runs in every physics step that has an input, so the flag keeps the log to a single
    // entry.
    if (!reportedNoSettings) {
        engine::Log::Error("Null here: no GlobalSettings registered; the player turns at the default sensitivity");
        reportedNoSettings = true;
    }
    return GlobalSettings::DEFAULT_SENSIVITY;
}

void PlayerMovement::OnPhysicsStep() {
    if (!input) return;
    input->GetInput();

    const engine::Vector3 direction = input->MovementDirection;
    // Input (0.6, 0.8) sums to 1.4: moving, with InputMovementValue capped at 1. Input (0.04,
    // 0.05) sums to 0.09 and counts as standing.
    const float sum = std::fabs(direction.x) + std::fabs(direction.z);
    IsMoving = sum > MOVE_THRESHOLD;
    InputMovementValue = std::min(sum, 1.0f);

    const float dt = engine::Time::DeltaTime();
    // At sensitivity 1 and a 0.02 s step k is 1.4, so an input of 2 turns the body 2.8 degrees and
    // tilts the camera 1.68.
    const float k = constantCameraRotationCoefficient * Sensivity() * dt;

    if (std::fabs(input->HorizontalRotation) > ROTATION_THRESHOLD) {
        Transform->Rotate(engine::Vector3::Up(), k * input->HorizontalRotation, engine::Space::Self);
    }
    if (engine::Transform* camera = cameraTransform.Get();
        camera && std::fabs(input->CameraVerticalRotation) > ROTATION_THRESHOLD) {
        camera->Rotate(engine::Vector3::Right(), k * input->CameraVerticalRotation * VERTICAL_RATE_SHARE,
                       engine::Space::Self);
    }

    // Turning comes before this return, so the player can look around while standing, and a
    // walking step follows the new heading.
    if (!IsMoving) return;
    engine::Rigidbody* rigidbody = body.Get();
    if (!rigidbody) return;
    // Two placements per step, forward then sideways; the body sweeps to the final one.
    rigidbody->SetPosition(rigidbody->Position() + Transform->Forward() * (direction.z * MovementSpeed * dt));
    // Full sideways input at 1.9 m/s adds 0.038 m in a 0.02 s step.
    rigidbody->SetPosition(rigidbody->Position() + Transform->Right() * (direction.x * MovementSpeed * dt));
}

void PlayerMovement::OnAfterFrame() {
    engine::Transform* camera = cameraTransform.Get();
    if (!camera) return;
    engine::Quaternion rotation = camera->LocalRotation();
    // For a pure tilt x is the sine of half the angle: 40 degrees gives about 0.34 and passes, 60
    // degrees gives 0.5 and is cut to 0.45.
    const float clamped = std::clamp(rotation.x, -xCameraRotationLimit, xCameraRotationLimit);
    // Exact comparison works because clamp returns an in-range value unchanged; the transform is
    // then not written.
    if (clamped == rotation.x) return;
    rotation.x = clamped;
    camera->SetLocalRotation(rotation);
}

}  // namespace game
