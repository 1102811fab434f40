#pragma once

#include <cstddef>
#include <unordered_map>
#include <vector>

#include "engine/core/EngineSystem.h"
#include "engine/physics/PhysicsWorld.h"

namespace engine {

class Collider;
class Rigidbody;
class Transform;

// The physics module in the frame loop: each physics step it brings colliders up to their
// transforms, moves the bodies, then delivers trigger entries and exits.
class PhysicsSystem : public EngineSystem {
public:
    // The one instance.
    static PhysicsSystem& Instance();

    PhysicsWorld& World() { return world; }
    void SyncTransforms();

    void OnPhysicsSolve(float step) override;
    void OnReset() override;

private:
    friend class Collider;
    friend class Rigidbody;

    PhysicsSystem() = default;
    void AddCollider(Collider& collider);
    void RemoveCollider(Collider& collider);
    void AddBody(Rigidbody& body);
    void RemoveBody(Rigidbody& body);
    void DeliverContacts();

    PhysicsWorld world;
    std::vector<Collider*> colliders;
    // Each collider under its transform, whose moves the transform reports (see WatchMoves).
    std::unordered_multimap<const Transform*, Collider*> collidersOn;
    std::vector<Transform*> moved;  // kept to spare each sync an allocation
    std::vector<Collider*> toSync;
    std::vector<Rigidbody*> bodies;
    std::vector<PhysicsContact> entered;
    std::vector<PhysicsContact> left;
    int addedSinceOptimize = 0;
};

}  // namespace engine
