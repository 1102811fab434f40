#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "engine/core/Sequence.h"

namespace engine {

class Collider;
class SceneObject;
template <class T>
class ParticipantList;
class Transform;

// A piece of behaviour attached to a scene object. The engine calls its moments:
//   OnCreated      once, when its object is first active in a loaded scene
//   OnEnabled      each time it becomes enabled on an active object (after OnCreated)
//   OnFirstFrame   once, before its first OnFrame
//   OnFrame        every frame; OnAfterFrame after every component's OnFrame and the sequences
//   OnPhysicsStep  every fixed physics step (0.02 s of scaled time)
//   OnDisabled     when disabled or its object deactivated; its sequences end
//   OnDestroyed    once, when destroyed (at the end of the frame)
//   OnTriggerEntered / OnTriggerLeft   a body entered or left a trigger volume of its object
class Component {
public:
    Component();
    Component(const Component&) = delete;
    Component& operator=(const Component&) = delete;
    virtual ~Component();

    SceneObject& Object() const { return *owner; }
    Transform& GetTransform() const;

    bool Enabled() const { return enabled; }
    void SetEnabled(bool value);
    // Enabled, on an object active in a live scene, and not being destroyed.
    bool IsActiveAndEnabled() const { return live; }
    bool IsDestroyed() const { return destroyPending || destroyed; }
    std::uint64_t HandleId() const { return handleId; }

    template <class T>
    T* GetComponent() const;

    // Starts a timed sequence now: it runs until its first wait inside this call.
    SequenceHandle StartSequence(Sequence sequence);
    SequenceHandle StartSequence(std::string name, Sequence sequence);
    void StopSequence(SequenceHandle handle);
    void StopSequence(std::string_view name);
    void StopAllSequences();
    bool IsSequenceRunning(std::string_view name) const;

    // The type name used by data files and logs (set by the type registry; empty otherwise).
    virtual std::string_view TypeName() const { return {}; }

protected:
    virtual void OnCreated() {}
    virtual void OnEnabled() {}
    virtual void OnFirstFrame() {}
    // The defaults tell the engine that this kind has no work in the phase, so a level full of
    // components without it costs the phase nothing.
    virtual void OnFrame();
    virtual void OnAfterFrame();
    virtual void OnPhysicsStep();
    virtual void OnDisabled() {}
    virtual void OnDestroyed() {}
    virtual void OnTriggerEntered(Collider& /*other*/) {}
    virtual void OnTriggerLeft(Collider& /*other*/) {}

    // For the engine's own kinds (renderers, lights, cameras, canvases): called as the
    // component starts (just before OnEnabled) and stops (just before OnDisabled) taking part
    // in frames, so they keep their system's list of participants without a scan. Game
    // components use OnEnabled and OnDisabled.
    virtual void OnLiveChanged(bool /*nowLive*/) {}

private:
    friend class SceneObject;
    friend class ComponentLifecycle;
    template <class T>
    friend class ParticipantList;

    SceneObject* owner = nullptr;
    std::uint64_t handleId;
    bool enabled = true;
    bool created = false;  // OnCreated has run
    bool live = false;     // between OnEnabled and OnDisabled
    bool hadFirstFrame = false;
    bool destroyPending = false;        // destroy requested; no more moments but the closing ones
    bool destroyed = false;             // OnDestroyed has run
    std::uint64_t creationNumber = 0;   // order of OnCreated among all components
    std::int32_t participantSlot = -1;  // place in its ParticipantList, -1 when in none
    static constexpr std::uint8_t PHYSICS_STEP = 1, FIRST_FRAME = 2, FRAME = 4, AFTER_FRAME = 8;
    std::uint8_t phasesWanted = PHYSICS_STEP | FRAME | AFTER_FRAME;  // cleared by the default moments
    std::uint8_t phasesListed = 0;                                   // the phase lists it is in
};

}  // namespace engine

#include "engine/core/SceneObject.h"

namespace engine {

template <class T>
T* Component::GetComponent() const {
    return owner->GetComponent<T>();
}

}  // namespace engine
