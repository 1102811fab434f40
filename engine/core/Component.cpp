/*
 * Registers a handle for each component when it is constructed and withdraws it when it is
 * destroyed, and passes changes of its enabled flag to ComponentLifecycle and its sequence calls
 * to SequenceScheduler.
 */
#include "engine/core/Component.h"

#include "engine/core/ComponentLifecycle.h"
#include "engine/core/Handles.h"

namespace engine {

Component::Component() : handleId(Handles::Register(this)) {}

Component::~Component() { Handles::Unregister(handleId); }

// Reached only when a kind does not override the moment: the first call clears the phase's bit and
// the next tidying drops the component from that phase. An override that calls this base version
// would drop itself too.
void Component::OnFrame() { ComponentLifecycle::HasNoWorkIn(*this, FRAME); }
void Component::OnAfterFrame() { ComponentLifecycle::HasNoWorkIn(*this, AFTER_FRAME); }
void Component::OnPhysicsStep() { ComponentLifecycle::HasNoWorkIn(*this, PHYSICS_STEP); }

Transform& Component::GetTransform() const { return owner->GetTransform(); }

void Component::SetEnabled(bool value) {
    if (enabled == value) return;
    // Stored before the notice, because EnabledChanged reads the flag to choose between starting
    // and stopping.
    enabled = value;
    SceneObject::HierarchyChanged();
    ComponentLifecycle::EnabledChanged(*this);
}

SequenceHandle Component::StartSequence(Sequence sequence) { return StartSequence(std::string(), std::move(sequence)); }

SequenceHandle Component::StartSequence(std::string name, Sequence sequence) {
    // Sequences belong to a working component: none start on a disabled, inactive or
    // destroyed one (its sequences would be ended at once anyway).
    if (!enabled || IsDestroyed() || !owner || !owner->ActiveInHierarchy()) return {};
    return SequenceScheduler::Start(this, std::move(name), std::move(sequence));
}

void Component::StopSequence(SequenceHandle handle) { SequenceScheduler::Stop(handle); }
void Component::StopSequence(std::string_view name) { SequenceScheduler::Stop(this, name); }
void Component::StopAllSequences() { SequenceScheduler::StopAll(this); }
bool Component::IsSequenceRunning(std::string_view name) const { return SequenceScheduler::IsRunning(this, name); }

}  // namespace engine
