#pragma once

#include <memory>

#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "engine/core/Sequence.h"
#include "engine/data/CallbackList.h"
#include "engine/math/Quaternion.h"
#include "game/doors/BaseDoor.h"

namespace engine {
class AudioClip;
class AudioSource;
class NavMeshGate;
class Transform;
}  // namespace engine

namespace game {

// A hinged door: its pivot swings 90 degrees between the closed and the open rotation, with a
// creak one way, a thud the other and a slam when a level trigger throws it shut. Its object
// always has an audio source (one is added when the level data gave none).
class SingleDoor : public BaseDoor {
public:
    enum class STATE { Closed = 0, Moving = 1, Opened = 2 };
    enum class INITIAL_STATE { Closed = 0, Opened = 1, Random = 2 };
    enum class DIRECTION { LEFT = 1, RIGHT = -1 };

    // One swing: where the pivot's local rotation ends, how long it takes (seconds of scaled
    // time) and the state the door rests in afterwards.
    struct DoorTransitionInfo {
        engine::Quaternion endRotation;
        float timeToRotate = 0.0f;
        STATE finishState = STATE::Closed;
    };

    // Run when a swing ends open, and when one ends closed.
    engine::CallbackList Opened;
    engine::CallbackList Closed;
    // The swinging part; its local rotation is what moves.
    engine::Ref<engine::Transform> DoorPivot;
    STATE State = STATE::Closed;
    // Raised by every refused Open() of a locked door.
    engine::Event<> FailedToOpen;
    INITIAL_STATE InitialState = INITIAL_STATE::Closed;
    DIRECTION Direction = DIRECTION::LEFT;

    void Open() override;
    void Close() override;
    void InteractWith() override;
    // The slam a level trigger asks for: a quarter-second swing shut that locks the door.
    void FastClose();

protected:
    void OnCreated() override;
    void OnEnabled() override;

private:
    void RandomInitialState();
    void PlaySwingSound(const std::shared_ptr<engine::AudioClip>& clip);
    void StartMovement(DoorTransitionInfo& transitionInfo, float seconds);
    engine::Sequence DoorMovement(DoorTransitionInfo transitionInfo);
    void SetPivotRotation(engine::Quaternion rotation);
    void UpdateNavigationGate();

    std::shared_ptr<engine::AudioClip> openingSound;
    std::shared_ptr<engine::AudioClip> closingSound;
    std::shared_ptr<engine::AudioClip> fastClosingSound;
    engine::Ref<engine::AudioSource> audioSource;
    // The doorway on the navigation mesh, when the door's object has one: shut while the door is.
    engine::Ref<engine::NavMeshGate> navigationGate;
    DoorTransitionInfo closingTransitionInfo;
    DoorTransitionInfo openingTransitionInfo;
    // The swing under way, kept so that a door whose object was switched off mid-swing finishes
    // it when it is back instead of staying Moving (and unusable) for good.
    DoorTransitionInfo runningTransitionInfo;
};

}  // namespace game
