#include "engine/physics/PhysicsSystem.h"

#include <algorithm>
#include <utility>

#include "engine/core/ComponentLifecycle.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"

namespace engine {

namespace {

// Past this many new colliders (a level load) the broadphase tree is rebalanced.
constexpr int OPTIMIZE_AFTER_ADDS = 32;

}  // namespace

PhysicsSystem& PhysicsSystem::Instance() {
    // Never destroyed: colliders of static scenes may still leave the world at program exit.
    static auto* instance = new PhysicsSystem();
    return *instance;
}

void PhysicsSystem::SyncTransforms() {
    // Only what moved, or changed layer, since the last sync, in the order of the collider list
    // (so the world sees its updates in the same order as a walk of every collider would).
    Transform::TakeMoved(MoveWatcher::Physics, moved);
    toSync.clear();
    for (const Transform* transform : moved) {
        const auto [first, last] = collidersOn.equal_range(transform);
        for (auto it = first; it != last; ++it) toSync.push_back(it->second);
    }
    std::sort(toSync.begin(), toSync.end(),
              [](const Collider* a, const Collider* b) { return a->systemIndex < b->systemIndex; });
    for (Collider* collider : toSync) collider->SyncPose(world);
}

void PhysicsSystem::OnPhysicsSolve(float step) {
    if (addedSinceOptimize > OPTIMIZE_AFTER_ADDS) {
        world.Optimize();
        addedSinceOptimize = 0;
    }
    // Transforms moved since the last step (doors, teleports), then the bodies' sweeps, then
    // whatever rides on a body.
    SyncTransforms();
    for (Rigidbody* body : bodies) body->Solve(world, step);
    SyncTransforms();
    DeliverContacts();
}

void PhysicsSystem::OnReset() {
    world.Clear();
    colliders.clear();
    collidersOn.clear();
    bodies.clear();
    entered.clear();
    left.clear();
    addedSinceOptimize = 0;
}

void PhysicsSystem::AddCollider(Collider& collider) {
    collider.systemIndex = colliders.size();
    colliders.push_back(&collider);
    collider.GetTransform().WatchMoves(MoveWatcher::Physics, true);
    collidersOn.emplace(&collider.GetTransform(), &collider);
    ++addedSinceOptimize;
}

void PhysicsSystem::RemoveCollider(Collider& collider) {
    const std::size_t index = collider.systemIndex;
    if (index >= colliders.size() || colliders[index] != &collider) return;
    collider.GetTransform().WatchMoves(MoveWatcher::Physics, false);
    const auto [first, last] = collidersOn.equal_range(&collider.GetTransform());
    for (auto it = first; it != last; ++it) {
        if (it->second == &collider) {
            collidersOn.erase(it);
            break;
        }
    }
    colliders[index] = colliders.back();
    colliders[index]->systemIndex = index;
    colliders.pop_back();
}

void PhysicsSystem::AddBody(Rigidbody& body) {
    if (std::find(bodies.begin(), bodies.end(), &body) == bodies.end()) bodies.push_back(&body);
}

void PhysicsSystem::RemoveBody(Rigidbody& body) { std::erase(bodies, &body); }

// A collider that is disabled, deactivated or destroyed while in a volume ends that contact
// silently: neither side gets OnTriggerLeft (the side that went away may be half torn down),
// and if it comes back while still inside, both sides get a fresh OnTriggerEntered.
void PhysicsSystem::DeliverContacts() {
    world.UpdateContacts(entered, left);
    if (entered.empty() && left.empty()) return;
    // Read the owners before any handler runs: handlers may switch colliders off.
    auto owners = [this](const std::vector<PhysicsContact>& contacts) {
        std::vector<std::pair<Collider*, Collider*>> pairs;
        pairs.reserve(contacts.size());
        for (const PhysicsContact& contact : contacts) {
            pairs.emplace_back(static_cast<Collider*>(world.Owner(contact.First)),
                               static_cast<Collider*>(world.Owner(contact.Second)));
        }
        return pairs;
    };
    const auto begun = owners(entered);
    const auto ended = owners(left);
    // Each side hears of it unless its own collider has left play in the meantime.
    for (const auto& [first, second] : begun) {
        if (first->InWorld()) ComponentLifecycle::SendTriggerEntered(first->Object(), *second);
        if (second->InWorld()) ComponentLifecycle::SendTriggerEntered(second->Object(), *first);
    }
    for (const auto& [first, second] : ended) {
        if (first->InWorld()) ComponentLifecycle::SendTriggerLeft(first->Object(), *second);
        if (second->InWorld()) ComponentLifecycle::SendTriggerLeft(second->Object(), *first);
    }
}

}  // namespace engine
