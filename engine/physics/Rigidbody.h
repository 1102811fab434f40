#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "engine/core/Component.h"
#include "engine/math/Vector3.h"
#include "engine/physics/PhysicsWorld.h"

namespace engine {

class Collider;

// The player's body. Game code places it each physics step (SetPosition / MovePosition); at the
// solve the engine sweeps its shape from where it was to there, so it slides along walls and
// closed doors, climbs steps, keeps to the floor and falls under gravity. Its rotation is the
// object's own: physics never turns it. The shape is the first solid box, sphere or capsule
// collider on the same object. Moving the object's transform directly teleports the body.
class Rigidbody : public Component {
public:
    // Where the body is, or where it was last placed in this step.
    Vector3 Position() const;
    void SetPosition(Vector3 position);
    void MovePosition(Vector3 position) { SetPosition(position); }

    // A kinematic body goes where it is placed without meeting anything.
    bool IsKinematic() const { return isKinematic; }
    void SetIsKinematic(bool value) { isKinematic = value; }
    bool UseGravity() const { return settings.UseGravity; }
    void SetUseGravity(bool value);
    // Highest step it walks up, metres.
    float StepHeight() const { return settings.StepHeight; }
    void SetStepHeight(float metres);
    // Steepest slope it walks up, degrees.
    float MaxSlope() const { return settings.MaxSlopeDegrees; }
    void SetMaxSlope(float degrees);

    bool IsGrounded() const;
    // The collider that is this body's shape, or null.
    Collider* BodyCollider() const;

protected:
    void OnEnabled() override;
    void OnDisabled() override;
    void OnDestroyed() override;

private:
    friend class Collider;
    friend class PhysicsSystem;

    void Solve(PhysicsWorld& world, float step);
    void RejoinColliders();

    std::optional<Vector3> placed;
    bool isKinematic = false;
    PhysicsBodySettings settings;
    // The colliders on the object that could be the body's shape (no mesh), found again only
    // when the object's components change: the body asks every physics step.
    mutable std::vector<Collider*> shapeCandidates;
    mutable std::uint64_t candidatesVersion = ~std::uint64_t{0};
};

}  // namespace engine
