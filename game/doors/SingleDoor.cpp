/*
 * Swings a door's pivot between two rotations worked out at creation, through the states Closed,
 * Moving and Opened. Open, Close and FastClose check the state, see to the sound and hand a
 * transition to StartMovement, which marks the door Moving and starts the DoorMovement sequence.
 * That sequence turns the pivot frame by frame, then sets the resting state, updates the
 * navigation gate and invokes Opened or Closed. No order starts a new swing while the door is
 * Moving.
 */
#include "game/doors/SingleDoor.h"

#include <string>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/data/Resources.h"
#include "engine/nav/NavMeshGate.h"
#include "game/core/EventManager.h"
#include "game/doors/DoorDressing.h"
#include "game/monsters/MonsterSpawner.h"

namespace game {

namespace {

constexpr float SWING_SECONDS = 1.0f;
constexpr float SLAM_SECONDS = 0.25f;

// Up to a tenth above or below normal pitch, so repeated plays of one clip differ a little.
float RandomPitch() { return engine::Random::Range(0.9f, 1.1f); }

}  // namespace

void SingleDoor::OnCreated() {
    audioSource = GetComponent<engine::AudioSource>();
    if (!audioSource) audioSource = &Object().AddComponent<engine::AudioSource>();
    audioSource->SetMinDistance(1.5f);
    audioSource->SetVolume(0.1f);

    // Every door loads the same three clips: one that cannot be had is said once for all of them.
    const auto clip = [this](const char* path) {
        bool found = false;
        std::shared_ptr<engine::AudioClip> loaded = engine::Resources::Load<engine::AudioClip>(path, &found);
        // Only a path that was not found is reported; a clip that was found but gave nothing
        // passes silently.
        if (!loaded && !found && engine::Resources::FirstTimeMissing(path)) {
            engine::Log::Warning("SingleDoor '" + Object().Name() + "': the clip \"" + path +
                                 "\" is missing; doors move without it");
        }
        return loaded;
    };
    openingSound = clip("Audio/Sounds/Door_sounds/sound_door_opening");
    closingSound = clip("Audio/Sounds/Door_sounds/sound_door_closing");
    fastClosingSound = clip("Audio/Sounds/Door_sounds/sound_door_fastClose");

    // Must come before the open rotation is computed, since the enum's number multiplies the
    // angle: 0 would give no swing at all and 2 would give a half turn.
    if (Direction != DIRECTION::LEFT && Direction != DIRECTION::RIGHT) {
        engine::Log::Error("SingleDoor '" + Object().Name() + "': Direction " +
                           std::to_string(static_cast<int>(Direction)) +
                           " is neither LEFT (1) nor RIGHT (-1); it swings LEFT");
        Direction = DIRECTION::LEFT;
    }
    // The zero duration is a filler in both transitions: StartMovement writes the real one before
    // each swing.
    closingTransitionInfo = {engine::Quaternion::Identity(), 0.0f, STATE::Closed};
    // LEFT gives 1 * -90 = -90 degrees about the Y axis, RIGHT gives -1 * -90 = 90.
    openingTransitionInfo = {engine::Quaternion::Euler(0.0f, static_cast<float>(Direction) * -90.0f, 0.0f), 0.0f,
                             STATE::Opened};

    if (!DoorPivot)
        engine::Log::Error("SingleDoor '" + Object().Name() + "': DoorPivot is not set; the door cannot swing");

    // The starting pose is set directly, not through StartMovement, so it plays no sound and
    // invokes neither Opened nor Closed. It needs the two transitions built above.
    switch (InitialState) {
        case INITIAL_STATE::Closed:
            SetPivotRotation(closingTransitionInfo.endRotation);
            State = STATE::Closed;
            break;
        case INITIAL_STATE::Opened:
            SetPivotRotation(openingTransitionInfo.endRotation);
            State = STATE::Opened;
            break;
        case INITIAL_STATE::Random: RandomInitialState(); break;
        default:
            engine::Log::Error("SingleDoor '" + Object().Name() + "': InitialState " +
                               std::to_string(static_cast<int>(InitialState)) + " is unknown; the door starts closed");
            SetPivotRotation(closingTransitionInfo.endRotation);
            State = STATE::Closed;
            break;
    }

    DoorDressing::DressBoxes(GetTransform());
    if (DoorPivot) DoorDressing::DressBoxes(*DoorPivot);
    navigationGate = GetComponent<engine::NavMeshGate>();
    // Comes after the state is settled, so the gate matches the door from the start.
    UpdateNavigationGate();
}

void SingleDoor::UpdateNavigationGate() {
    // Shut, the doorway is gone from the monster's mesh; from the first moment of opening it is back.
    if (engine::NavMeshGate* gate = navigationGate.Get()) gate->SetOpen(State != STATE::Closed);
}

void SingleDoor::OnEnabled() {
    // The restarted swing begins at the pivot's present rotation but gets its full time again: a
    // one-second swing cut off halfway spends another whole second on the remaining 45 degrees.
    if (State == STATE::Moving && !IsSequenceRunning("DoorMovement")) {
        StartSequence("DoorMovement", DoorMovement(runningTransitionInfo));
    }
}

void SingleDoor::RandomInitialState() {
    if (engine::Random::Range(0, 2) == 1) {
        SetPivotRotation(closingTransitionInfo.endRotation);
        State = STATE::Closed;
    } else {
        SetPivotRotation(openingTransitionInfo.endRotation);
        State = STATE::Opened;
    }
}

void SingleDoor::Open() {
    // Tested before the state, so a locked door reports the refusal even when it already stands
    // open or is moving.
    if (IsLocked) {
        FailedToOpen.Invoke();
        EventManager::RaiseFailedToOpenLockedDoor(LockedMessagesIDs);
        return;
    }
    if (State != STATE::Closed) return;
    PlaySwingSound(openingSound);
    StartMovement(openingTransitionInfo, SWING_SECONDS);
}

void SingleDoor::Close() {
    // The lock is not asked: a door that is locked while open can still be closed, and then stays
    // shut.
    if (State != STATE::Opened) return;
    PlaySwingSound(closingSound);
    StartMovement(closingTransitionInfo, SWING_SECONDS);
}

void SingleDoor::FastClose() {
    // A door that is already closed or still moving is neither slammed nor locked by this call.
    if (State != STATE::Opened) return;
    // Louder and heard further than a door the player moves, and it stays so for this door's
    // later sounds: the slam is meant to make the player jump.
    if (engine::AudioSource* source = audioSource.Get()) {
        source->SetMinDistance(3.0f);
        source->SetVolume(0.75f);
        if (fastClosingSound) {
            source->SetClip(fastClosingSound);
            source->Play();
        }
        source->SetPitch(RandomPitch());
    }
    // Locked as the slam begins, so an Open() during the swing is already refused with the
    // locked-door messages.
    IsLocked = true;
    StartMovement(closingTransitionInfo, SLAM_SECONDS);
    EventManager::RaiseScreamerOneShotRequest();
}

void SingleDoor::InteractWith() {
    switch (State) {
        case STATE::Closed: Open(); break;
        case STATE::Opened:
            // The monster bars only the player's closing; Close() called from elsewhere still
            // works.
            if (!MonsterSpawner::IsMonsterEnabled()) Close();
            break;
        case STATE::Moving: break;
    }
}

void SingleDoor::PlaySwingSound(const std::shared_ptr<engine::AudioClip>& clip) {
    engine::AudioSource* source = audioSource.Get();
    if (!source || !clip) return;
    source->SetClip(clip);
    source->SetPitch(RandomPitch());
    source->Play();
}

// The reference is to one of the two stored transitions, which receives the duration. The copy in
// runningTransitionInfo is taken afterwards, so that a resumed swing has the right time.
void SingleDoor::StartMovement(DoorTransitionInfo& transitionInfo, float seconds) {
    State = STATE::Moving;
    // Moving counts as not closed, so during a closing swing the doorway stays passable on the
    // mesh until the swing has ended.
    UpdateNavigationGate();
    transitionInfo.timeToRotate = seconds;
    runningTransitionInfo = transitionInfo;
    StartSequence("DoorMovement", DoorMovement(transitionInfo));
}

// Taken by value because the sequence outlives the call that starts it: its copy lasts across
// frames and is untouched by later writes to the stored transitions.
engine::Sequence SingleDoor::DoorMovement(DoorTransitionInfo transitionInfo) {
    float t = 0.0f;
    const engine::Quaternion start = DoorPivot ? DoorPivot->LocalRotation() : engine::Quaternion::Identity();
    // No pass at fraction 1: the pivot rests one frame's step short of the end rotation, and the
    // next swing starts from wherever it rests.
    while (t < transitionInfo.timeToRotate) {
        // With frames of 0.25 seconds, a one-second swing sets the fractions 0, 0.25, 0.5 and
        // 0.75, and the loop ends when t reaches 1.
        SetPivotRotation(engine::Quaternion::Nlerp(start, transitionInfo.endRotation, t / transitionInfo.timeToRotate));
        t += engine::Time::DeltaTime();
        co_await engine::NextFrame();
    }
    // State and gate are settled before the callbacks run, so a callback that calls Open() or
    // Close() finds the door at rest and can start the next swing.
    State = transitionInfo.finishState;
    UpdateNavigationGate();
    if (transitionInfo.finishState == STATE::Opened) {
        Opened.Invoke();
    } else {
        Closed.Invoke();
    }
}

void SingleDoor::SetPivotRotation(engine::Quaternion rotation) {
    if (engine::Transform* pivot = DoorPivot.Get()) pivot->SetLocalRotation(rotation);
}

}  // namespace game
