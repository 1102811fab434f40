/*
 * Moves components through created, live, stopped and destroyed, and runs the per-frame phases
 * over those that are live. Going live enters a component in sorted phase lists; stopping only
 * marks the lists untidy, and the next run of a phase tidies its list before walking it. Closing a
 * component sends its last moments, and RemoveDestroyed then takes its pointer out of every list,
 * which must happen before its memory is freed. Removals from the created list are also logged, so
 * that a reader can keep a copy in step. All of it shares one LifecycleState.
 */
#include "engine/core/ComponentLifecycle.h"

#include <algorithm>
#include <cassert>

#include "engine/core/Component.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Sequence.h"

namespace engine {

namespace {

// A component whose destruction was requested stays live until CloseComponent, so the live flag
// alone would still let it receive moments.
bool Working(const Component& component) { return component.IsActiveAndEnabled() && !component.IsDestroyed(); }

}  // namespace

// The live components that have work in one phase, in creation order. A component joins when
// it goes live (and, for the first-frame phase, has not had its first frame) and leaves at the
// next walk once it is no longer live, has had its first frame, or turned out to keep the
// phase's default (empty) moment. Destroyed components leave before they are freed.
struct ComponentLifecycle::PhaseList {
    // Sorted by creationNumber; both binary searches below depend on it.
    std::vector<Component*> items;
    // Lets a walk notice that a Join shifted the indices under it.
    std::uint64_t insertions = 0;
    // Set when an item may no longer belong. Erasing waits for Tidy, so a moment that stops
    // components does not move items under a running walk.
    bool untidy = false;

    void Join(Component& component, std::uint8_t bit) {
        // A component switched off and on again before the next Tidy is still listed, and the bit
        // keeps it from being entered twice.
        if (component.phasesListed & bit) return;
        component.phasesListed |= bit;
        // With 2, 5 and 9 listed, number 7 goes in before 9.
        const auto at =
            std::upper_bound(items.begin(), items.end(), component.creationNumber,
                             [](std::uint64_t number, const Component* c) { return number < c->creationNumber; });
        items.insert(at, &component);
        ++insertions;
    }

    template <class Stays>
    void Tidy(std::uint8_t bit, Stays&& stays) {
        if (!untidy) return;
        untidy = false;
        std::erase_if(items, [bit, &stays](Component* c) {
            if (stays(*c)) return false;
            // Clearing the bit lets the component join again when it next goes live.
            c->phasesListed &= static_cast<std::uint8_t>(~bit);
            return true;
        });
    }

    // Calls `run` for every item created before the walk began, in creation order, as a walk
    // over every created component would; a component switched on during the walk runs if its
    // turn has not passed, one created during the walk waits for the next.
    template <class Run>
    void Walk(std::uint64_t newestAtStart, Run&& run) {
        // The walk detects insertions only, so nothing may be erased from the list while it runs.
        std::uint64_t seen = insertions;
        std::uint64_t last = 0;
        for (std::size_t i = 0; i < items.size();) {
            Component& component = *items[i];
            // Creation numbers only rise along the list, so the first one that is too new ends the
            // walk.
            if (component.creationNumber > newestAtStart) break;
            last = component.creationNumber;
            run(component);
            if (insertions != seen) {
                seen = insertions;
                // Finds the place again by number. With 2, 5, 9 listed and 5 just run, a joining 3
                // gives 2, 3, 5, 9 and the walk goes on at 9, leaving 3 for the next walk; a
                // joining 7 would be run next.
                i = static_cast<std::size_t>(std::upper_bound(items.begin(), items.end(), last,
                                                              [](std::uint64_t number, const Component* c) {
                                                                  return number < c->creationNumber;
                                                              }) -
                                             items.begin());
            } else {
                ++i;
            }
        }
    }

