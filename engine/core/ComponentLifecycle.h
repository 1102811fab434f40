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
    // Between removals Created() only grows at its end. Each component that leaves it is
    // logged with the place it left (counted as if those before it in the same sweep had gone
    // already), so a view of the list can follow the removals without looking at every entry
    // again: entries numbered from CreatedLogStart(); the log loses its oldest entries when it
    // grows long, and is emptied, with CreatedGeneration() bumped, when the list is cleared.
    struct CreatedRemoval {
        std::size_t Index;
        const Component* Left;  // compare only: the component may be freed already
    };
    static const std::vector<CreatedRemoval>& CreatedRemovalLog();
    static std::uint64_t CreatedLogStart();
    static std::uint64_t CreatedGeneration();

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
