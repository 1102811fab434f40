#pragma once

#include "engine/core/Ref.h"
#include "engine/core/Transform.h"
#include "engine/physics/Rigidbody.h"
#include "game/player/MovementInput.h"

namespace game {

class Player;

// Walks the player's body and turns it, and tilts the camera within a limit, from the first
// supported input source on the body. Stops while player input is disabled and after death.
class PlayerMovement : public engine::Component {
public:
    // The camera that tilts up and down.
    engine::Ref<engine::Transform> cameraTransform;
    // Metres per second; set when created from the "super-speed" preference.
    float MovementSpeed = NORMAL_SPEED;
    // Read by the head bob.
    bool IsMoving = false;
    // The summed size of the movement input, in [0, 1].
    float InputMovementValue = 0.0f;

    // Handler of DisablePlayerInput and of the player's death.
    void DisableMovement();
    // Handler of EnablePlayerInput.
    void EnableMovement();

    // The source picked when created; null when none on the body reports support.
    MovementInput* CurrentInput() const { return input; }
    // The body's own transform, found when created.
    engine::Transform* Transform = nullptr;

    static constexpr float NORMAL_SPEED = 1.9f;
    static constexpr float SUPER_SPEED = 3.5f;
    // Degrees per second per unit of input at sensitivity 1.
    static constexpr float constantCameraRotationCoefficient = 70.0f;
    // Limit on the x component of the camera's local rotation quaternion (about 53.5 degrees).
    static constexpr float xCameraRotationLimit = 0.45f;
    // The camera tilts at this share of the body's turn rate for the same input.
    static constexpr float VERTICAL_RATE_SHARE = 0.6f;
    // Summed input up to this (inclusive) counts as standing still.
    static constexpr float MOVE_THRESHOLD = 0.1f;
    // Rotation input up to this magnitude (inclusive) is ignored.
    static constexpr float ROTATION_THRESHOLD = 0.5f;

protected:
    void OnCreated() override;
    void OnFirstFrame() override;
    void OnPhysicsStep() override;
    void OnAfterFrame() override;
    void OnDestroyed() override;

private:
    float Sensivity();

    MovementInput* input = nullptr;
    // Its death stops the mover for good (nothing enables it again but EnablePlayerInput).
    engine::Ref<Player> player;
    engine::Ref<engine::Rigidbody> body;
    bool reportedNoSettings = false;
};

}  // namespace game
