#pragma once

#include <cstdint>
#include <memory>

#include "engine/core/Component.h"
#include "engine/physics/PhysicsMaterial.h"
#include "engine/physics/PhysicsShape.h"
#include "engine/physics/PhysicsWorld.h"

namespace engine {

class PhysicsSystem;
class Rigidbody;

// The base of every collider: a solid shape or, as a trigger, a volume that reports the bodies
// entering and leaving it. It follows its object's transform and scale, and takes part in
// physics while it is enabled on an active object. Its object's layer decides which ray masks
// see it.
class Collider : public Component {
public:
    bool IsTrigger() const { return isTrigger; }
    void SetIsTrigger(bool value);

    const std::shared_ptr<PhysicsMaterial>& SharedMaterial() const { return sharedMaterial; }
    void SetSharedMaterial(std::shared_ptr<PhysicsMaterial> material);

    // The rigid body this collider moves with, when it is the body's shape.
    Rigidbody* AttachedRigidbody() const;
    // True while the collider is in the physics world.
    bool InWorld() const { return id.Valid(); }

protected:
    // The shape in the object's local space; false when there is nothing to build yet (a mesh
    // collider before its mesh is set).
    virtual bool BuildShape(PhysicsShape& shape) const = 0;
    // A derived collider calls this when its dimensions change.
    void ShapeChanged();

    void OnEnabled() override;
    void OnDisabled() override;
    void OnDestroyed() override;

private:
    friend class PhysicsSystem;
    friend class Rigidbody;

    void Join();
    void Leave();
    void Rejoin();
    // Follows the transform and layer when they changed since the last look.
    void SyncPose(PhysicsWorld& world);
    bool CanBeBody() const;

    bool isTrigger = false;
    std::shared_ptr<PhysicsMaterial> sharedMaterial;
    PhysicsObjectId id;
    bool isBody = false;
    std::uint64_t seenVersion = 0;
    int seenLayer = 0;
    std::size_t systemIndex = 0;
};

}  // namespace engine
