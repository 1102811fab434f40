#include "engine/core/ComponentLifecycle.h"

#include <algorithm>
#include <cassert>

#include "engine/core/Component.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Sequence.h"

namespace engine {

namespace {

struct LifecycleState {
    std::vector<Component*> created;
    std::uint64_t createdCount = 0;
    int suspendDepth = 0;
    bool needsRemoval = false;
};

LifecycleState& State() {
    static LifecycleState state;
    return state;
}

bool Working(const Component& component) { return component.IsActiveAndEnabled() && !component.IsDestroyed(); }

}  // namespace

void ComponentLifecycle::MarkCreated(Component& component) {
    component.created = true;
    component.creationNumber = ++State().createdCount;
    State().created.push_back(&component);
    component.OnCreated();
}

void ComponentLifecycle::GoLive(Component& component) {
    component.live = true;
    component.OnLiveChanged(true);
    component.OnEnabled();
}

void ComponentLifecycle::StopLive(Component& component) {
    component.live = false;
    component.OnLiveChanged(false);
    component.OnDisabled();
}

namespace {

}  // namespace

void ComponentLifecycle::Suspend() { ++State().suspendDepth; }

void ComponentLifecycle::Resume() {
    assert(State().suspendDepth > 0);
    --State().suspendDepth;
}

bool ComponentLifecycle::Suspended() { return State().suspendDepth > 0; }

const std::vector<Component*>& ComponentLifecycle::Created() { return State().created; }

void ComponentLifecycle::ComponentAttached(Component& component) {
    if (Suspended() || !component.owner->ActiveInHierarchy()) return;
    MarkCreated(component);
    if (component.enabled && !component.live && !component.destroyPending && component.owner->ActiveInHierarchy()) {
        GoLive(component);
    }
}

void ComponentLifecycle::ActivateObject(SceneObject& object) {
    // Index loop: a moment may add components to this object, which are then handled at once.
    for (std::size_t i = 0; i < object.components.size(); ++i) {
        Component& component = *object.components[i];
        if (component.destroyPending) continue;
        if (!component.created) MarkCreated(component);
        if (component.enabled && !component.live && !component.destroyPending && object.ActiveInHierarchy()) {
            GoLive(component);
        }
    }
}

void ComponentLifecycle::DeactivateObject(SceneObject& object) {
    for (std::size_t i = 0; i < object.components.size(); ++i) {
        Component& component = *object.components[i];
        if (!component.live) continue;
        StopLive(component);
        SequenceScheduler::StopAll(&component);
    }
}

void ComponentLifecycle::PropagateActivation(SceneObject& object, bool active) {
    if (Suspended()) return;
    // A moment on the way may have switched this object back; then its subtree stays as it is.
    if (object.ActiveInHierarchy() != active) return;
    if (active) {
        ActivateObject(object);
    } else {
        DeactivateObject(object);
    }
    const std::vector<Transform*> children = object.transform.Children();
    for (Transform* child : children) {
        if (child->Object().activeSelf) PropagateActivation(child->Object(), active);
    }
}

void ComponentLifecycle::EnabledChanged(Component& component) {
    if (!component.created || Suspended()) return;
    if (component.enabled && !component.live && !component.destroyPending && component.owner->ActiveInHierarchy()) {
        GoLive(component);
    } else if (!component.enabled && component.live) {
        StopLive(component);
        SequenceScheduler::StopAll(&component);
    }
}

void ComponentLifecycle::RunPhysicsStep() {
    auto& created = State().created;
    const std::size_t count = created.size();
    for (std::size_t i = 0; i < count; ++i) {
        Component& component = *created[i];
        if (Working(component) && component.hadFirstFrame) component.OnPhysicsStep();
    }
}

void ComponentLifecycle::RunFirstFrames() {
    auto& created = State().created;
    const std::size_t count = created.size();
    for (std::size_t i = 0; i < count; ++i) {
        Component& component = *created[i];
        if (!Working(component) || component.hadFirstFrame) continue;
        component.hadFirstFrame = true;
        component.OnFirstFrame();
    }
}

void ComponentLifecycle::RunFrame() {
    auto& created = State().created;
    const std::size_t count = created.size();
    for (std::size_t i = 0; i < count; ++i) {
        Component& component = *created[i];
        if (Working(component) && component.hadFirstFrame) component.OnFrame();
    }
}

void ComponentLifecycle::RunAfterFrame() {
    auto& created = State().created;
    const std::size_t count = created.size();
    for (std::size_t i = 0; i < count; ++i) {
        Component& component = *created[i];
        if (Working(component) && component.hadFirstFrame) component.OnAfterFrame();
    }
}

void ComponentLifecycle::MarkDestroyPending(Component& component) { component.destroyPending = true; }

void ComponentLifecycle::CloseComponent(Component& component) {
    if (component.destroyed) return;
    component.destroyPending = true;
    if (component.live) StopLive(component);
    SequenceScheduler::StopAll(&component);
    if (component.created) component.OnDestroyed();
    component.destroyed = true;
    SequenceScheduler::StopAll(&component);
    State().needsRemoval = true;
}

void ComponentLifecycle::RemoveDestroyed() {
    LifecycleState& state = State();
    if (!state.needsRemoval) return;
    state.needsRemoval = false;
    auto& created = state.created;
    created.erase(std::remove_if(created.begin(), created.end(), [](Component* c) { return c->destroyed; }),
                  created.end());
}

void ComponentLifecycle::SendTriggerEntered(SceneObject& target, Collider& other) {
    for (std::size_t i = 0; i < target.components.size(); ++i) {
        Component& component = *target.components[i];
        if (Working(component)) component.OnTriggerEntered(other);
    }
}

void ComponentLifecycle::SendTriggerLeft(SceneObject& target, Collider& other) {
    for (std::size_t i = 0; i < target.components.size(); ++i) {
        Component& component = *target.components[i];
        if (Working(component)) component.OnTriggerLeft(other);
    }
}

void ComponentLifecycle::Clear() {
    State().created.clear();
    State().suspendDepth = 0;
    State().needsRemoval = false;
}

}  // namespace engine
