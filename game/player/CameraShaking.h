#pragma once

#include <cstdint>
#include <memory>

#include "engine/audio/AudioClip.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"
#include "engine/math/Vector3.h"
#include "game/player/PlayerMovement.h"

namespace game {

// The head bob: while the body walks, the camera eases between a marker above and one below its
// rest position, and each arrival at the lower marker is a footstep (tiles on the morgue floor).
class CameraShaking : public engine::Component {
public:
    // The mover whose IsMoving and InputMovementValue drive the bob.
    engine::Ref<PlayerMovement> Movement;

    // Handler of the floor controller's EnterFloor: tiles on floor 0, concrete elsewhere.
    void OnEnterFloor(std::int32_t floor);
    void SetMorgueStepSound();
    void SetDefaultStepSound();

    // Half the bob's travel, metres.
    static constexpr float LIMIT_OFFSET = 0.07f;
    // Closer than this to a marker counts as there.
    static constexpr float ARRIVAL_DISTANCE = 0.05f;
    // Rate per second at which the resting camera closes the gap to its rest position.
    static constexpr float RETURN_RATE = 2.0f;
    // The bob rate per unit of movement input.
    static constexpr float SHAKING_RATE = 2.0f;

    static constexpr const char* DEFAULT_STEP_PATH = "Audio/Sounds/Footstep Sounds/footstep";
    static constexpr const char* MORGUE_STEP_PATH = "Audio/Sounds/Footstep Sounds/tile-step";

    const std::shared_ptr<engine::AudioClip>& StepClip() const { return step; }
    // True while heading for the upper marker.
    bool HeadingUp() const { return currentTargetLimit == upLimit; }

protected:
    void OnCreated() override;
    void OnAfterFrame() override;
    void OnDestroyed() override;

private:
    void PlayStep();

    engine::Transform* cachedTransform = nullptr;
    engine::Vector3 idlePosition;
    engine::Ref<engine::Transform> upLimit;
    engine::Ref<engine::Transform> downLimit;
    engine::Ref<engine::Transform> currentTargetLimit;
    float shakingSpeed = 0.0f;
    std::shared_ptr<engine::AudioClip> defaultStepAudioClip;
    std::shared_ptr<engine::AudioClip> morgueStepAudioClip;
    std::shared_ptr<engine::AudioClip> step;
};

}  // namespace game
