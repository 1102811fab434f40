/*
 * Bobs the camera between two markers, one above and one below its rest position, while the player
 * moves, and eases it back to rest otherwise. Each arrival at the lower marker plays a step sound,
 * whose clip follows the floor last announced by the EnterFloor event. OnCreated must run first,
 * as it sets the rest position, markers and clips that the per-frame code uses.
 */
#include "game/player/CameraShaking.h"

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/data/Resources.h"
#include "engine/math/MathUtil.h"
#include "game/player/PlayerAudioSystem.h"
#include "game/rendering/FloorRenderersController.h"

namespace game {

namespace {

engine::Transform& MakeMarker(const char* name, engine::Transform* parent, engine::Vector3 localPosition) {
    engine::SceneObject& marker = engine::SceneManager::CreateObject(name, parent);
    marker.GetTransform().SetLocalPosition(localPosition);
    return marker.GetTransform();
}

}  // namespace

void CameraShaking::OnCreated() {
    cachedTransform = &GetTransform();
    if (!Movement)
        engine::Log::Error("Null here: CameraShaking on '" + Object().Name() +
                           "' has no Movement; the camera stays at rest");
    // Taken before anything moves the camera; both markers and the return to rest are measured
    // from it.
    idlePosition = cachedTransform->LocalPosition();

    // Siblings of the camera, so they move with the body and die with the player's hierarchy.
    engine::Transform* parent = cachedTransform->Parent();
    upLimit = &MakeMarker("upLimit", parent, idlePosition + engine::Vector3{0.0f, LIMIT_OFFSET, 0.0f});
    downLimit = &MakeMarker("downLimit", parent, idlePosition - engine::Vector3{0.0f, LIMIT_OFFSET, 0.0f});
    // Starting downward makes the first step sound come at the end of the first dip.
    currentTargetLimit = downLimit;

    defaultStepAudioClip = engine::Resources::Load<engine::AudioClip>(DEFAULT_STEP_PATH);
    morgueStepAudioClip = engine::Resources::Load<engine::AudioClip>(MORGUE_STEP_PATH);
    step = defaultStepAudioClip;

    FloorRenderersController::EnterFloor.Subscribe(this, &CameraShaking::OnEnterFloor);
}

void CameraShaking::OnDestroyed() {
    // Must name the same object and method as the Subscribe in OnCreated, so that the event does
    // not call a destroyed component.
    FloorRenderersController::EnterFloor.Unsubscribe(this, &CameraShaking::OnEnterFloor);
}

void CameraShaking::OnEnterFloor(std::int32_t floor) {
    if (floor == 0) {
        SetMorgueStepSound();
    } else {
        SetDefaultStepSound();
    }
}

void CameraShaking::SetMorgueStepSound() { step = morgueStepAudioClip; }

void CameraShaking::SetDefaultStepSound() { step = defaultStepAudioClip; }

void CameraShaking::OnAfterFrame() {
    const float dt = engine::Time::DeltaTime();
    PlayerMovement* movement = Movement.Get();
    if (!movement || !movement->IsMoving) {
        // Clamping the fraction to 1 keeps a long frame from carrying the camera past its rest
        // position. The current target is left as it was, so walking again resumes toward the same
        // marker.
        cachedTransform->SetLocalPosition(
            engine::Vector3::Lerp(cachedTransform->LocalPosition(), idlePosition, engine::Clamp01(dt * RETURN_RATE)));
        return;
    }
    engine::Transform* target = currentTargetLimit.Get();
    if (!target) return;

    // The bob follows the input's size alone, so super speed does not quicken it.
    shakingSpeed = movement->InputMovementValue * SHAKING_RATE;
    const engine::Vector3 targetPosition = target->LocalPosition();
    const engine::Vector3 position =
        engine::Vector3::Lerp(cachedTransform->LocalPosition(), targetPosition, engine::Clamp01(shakingSpeed * dt));
    cachedTransform->SetLocalPosition(position);

    // Each frame covers only a fraction of the distance left, so the camera nears the marker
    // without landing exactly on it; being close enough counts as arrival.
    if (engine::Vector3::Distance(position, targetPosition) >= ARRIVAL_DISTANCE) return;
    if (target == upLimit.Get()) {
        currentTargetLimit = downLimit;
    } else {
        PlayStep();
        currentTargetLimit = upLimit;
    }
}

void CameraShaking::PlayStep() {
    // Drawn in this order whether or not anything can play them, so a seeded run stays the same.
    const float volume = engine::Random::Range(0.07f, 0.1f);
    const float pitch = engine::Random::Range(0.9f, 1.1f);
    if (PlayerAudioSystem* audio = PlayerAudioSystem::Instance()) audio->PlayOneShot(step, volume, pitch);
}

}  // namespace game
