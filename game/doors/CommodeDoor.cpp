/*
 * Slides the door by easing its local position towards one of two fixed points, in a sequence that
 * sets the state to MOVING at its start and to OPENED or CLOSED at its end. InteractWith picks the
 * direction from that state. The closed point is recorded at creation, so the door must be in its
 * closed place by then. Without a source or clip the door still slides, silently.
 */
#include "game/doors/CommodeDoor.h"

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/data/Resources.h"
#include "engine/math/MathUtil.h"
#include "game/doors/DoorDressing.h"

namespace game {

namespace {

// The slide covers this share of the remaining way per second of frame time, and counts as
// arrived within ARRIVED_DISTANCE; it never snaps onto the target.
constexpr float EASE_PER_SECOND = 5.0f;
// The next slide also aims at a fixed point, so the small gap left here does not add up over
// repeated use.
constexpr float ARRIVED_DISTANCE = 0.05f;

}  // namespace

void CommodeDoor::OnCreated() {
    door = &GetTransform();
    defaultLocalPositionOfDoor = door->LocalPosition();
    state = STATE::CLOSED;
    openSound = engine::Resources::Load<engine::AudioClip>("Audio/Sounds/commode-door-open");
    closeSound = engine::Resources::Load<engine::AudioClip>("Audio/Sounds/commode-door-close");
    // A cabinet door dresses the cabinet it hangs in (its parent's pieces) as well as itself.
    DoorDressing::DressBoxes(door->Parent() ? *door->Parent() : *door);
}

// Picks up a slide whose sequence no longer runs after the door was switched off; the checks keep
// two sequences from moving one door. It continues from the current position, without a sound.
void CommodeDoor::OnEnabled() {
    if (state != STATE::MOVING) return;
    if (IsSequenceRunning("OpenCoroutine") || IsSequenceRunning("CloseCoroutine")) return;
    if (slidingOpen) {
        StartSequence("OpenCoroutine", OpenCoroutine());
    } else {
        StartSequence("CloseCoroutine", CloseCoroutine());
    }
}

void CommodeDoor::OnFirstFrame() {
    engine::AudioSource& source = Object().AddComponent<engine::AudioSource>();
    source.SetSpatialBlend(1.0f);
    source.SetMinDistance(2.0f);
    source.SetVolume(0.5f);
    audioSource = &source;
}

void CommodeDoor::InteractWith() {
    if (state == STATE::MOVING) return;
    used = true;
    if (state == STATE::OPENED) {
        PlaySlideSound(closeSound);
        StartSequence("CloseCoroutine", CloseCoroutine());
    } else {
        PlaySlideSound(openSound);
        StartSequence("OpenCoroutine", OpenCoroutine());
    }
}

void CommodeDoor::PlaySlideSound(const std::shared_ptr<engine::AudioClip>& clip) {
    engine::AudioSource* source = audioSource.Get();
    if (!source || !clip) return;
    source->SetClip(clip);
    source->Play();
}

void CommodeDoor::SlideTowards(engine::Vector3 target) {
    // At 60 frames per second k is about 0.083, so a slide of 0.5 gets within 0.05 after 27
    // frames. A frame of 0.2 seconds gives k = 1 and lands on the target; the clamp keeps longer
    // frames from overshooting.
    const float k = engine::Clamp(engine::Time::DeltaTime() * EASE_PER_SECOND, 0.0f, 1.0f);
    door->SetLocalPosition(engine::Vector3::Lerp(door->LocalPosition(), target, k));
}

bool CommodeDoor::Reached(engine::Vector3 target) const {
    return engine::Vector3::Distance(door->LocalPosition(), target) < ARRIVED_DISTANCE;
}

engine::Sequence CommodeDoor::OpenCoroutine() {
    state = STATE::MOVING;
    slidingOpen = true;
    do {
        SlideTowards(openedLocalPositionOfDoor);
        co_await engine::NextFrame();
    } while (!Reached(openedLocalPositionOfDoor));
    state = STATE::OPENED;
    // The state is already OPENED here, so handlers that read it see a finished opening.
    Opened.Invoke();
}

engine::Sequence CommodeDoor::CloseCoroutine() {
    state = STATE::MOVING;
    slidingOpen = false;
    do {
        SlideTowards(defaultLocalPositionOfDoor);
        co_await engine::NextFrame();
    } while (!Reached(defaultLocalPositionOfDoor));
    state = STATE::CLOSED;
}

}  // namespace game
