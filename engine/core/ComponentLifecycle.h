#pragma once

#include <cstdint>
#include <vector>

namespace engine {

class Collider;
class Component;
class SceneObject;

// Engine-internal: calls the moments of components and keeps the list of created components
// in creation order, which the frame loop walks.
class ComponentLifecycle {
public:
    // Creates and enables the components of an object that has just become active.
    static void ActivateObject(SceneObject& object);
    // Disables the live components of an object that has just become inactive.
    static void DeactivateObject(SceneObject& object);
    // Applies a change of active-in-hierarchy to an object and its descendants that follow it.
    static void PropagateActivation(SceneObject& object, bool active);
    static void ComponentAttached(Component& component);
    static void EnabledChanged(Component& component);

    // Frame phases over every created, live component.
    static void RunPhysicsStep();
    static void RunFirstFrames();
    static void RunFrame();
    static void RunAfterFrame();

    // The closing moments of one component (disable if live, then destroy).
    static void CloseComponent(Component& component);
    static void MarkDestroyPending(Component& component);
    static void RemoveDestroyed();

    // Trigger moments for every live component on `target`.
    static void SendTriggerEntered(SceneObject& target, Collider& other);
    static void SendTriggerLeft(SceneObject& target, Collider& other);

    // While suspended, attaching components and activating objects run no moments (objects are
    // being built from a template and are activated together afterwards).
    static void Suspend();
    static void Resume();
    static bool Suspended();

    static void Clear();
    static const std::vector<Component*>& Created();
    // Bumped whenever components leave Created() (between bumps it only grows at its end), so
    // a view of it can be brought up to date by looking at the new end alone.
    static std::uint64_t CreatedRemovals();

    struct PhaseList;
    // A component's default moment of that phase ran: it has no work there, so the phase
    // stops calling it.
    static void HasNoWorkIn(Component& component, std::uint8_t phase);

private:
    // The three places the created and live flags change, so every list that follows them
    // hears of each change.
    static void MarkCreated(Component& component);
    static void GoLive(Component& component);
    static void StopLive(Component& component);
};

}  // namespace engine
