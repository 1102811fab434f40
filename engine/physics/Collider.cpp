/*
 * Keeps a collider's entry in the physics world in step with its component state. Enabling leads
 * to Join, which builds the shape and registers it; disabling or destroying leads to Leave. A
 * valid id is the mark of being in the world, so both can be called repeatedly. Changes made while
 * outside are only stored, and the next Join reads them.
 */
#include "engine/physics/Collider.h"

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/physics/Rigidbody.h"

namespace engine {

namespace {

constexpr float DEFAULT_FRICTION = 0.6f;

}  // namespace

// The world is told of the trigger flag only when the collider is added, so a change means leaving
// and joining again.
void Collider::SetIsTrigger(bool value) {
    if (isTrigger == value) return;
    isTrigger = value;
    // A volume is never a body's shape, so the object's body may change hands.
    if (Rigidbody* body = Object().GetComponent<Rigidbody>()) {
        body->RejoinColliders();
    } else {
        Rejoin();
    }
}

// Without a material the collider gets friction 0.6 and bounciness 0. Outside the world the
// pointer is just kept for Join.
void Collider::SetSharedMaterial(std::shared_ptr<PhysicsMaterial> material) {
    sharedMaterial = std::move(material);
    if (!InWorld()) return;
    PhysicsSystem::Instance().World().SetMaterial(id,
                                                  sharedMaterial ? sharedMaterial->DynamicFriction : DEFAULT_FRICTION,
                                                  sharedMaterial ? sharedMaterial->Bounciness : 0.0f);
}

// Answers from the role fixed at the last Join, so it is null while the collider is out of the
// world.
Rigidbody* Collider::AttachedRigidbody() const { return isBody ? Object().GetComponent<Rigidbody>() : nullptr; }

void Collider::ShapeChanged() {
    if (!IsActiveAndEnabled()) return;
    if (!InWorld()) {
        Join();
        return;
    }
    PhysicsShape shape;
    // With nothing left to build the collider leaves; a later ShapeChanged that can build brings
    // it back through Join.
    if (!BuildShape(shape)) {
        Leave();
        return;
    }
    std::string error;
    if (!PhysicsSystem::Instance().World().SetShape(id, shape, &error)) {
        Log::Error("Collider on \"" + Object().Name() + "\" keeps its old shape: " + error);
    }
}

void Collider::OnEnabled() { Join(); }

void Collider::OnDisabled() { Leave(); }

void Collider::OnDestroyed() { Leave(); }

void Collider::Join() {
    if (InWorld()) return;
    PhysicsShape shape;
    if (!BuildShape(shape)) return;
    Transform& transform = GetTransform();
    PhysicsObjectDesc desc;
    desc.Shape = shape;
    desc.Position = transform.Position();
    desc.Rotation = transform.Rotation();
    desc.Scale = transform.LossyScale();
    desc.Layer = Object().Layer();
    desc.IsTrigger = isTrigger;
    desc.IsBody = CanBeBody();
    desc.Friction = sharedMaterial ? sharedMaterial->DynamicFriction : DEFAULT_FRICTION;
    desc.Bounciness = sharedMaterial ? sharedMaterial->Bounciness : 0.0f;
    desc.Owner = this;
    std::string error;
    PhysicsSystem& system = PhysicsSystem::Instance();
    id = system.World().Add(desc, &error);
    if (!id.Valid()) {
        Log::Error("Collider on \"" + Object().Name() + "\": " + error + "; it takes no part in physics");
        return;
    }
    isBody = desc.IsBody;
    // However the body's shape came to join (added after the body, switched back on), it moves
    // as the body is set up to, not with the world's defaults.
    if (isBody) system.World().SetBodySettings(id, Object().GetComponent<Rigidbody>()->settings);
    // Add already received this pose and layer, so noting them spares the next SyncPose a needless
    // update.
    seenVersion = transform.Version();
    seenLayer = desc.Layer;
    // Listed only once the id is valid, because SyncPose uses the id unchecked.
    system.AddCollider(*this);
}

void Collider::Leave() {
    if (!InWorld()) return;
    PhysicsSystem& system = PhysicsSystem::Instance();
    system.RemoveCollider(*this);
    system.World().Remove(id);
    // Clearing the id turns a second Leave, such as destruction after disabling, into a no-op.
    id = {};
    isBody = false;
}

void Collider::Rejoin() {
    Leave();
    if (IsActiveAndEnabled()) Join();
}

void Collider::SyncPose(PhysicsWorld& world) {
    const Transform& transform = GetTransform();
    if (transform.Version() != seenVersion) {
        world.SetPose(id, transform.Position(), transform.Rotation(), transform.LossyScale());
        seenVersion = transform.Version();
    }
    if (Object().Layer() != seenLayer) {
        world.SetLayer(id, Object().Layer());
        seenLayer = Object().Layer();
    }
}

// Of several colliders on one object, only the one its enabled Rigidbody names as BodyCollider
// qualifies.
bool Collider::CanBeBody() const {
    const Rigidbody* body = Object().GetComponent<Rigidbody>();
    return body && body->IsActiveAndEnabled() && body->BodyCollider() == this;
}

}  // namespace engine
