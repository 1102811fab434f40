#include "game/monsters/Monster.h"

#include "engine/audio/AudioClip.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/SceneManager.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/data/Resources.h"
#include "engine/nav/NavMesh.h"
#include "engine/nav/NavigationWorld.h"
#include "game/core/EventManager.h"
#include "game/core/EventsExtensions.h"
#include "game/player/Player.h"

namespace game {

engine::Vector3 Monster::CurrentPosition() const { return GetTransform().Position(); }

std::string_view Monster::ConvertAnimationStateToString(AnimationType animationType) {
    switch (animationType) {
        case AnimationType::STAND_NO_MOVE: return "Stand_NO_MOVE";
        case AnimationType::IDLE: return "Idle";
        case AnimationType::WALK: return "Walk";
        case AnimationType::ATTACK: return "Attack";
    }
    // Reached only by a number outside the four enumerators; the caller then gets an empty name.
    return {};
}

void Monster::OnCreated() {
    // Comes first because the calls below work through the references it fills and do nothing
    // without them. The agent then starts switched off, which keeps OnFrame idle until something
    // turns it on.
    Initialize();
    AddEventToAnimation(AnimationType::ATTACK, STRIKE_FUNCTION, STRIKE_TIME);
    SetAgentEnabled(false);
    EventManager::PlayerDeath.Subscribe(this, &Monster::OnPlayerDeath);
    EventManager::PlayerEnteredFinalRoomCorridor.Subscribe(this, &Monster::Destroy);
}

void Monster::Initialize() {
    animation = GetComponent<engine::ClipAnimation>();
    agent = GetComponent<engine::NavMeshAgent>();
    audioSource = GetComponent<engine::AudioSource>();
    visionZone = Object().GetComponentInChildren<MonsterVisionZone>(true);
    damageZone = Object().GetComponentInChildren<PlayerDamageZone>(true);
}

void Monster::AddEventToAnimation(AnimationType animationState, const std::string& functionName, float time) {
    engine::ClipAnimation* clips = animation.Get();
    if (!clips) return;
    const std::string_view clipName = ConvertAnimationStateToString(animationState);
    const std::shared_ptr<engine::AnimationClip> shared = clips->GetClip(clipName);
    if (!shared) {
        engine::Log::Warning("Monster on '" + Object().Name() + "': no clip named \"" + std::string(clipName) +
                             "\"; it cannot strike");
        return;
    }
    // The template's clip is shared by every monster made from it. On a level reload the new
    // monster is created before the old one is destroyed, so the old one's clean-up would wipe
    // the new one's strike from a shared clip. Each monster therefore strikes from its own copy.
    attackClip = std::make_shared<engine::AnimationClip>(*shared);
    engine::AnimationEvent strike;
    strike.FunctionName = functionName;
    strike.Time = time;
    attackClip->AddEvent(strike);
    clips->AddClip(attackClip);
}

void Monster::OnFirstFrame() { StartSequence(FirstFrame()); }

engine::Sequence Monster::FirstFrame() {
    if (engine::AudioSource* source = audioSource.Get()) {
        std::shared_ptr<engine::AudioClip> step = engine::Resources::Load<engine::AudioClip>(STEP_CLIP_PATH);
        if (!step)
            engine::Log::Warning("Monster on '" + Object().Name() + "': no clip at \"" + STEP_CLIP_PATH +
                                 "\"; it walks silently");
        source->SetClip(std::move(step));
    }
    SetAnimation(AnimationType::STAND_NO_MOVE);

    MonsterVisionZone* vision = visionZone.Get();
    PlayerDamageZone* damage = damageZone.Get();
    if (!vision || !damage) {
        engine::Log::Error("Null here");
        co_return;
    }
    vision->PlayerAppear.Subscribe(this, &Monster::OnPlayerAppearInVision);
    vision->PlayerDissapear.Subscribe(this, &Monster::OnPlayerDissapearInVision);
    damage->PlayerInDamageZone.Subscribe(this, &Monster::OnPlayerInDamageZone);
    damage->PlayerOutOfDamageZone.Subscribe(this, &Monster::OnPlayerOutOfDamageZone);
    subscribedToZones = true;

    co_await engine::Seconds(PLAYER_LOOKUP_DELAY);

    if (Player* player = engine::SceneManager::FindObjectOfType<Player>()) playerTransform = &player->GetTransform();
}

void Monster::OnFrame() {
    engine::NavMeshAgent* walker = agent.Get();
    MonsterVisionZone* vision = visionZone.Get();
    engine::Transform* player = playerTransform.Get();
    if (!walker || !vision || !player) return;
    if (!walker->Enabled()) return;
    if (!vision->isPlayerInVisionZone) {
        // Given up behind a shut door with the player still in view: the moment the way opens,
        // the player is in sight again, as if just stepped into view.
        if (playerInsideVision && CanReach(player->Position())) OnPlayerAppearInVision();
        return;
    }
    walker->SetDestination(player->Position());
    CountTimeUnableToReach(*walker);
}

// A shut door stops the chase where the way ends; standing there for good would keep the monster
// out (its music, the doors that cannot be closed, the silent call volumes) with the player safe
// behind the door. So a monster that cannot get at the player for timeToDisable seconds has lost
// the player: it searches, and the spawner parks it, as when the player slips out of its sight.
void Monster::CountTimeUnableToReach(const engine::NavMeshAgent& walker) {
    const bool standingShort =
        walker.PathStatus() == engine::NavPathStatus::Partial && walker.RemainingDistance() <= STUCK_DISTANCE;
    unableToReachFor = standingShort ? unableToReachFor + engine::Time::DeltaTime() : 0.0f;
    if (unableToReachFor < timeToDisable) return;
    unableToReachFor = 0.0f;
    LosePlayer();
}

bool Monster::CanReach(engine::Vector3 point) const {
    const engine::NavMesh* mesh = engine::NavigationWorld::Mesh();
    return mesh != nullptr && mesh->FindPath(CurrentPosition(), point).Status == engine::NavPathStatus::Complete;
}

void Monster::OnDestroyed() {
    // Null when there was no animation component or no attack clip, since AddEventToAnimation then
    // returns before making the copy.
    if (attackClip) attackClip->ClearEvents();
    if (subscribedToZones) {
        if (MonsterVisionZone* vision = visionZone.Get()) {
            vision->PlayerAppear.Unsubscribe(this, &Monster::OnPlayerAppearInVision);
            vision->PlayerDissapear.Unsubscribe(this, &Monster::OnPlayerDissapearInVision);
        }
        if (PlayerDamageZone* damage = damageZone.Get()) {
            damage->PlayerInDamageZone.Unsubscribe(this, &Monster::OnPlayerInDamageZone);
            damage->PlayerOutOfDamageZone.Unsubscribe(this, &Monster::OnPlayerOutOfDamageZone);
        }
    }
    // Outside the test above because OnCreated makes these two subscriptions unconditionally.
    EventManager::PlayerDeath.Unsubscribe(this, &Monster::OnPlayerDeath);
    EventManager::PlayerEnteredFinalRoomCorridor.Unsubscribe(this, &Monster::Destroy);
}

void Monster::Enable() {
    MonsterVisionZone* vision = visionZone.Get();
    if (!vision) return;
    vision->isPlayerInVisionZone = true;
    unableToReachFor = 0.0f;
    SetAgentEnabled(true);
    SetAnimation(AnimationType::WALK);
}

// Leaves the vision flag as it was; OnFrame stays idle because the agent is off.
void Monster::Disable() {
    SetAgentEnabled(false);
    SetAnimation(AnimationType::STAND_NO_MOVE);
    // A parked monster makes no sound.
    StopSequence(STEPS_SEQUENCE);
}

void Monster::SetDestination(engine::Vector3 destinationPoint) {
    if (engine::NavMeshAgent* walker = agent.Get()) walker->SetDestination(destinationPoint);
}

void Monster::WarpAgent(engine::Vector3 warpPoint) {
    if (engine::NavMeshAgent* walker = agent.Get()) walker->Warp(warpPoint);
}

void Monster::StartStepsSoundCorotuine() {
    // Every appearance calls this; one loop at most, or the steps would pile up per appearance.
    StopSequence(STEPS_SEQUENCE);
    StartSequence(STEPS_SEQUENCE, StepsSoundCoroutine());
}

engine::Sequence Monster::StepsSoundCoroutine() {
    engine::Seconds stepWait(STEP_INTERVAL);
    while (true) {
        // The wait comes before the sound, so each restart of the loop is silent for a full
        // STEP_INTERVAL. The loop has no exit of its own and runs until StopSequence ends it.
        co_await stepWait;
        engine::AudioSource* source = audioSource.Get();
        // Goes back to the wait, so a missing source is checked again once per interval and the
        // loop survives it.
        if (!source) continue;
        // Drawn in this order: pitch, then volume.
        source->SetPitch(engine::Random::Range(0.8f, 1.0f));
        source->SetVolume(engine::Random::Range(0.8f, 1.0f));
        source->Play();
    }
}

void Monster::GiveDamageToPlayer() { EventManager::RaiseMonsterDamage(); }

void Monster::SetAnimation(AnimationType animationType) {
    engine::ClipAnimation* clips = animation.Get();
    if (!clips) return;
    clips->CrossFade(ConvertAnimationStateToString(animationType));
}

void Monster::SetAgentEnabled(bool value) {
    if (engine::NavMeshAgent* walker = agent.Get()) walker->SetEnabled(value);
}

bool Monster::IsAgentEnabled() const {
    const engine::NavMeshAgent* walker = agent.Get();
    return walker && walker->Enabled();
}

// Answers from the clip that is current rather than from a stored state, by comparing names. No
// animation component or no current clip counts as not attacking.
bool Monster::IsAttacking() const {
    const engine::ClipAnimation* clips = animation.Get();
    const engine::AnimationClip* current = clips ? clips->CurrentClip() : nullptr;
    return current && current->Name() == ConvertAnimationStateToString(AnimationType::ATTACK);
}

void Monster::Destroy() { engine::SceneManager::Destroy(&Object()); }

void Monster::OnPlayerDeath() {
    SetAgentEnabled(false);
    SetAnimation(AnimationType::STAND_NO_MOVE);
    // A frozen monster beside the dead player would otherwise keep stepping on the spot.
    StopSequence(STEPS_SEQUENCE);
}

void Monster::OnPlayerAppearInVision() {
    playerInsideVision = true;
    unableToReachFor = 0.0f;
    if (MonsterVisionZone* vision = visionZone.Get()) vision->isPlayerInVisionZone = true;
    EventsExtensions::ActionSafeCall(PlayerInOfSight);
}

void Monster::OnPlayerDissapearInVision() {
    playerInsideVision = false;
    LosePlayer();
}

void Monster::LosePlayer() {
    MonsterVisionZone* vision = visionZone.Get();
    if (!vision || !vision->isPlayerInVisionZone) return;
    vision->isPlayerInVisionZone = false;
    EventsExtensions::ActionSafeCall(PlayerOutOfSight);
}

// The vision flag is left untouched, so OnFrame can resume the chase as soon as
// OnPlayerOutOfDamageZone turns the agent back on.
void Monster::OnPlayerInDamageZone() {
    SetAnimation(AnimationType::ATTACK);
    SetAgentEnabled(false);
    StopSequence(STEPS_SEQUENCE);
}

void Monster::OnPlayerOutOfDamageZone() {
    SetAnimation(AnimationType::WALK);
    SetAgentEnabled(true);
    // The loop was stopped on entering the damage zone and does not resume by itself.
    StartStepsSoundCorotuine();
}

}  // namespace game
