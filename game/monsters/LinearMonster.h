#pragma once

#include <memory>

#include "engine/anim/ClipAnimation.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"
#include "engine/math/Vector3.h"

namespace game {

// A scripted scare: when one of its volumes fires, the creature walks a straight line from a
// start point to a target point, whispering and stepping, and then vanishes back to the spot
// where it waits. The audio source's own clip is the step sound; the clip animation's "Walk"
// clip plays while it walks.
class LinearMonster : public engine::Component {
public:
    // Metres per second along the line.
    static constexpr float SPEED = 1.3f;
    // The walk ends this many metres short of the target.
    static constexpr float ARRIVAL_DISTANCE = 0.5f;
    // Seconds of scaled time between steps.
    static constexpr float STEP_INTERVAL = 1.0f;

    // The body that is moved and turned.
    engine::Ref<engine::Transform> Transform;

    // Raised at the end of every walk.
    engine::Event<> FinishedMovement;

    // Begins a walk from `start` to `end` (world metres). A walk already under way is dropped
    // for the new one.
    void Activate(engine::Vector3 start, engine::Vector3 end);

    bool IsWalking() const { return movement.IsRunning(); }

protected:
    void OnCreated() override;

private:
    engine::Sequence MonsterMovement();
    engine::Sequence MonsterStepSound();
    bool HasArrived(engine::Vector3 position, engine::Vector3 direction) const;
    void FinishWalk();

    engine::Ref<engine::AudioSource> audioSource;
    engine::Ref<engine::ClipAnimation> anim;
    engine::Vector3 defaultPosition;
    engine::Vector3 startPoint;
    engine::Vector3 endPoint;
    std::shared_ptr<engine::AudioClip> whispers;
    engine::SequenceHandle movement;
};

}  // namespace game
