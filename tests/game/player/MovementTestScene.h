#pragma once

#include "engine/core/SceneManager.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Rigidbody.h"
#include "game/player/GlobalSettings.h"
#include "game/player/MovementInput.h"
#include "game/player/PlayerMovement.h"

namespace test {

// An input source whose values the test sets directly, so thresholds can be hit exactly; the
// mover reads it through the same interface as the keyboard and touch sources.
class FixedInput : public game::MovementInput {
public:
    bool Supported = true;
    engine::Vector3 Direction;
    float Turn = 0.0f;
    float Look = 0.0f;
    int Calls = 0;

    bool IsSupported() const override { return Supported; }
    void GetInput() override {
        ++Calls;
        MovementDirection = Direction;
        HorizontalRotation = Turn;
        CameraVerticalRotation = Look;
    }
};

// The player's body as the template builds it: a kinematic capsule (nothing to bump into), the
// input source first, the mover, and a camera child at eye height. Made inactive, so a test can
// add to it and set fields before the components are created; Activate() creates them.
struct MovementBody {
    engine::SceneObject* body = nullptr;
    engine::SceneObject* camera = nullptr;
    FixedInput* input = nullptr;
    game::PlayerMovement* movement = nullptr;
    engine::Rigidbody* rigidbody = nullptr;

    static MovementBody Make(float sensivity = 1.0f) {
        engine::SceneObject& settingsObject = engine::SceneManager::CreateObject("Settings");
        settingsObject.AddComponent<game::GlobalSettings>().CameraRotationSensivity = sensivity;

        MovementBody made;
        made.body = &engine::SceneManager::CreateObject("Player");
        made.body->SetActive(false);
        made.camera = &engine::SceneManager::CreateObject("Main Camera", &made.body->GetTransform());
        made.camera->GetTransform().SetLocalPosition({0.0f, 1.7f, 0.0f});
        made.body->AddComponent<engine::CapsuleCollider>();
        made.rigidbody = &made.body->AddComponent<engine::Rigidbody>();
        made.rigidbody->SetIsKinematic(true);
        made.rigidbody->SetUseGravity(false);
        made.input = &made.body->AddComponent<FixedInput>();
        made.movement = &made.body->AddComponent<game::PlayerMovement>();
        made.movement->cameraTransform = &made.camera->GetTransform();
        return made;
    }

    MovementBody& Activate() {
        body->SetActive(true);
        return *this;
    }
};

}  // namespace test
