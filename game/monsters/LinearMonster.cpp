#include "game/monsters/LinearMonster.h"

#include <string>

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/data/Resources.h"
#include "engine/math/Quaternion.h"
#include "game/core/EventsExtensions.h"

namespace game {

namespace {

constexpr const char* WHISPERS_PATH = "Audio/Sounds/dark_whispers";
constexpr const char* WALK_CLIP = "Walk";
constexpr const char* STEP_SEQUENCE = "MonsterStepSound";
// Points closer than this make no direction to walk in.
constexpr float SAME_POINT = 0.00001f;

engine::Vector3 DirectionOf(engine::Vector3 from, engine::Vector3 to) {
    const engine::Vector3 delta = to - from;
    const float length = delta.Magnitude();
    return length < SAME_POINT ? engine::Vector3::Zero() : delta / length;
}

}  // namespace

void LinearMonster::OnCreated() {
    if (engine::Transform* body = Transform.Get()) {
        defaultPosition = body->Position();
    } else {
        engine::Log::Error("LinearMonster on '" + Object().Name() +
                           "': Transform is not set; the creature cannot walk");
    }

    audioSource = GetComponent<engine::AudioSource>();
    anim = GetComponent<engine::ClipAnimation>();
    if (engine::ClipAnimation* animation = anim.Get()) {
        animation->Clip = animation->GetClip(WALK_CLIP);
        if (!animation->Clip) {
            engine::Log::Warning("LinearMonster on '" + Object().Name() +
                                 "': no clip named \"Walk\"; it walks unanimated");
        }
    }

    whispers = engine::Resources::Load<engine::AudioClip>(WHISPERS_PATH);
    if (!whispers) {
        engine::Log::Warning("LinearMonster on '" + Object().Name() + "': no clip at \"" + WHISPERS_PATH +
                             "\"; it walks silently");
    }
}

void LinearMonster::Activate(engine::Vector3 start, engine::Vector3 end) {
    engine::Transform* body = Transform.Get();
    if (!body) {
        engine::Log::Error("LinearMonster on '" + Object().Name() + "': Transform is not set; the walk is skipped");
        return;
    }
    // Two walks at once would both push the body and the first to arrive would park it while
    // the second walks on from the waiting spot, so a new walk replaces the old one.
    StopSequence(movement);
    StopSequence(STEP_SEQUENCE);

    if (engine::ClipAnimation* animation = anim.Get()) animation->Play();
    startPoint = start;
    endPoint = end;
    const engine::Vector3 direction = DirectionOf(start, end);
    if (direction.SqrMagnitude() > 0.0f) body->SetRotation(engine::Quaternion::LookRotation(direction));
    if (engine::AudioSource* source = audioSource.Get(); source && whispers) source->PlayOneShot(whispers, 1.0f);

    // The steps start before the walk: a walk that begins within reach of its target ends inside
    // this call and stops the steps, which must then already be running to be stopped.
    StartSequence(STEP_SEQUENCE, MonsterStepSound());
    movement = StartSequence(MonsterMovement());
}

engine::Sequence LinearMonster::MonsterMovement() {
    engine::Transform* body = Transform.Get();
    if (!body) co_return;
    body->SetPosition(startPoint);
    const engine::Vector3 direction = DirectionOf(startPoint, endPoint);
    // Tested before the first wait, so a walk that starts within reach ends in this frame.
    while (!HasArrived(body->Position(), direction)) {
        body->SetPosition(body->Position() + direction * (SPEED * engine::Time::DeltaTime()));
        co_await engine::NextFrame();
        body = Transform.Get();
        if (!body) {
            // The body was removed mid-walk (with a checkpoint's objects): nothing left to step.
            StopSequence(STEP_SEQUENCE);
            co_return;
        }
    }
    FinishWalk();
}

bool LinearMonster::HasArrived(engine::Vector3 position, engine::Vector3 direction) const {
    if (engine::Vector3::Distance(position, endPoint) <= ARRIVAL_DISTANCE) return true;
    // One long frame (a stall at a high time scale) can carry the body over the whole arrival
    // zone; it would then walk away for ever. Past the target counts as arrived.
    return engine::Vector3::Dot(endPoint - position, direction) < 0.0f;
}

void LinearMonster::FinishWalk() {
    if (engine::ClipAnimation* animation = anim.Get()) animation->Stop();
    if (engine::Transform* body = Transform.Get()) body->SetPosition(defaultPosition);
    EventsExtensions::ActionSafeCall(FinishedMovement);
    StopSequence(STEP_SEQUENCE);
}

engine::Sequence LinearMonster::MonsterStepSound() {
    engine::Seconds stepWait(STEP_INTERVAL);
    while (true) {
        co_await stepWait;
        engine::AudioSource* source = audioSource.Get();
        if (!source || !source->Clip()) continue;
        // Drawn in this order: pitch, then volume.
        source->SetPitch(engine::Random::Range(0.7f, 0.9f));
        source->SetVolume(engine::Random::Range(0.6f, 0.7f));
        source->Play();
    }
}

}  // namespace game
