/*
 * Turns a requested position into a swept move, one physics step at a time. SetPosition only
 * stores the request; Solve uses it up, passes it to PhysicsWorld::MoveBody for the collider that
 * BodyCollider picks, and writes the position reached back to the transform. The movement settings
 * live here and are copied to the world when one changes while that collider is registered as a
 * body.
 */
#include "engine/physics/Rigidbody.h"

#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/PhysicsSystem.h"

namespace engine {

Vector3 Rigidbody::Position() const { return placed ? *placed : GetTransform().Position(); }

// Nothing moves until Solve: the last valid call before it wins, and a rejected one leaves an
// earlier placement standing.
void Rigidbody::SetPosition(Vector3 position) {
    if (!std::isfinite(position.x) || !std::isfinite(position.y) || !std::isfinite(position.z)) {
        Log::Error("Rigidbody on \"" + Object().Name() +
                   "\": placed at a position that is not a finite number; ignored");
        return;
    }
    placed = position;
}

// Sends the whole settings struct, so the step and slope setters call it with the current gravity
// flag to push their own change.
void Rigidbody::SetUseGravity(bool value) {
    settings.UseGravity = value;
    if (Collider* collider = BodyCollider(); collider && collider->isBody) {
        PhysicsSystem::Instance().World().SetBodySettings(collider->id, settings);
    }
}

void Rigidbody::SetStepHeight(float metres) {
    // -0.2 becomes 0; NaN or infinity keeps the old height.
    settings.StepHeight = std::isfinite(metres) ? std::fmax(metres, 0.0f) : settings.StepHeight;
    SetUseGravity(settings.UseGravity);
}

void Rigidbody::SetMaxSlope(float degrees) {
    settings.MaxSlopeDegrees =
        std::isfinite(degrees) ? std::fmin(std::fmax(degrees, 0.0f), 90.0f) : settings.MaxSlopeDegrees;
    SetUseGravity(settings.UseGravity);
}

bool Rigidbody::IsGrounded() const {
    const Collider* collider = BodyCollider();
    return collider && collider->isBody && PhysicsSystem::Instance().World().IsGrounded(collider->id);
}

Collider* Rigidbody::BodyCollider() const {
    // Only the list of candidates is cached. Enabled, trigger and destroyed states are tested on
    // each call, so switching one collider off moves the choice to the next in the list.
    if (candidatesVersion != Object().ComponentsVersion()) {
        shapeCandidates.clear();
        for (Collider* collider : Object().GetComponents<Collider>()) {
            if (!dynamic_cast<MeshCollider*>(collider)) shapeCandidates.push_back(collider);
        }
        candidatesVersion = Object().ComponentsVersion();
    }
    for (Collider* collider : shapeCandidates) {
        if (!collider->IsDestroyed() && collider->Enabled() && !collider->IsTrigger()) return collider;
    }
    return nullptr;
}

void Rigidbody::OnEnabled() {
    PhysicsSystem::Instance().AddBody(*this);
    RejoinColliders();
}

void Rigidbody::OnDisabled() {
    PhysicsSystem::Instance().RemoveBody(*this);
    // Drops a pending placement, so enabling the body later does not jump to it.
    placed.reset();
    RejoinColliders();
}

void Rigidbody::OnDestroyed() { PhysicsSystem::Instance().RemoveBody(*this); }

void Rigidbody::RejoinColliders() {
    for (Collider* collider : Object().GetComponents<Collider>()) collider->Rejoin();
}

void Rigidbody::Solve(PhysicsWorld& world, float step) {
    Transform& transform = GetTransform();
    Collider* collider = BodyCollider();
    const bool swept = !isKinematic && collider && collider->isBody;
    if (!swept) {
        // Nothing to sweep: it goes where it was placed, and its colliders follow at the sync.
        if (placed) transform.SetPosition(*placed);
        placed.reset();
        return;
    }
    // With nothing placed the target is the current position, and the body is still moved so that
    // gravity can act on it.
    const Vector3 target = placed.value_or(transform.Position());
    placed.reset();
    const Vector3 reached = world.MoveBody(collider->id, target, step);
    // A body that ended where it stood leaves its transform unwritten.
    if (!(reached == transform.Position())) transform.SetPosition(reached);
    // The world already has the body where it ended; this move is not a teleport.
    collider->seenVersion = transform.Version();
}

}  // namespace engine