    // At a reset, when every component is gone: nothing left to read.
    void Forget() {
        items.clear();
        untidy = false;
    }
};

namespace {

struct LifecycleState {
    std::vector<Component*> created;
    // Also the last creation number given out. Clear leaves it alone, so numbers are not reused
    // after a reset.
    std::uint64_t createdCount = 0;
    std::uint64_t generation = 0;
    std::vector<ComponentLifecycle::CreatedRemoval> removalLog;
    std::uint64_t logStart = 0;  // the number of the log's first entry
    ComponentLifecycle::PhaseList physicsStep, firstFrame, frame, afterFrame;
    int suspendDepth = 0;
    bool needsRemoval = false;
};

LifecycleState& State() {
    static LifecycleState state;
    return state;
}

}  // namespace

// The flag, number and list entry are set before OnCreated runs, so components created inside that
// moment get higher numbers and come later in the list.
void ComponentLifecycle::MarkCreated(Component& component) {
    component.created = true;
    component.creationNumber = ++State().createdCount;
    State().created.push_back(&component);
    component.OnCreated();
}

void ComponentLifecycle::GoLive(Component& component) {
    // Set, and the lists joined, before the moments run: if OnEnabled disables the component
    // again, StopLive sees it as live and the next Tidy drops it.
    component.live = true;
    SceneObject::HierarchyChanged();
    LifecycleState& state = State();
    if (component.phasesWanted & Component::PHYSICS_STEP) state.physicsStep.Join(component, Component::PHYSICS_STEP);
    if (!component.hadFirstFrame) state.firstFrame.Join(component, Component::FIRST_FRAME);
    if (component.phasesWanted & Component::FRAME) state.frame.Join(component, Component::FRAME);
    if (component.phasesWanted & Component::AFTER_FRAME) state.afterFrame.Join(component, Component::AFTER_FRAME);
    component.OnLiveChanged(true);
    component.OnEnabled();
}

void ComponentLifecycle::StopLive(Component& component) {
    component.live = false;
    SceneObject::HierarchyChanged();
    LifecycleState& state = State();
    // The lists keep the component for now; a walk already under way passes over it because
    // Working is false.
    state.physicsStep.untidy = state.firstFrame.untidy = state.frame.untidy = state.afterFrame.untidy = true;
    component.OnLiveChanged(false);
    component.OnDisabled();
}

void ComponentLifecycle::HasNoWorkIn(Component& component, std::uint8_t phase) {
    // Starting from 1 + 4 + 8 = 13, giving up FRAME (4) leaves 9, and later GoLive calls no longer
    // join the frame list.
    component.phasesWanted &= static_cast<std::uint8_t>(~phase);
    LifecycleState& state = State();
    if (phase == Component::PHYSICS_STEP) state.physicsStep.untidy = true;
    if (phase == Component::FRAME) state.frame.untidy = true;
    if (phase == Component::AFTER_FRAME) state.afterFrame.untidy = true;
}

// Calls may nest. While the depth is above zero, attaching, activation and enabling send no
// moments and queue nothing; a component attached meanwhile is created by a PropagateActivation
// after Resume.
void ComponentLifecycle::Suspend() { ++State().suspendDepth; }

void ComponentLifecycle::Resume() {
    assert(State().suspendDepth > 0);
    --State().suspendDepth;
}

bool ComponentLifecycle::Suspended() { return State().suspendDepth > 0; }

const std::vector<Component*>& ComponentLifecycle::Created() { return State().created; }

const std::vector<ComponentLifecycle::CreatedRemoval>& ComponentLifecycle::CreatedRemovalLog() {
    return State().removalLog;
}

std::uint64_t ComponentLifecycle::CreatedLogStart() { return State().logStart; }

std::uint64_t ComponentLifecycle::CreatedGeneration() { return State().generation; }

void ComponentLifecycle::ComponentAttached(Component& component) {
    if (Suspended() || !component.owner->ActiveInHierarchy()) return;
    MarkCreated(component);
    // Everything is checked again because OnCreated may have disabled or destroyed the component,
    // deactivated its object, or already made it live by toggling it.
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

// Leaves the enabled flag untouched, so ActivateObject can bring the same components back later.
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
    // Walks a copy, since moments may add or move children. A child switched off itself is skipped
    // with its subtree, which was inactive before and stays so.
    const std::vector<Transform*> children = object.transform.Children();
    for (Transform* child : children) {
        if (child->Object().activeSelf) PropagateActivation(child->Object(), active);
    }
}

void ComponentLifecycle::EnabledChanged(Component& component) {
    // A component not yet created needs nothing here: ActivateObject reads its enabled flag when
    // its turn comes.
    if (!component.created || Suspended()) return;
    if (component.enabled && !component.live && !component.destroyPending && component.owner->ActiveInHierarchy()) {
        GoLive(component);
    } else if (!component.enabled && component.live) {
        StopLive(component);
        SequenceScheduler::StopAll(&component);
    }
}

void ComponentLifecycle::RunPhysicsStep() {
    PhaseList& list = State().physicsStep;
    list.Tidy(Component::PHYSICS_STEP,
              [](const Component& c) { return c.live && (c.phasesWanted & Component::PHYSICS_STEP); });
    list.Walk(State().createdCount, [](Component& component) {
        // No physics step reaches a component before RunFirstFrames has given it its first frame.
        if (Working(component) && component.hadFirstFrame) component.OnPhysicsStep();
    });
}

void ComponentLifecycle::RunFirstFrames() {
    PhaseList& list = State().firstFrame;
    list.Tidy(Component::FIRST_FRAME, [](const Component& c) { return c.live && !c.hadFirstFrame; });
    list.Walk(State().createdCount, [&list](Component& component) {
        if (!Working(component) || component.hadFirstFrame) return;
        // Set before the call, so the moment is not sent twice; the entry itself stays until the
        // next Tidy.
        component.hadFirstFrame = true;
        list.untidy = true;
        component.OnFirstFrame();
    });
}

void ComponentLifecycle::RunFrame() {
    PhaseList& list = State().frame;
    list.Tidy(Component::FRAME, [](const Component& c) { return c.live && (c.phasesWanted & Component::FRAME); });
    list.Walk(State().createdCount, [](Component& component) {
        if (Working(component) && component.hadFirstFrame) component.OnFrame();
    });
}

void ComponentLifecycle::RunAfterFrame() {
    PhaseList& list = State().afterFrame;
    list.Tidy(Component::AFTER_FRAME,
              [](const Component& c) { return c.live && (c.phasesWanted & Component::AFTER_FRAME); });
    list.Walk(State().createdCount, [](Component& component) {
        if (Working(component) && component.hadFirstFrame) component.OnAfterFrame();
    });
}

void ComponentLifecycle::MarkDestroyPending(Component& component) {
    // Only stops further moments; OnDisabled and OnDestroyed follow in CloseComponent.
    component.destroyPending = true;
    SceneObject::HierarchyChanged();
}

// Runs once per component, in the order OnDisabled, end of sequences, OnDestroyed. One that was
// never created gets no OnDestroyed. Sequences are stopped a second time in case OnDestroyed left
// any behind.
void ComponentLifecycle::CloseComponent(Component& component) {
    if (component.destroyed) return;
    component.destroyPending = true;
    SceneObject::HierarchyChanged();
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
    const auto destroyed = [](Component* c) { return c->destroyed; };
    // A view that fell this far behind looks at the whole list again.
    constexpr std::size_t LONGEST_LOG = 4096;
    // Drops the older half: with 5000 entries, 2500 go and logStart rises by 2500, so the
    // remaining entries keep their numbers.
    if (state.removalLog.size() > LONGEST_LOG) {
        const std::size_t dropped = state.removalLog.size() / 2;
        state.removalLog.erase(state.removalLog.begin(),
                               state.removalLog.begin() + static_cast<std::ptrdiff_t>(dropped));
        state.logStart += dropped;
    }
    std::size_t kept = 0;
    for (Component* component : state.created) {
        if (destroyed(component)) {
            // The index is the place once earlier removals are applied. From A, B, C, D with B and
            // C destroyed, the log gets 1 for B and 1 for C; erasing index 1 twice from a copy
            // leaves A, D.
            state.removalLog.push_back({kept, component});
        } else {
            state.created[kept++] = component;
        }
    }
    state.created.resize(kept);
    for (PhaseList* list : {&state.physicsStep, &state.firstFrame, &state.frame, &state.afterFrame}) {
        // Erased whatever the untidy flag says, since these pointers are about to dangle. Must not
        // run inside a walk.
        std::erase_if(list->items, destroyed);
    }
}

void ComponentLifecycle::SendTriggerEntered(SceneObject& target, Collider& other) {
    for (std::size_t i = 0; i < target.components.size(); ++i) {
        Component& component = *target.components[i];
        // Tested for each component in turn, as an earlier one's handler may have disabled or
        // destroyed it.
        if (Working(component)) component.OnTriggerEntered(other);
    }
}

void ComponentLifecycle::SendTriggerLeft(SceneObject& target, Collider& other) {
    for (std::size_t i = 0; i < target.components.size(); ++i) {
        Component& component = *target.components[i];
        if (Working(component)) component.OnTriggerLeft(other);
    }
}

// Sends no moments and reads no component. The new generation tells readers that their copies are
// void, and logStart moves past the discarded entries (2500 with 300 logged becomes 2800), so
// entry numbers are not reused.
void ComponentLifecycle::Clear() {
    LifecycleState& state = State();
    state.physicsStep.Forget();
    state.firstFrame.Forget();
    state.frame.Forget();
    state.afterFrame.Forget();
    State().created.clear();
    ++State().generation;
    State().logStart += State().removalLog.size();
    State().removalLog.clear();
    State().suspendDepth = 0;
    State().needsRemoval = false;
}

}  // namespace engine
