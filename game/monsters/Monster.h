#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "engine/anim/AnimationClip.h"
#include "engine/anim/ClipAnimation.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "engine/core/Sequence.h"
#include "engine/core/Transform.h"
#include "engine/math/Vector3.h"
#include "engine/nav/NavMeshAgent.h"
#include "game/monsters/AnimationType.h"
#include "game/monsters/MonsterVisionZone.h"
#include "game/monsters/PlayerDamageZone.h"

namespace game {

// The creature that hunts the player over the navigation mesh. The spawner brings it out and
// parks it; while it counts the player as seen it walks at the player every frame, and inside
// its damage volume it stops and swings its "Attack" clip, whose timed event deals the blows.
class Monster : public engine::Component {
public:
    // Seconds of scaled time the spawner waits after the monster lost the player before parking it;
    // also how long the monster stands at the end of a way that stops short of the player (a shut
    // door between them) before it counts the player as lost.
    float timeToDisable = 5.0f;

    engine::Event<> PlayerOutOfSight;
    engine::Event<> PlayerInOfSight;

    engine::Vector3 CurrentPosition() const;

    // Starts the chase: the monster counts the player as seen whether or not the player is
    // inside its vision volume.
    void Enable();
    // Stops where it stands on "Stand_NO_MOVE" (parked or the player is dead); the steps stop too.
    void Disable();
    void SetDestination(engine::Vector3 destinationPoint);
    void WarpAgent(engine::Vector3 warpPoint);
    // Starts the footsteps, one every STEP_INTERVAL seconds; a loop already running is replaced,
    // so the monster never steps twice at once.
    void StartStepsSoundCorotuine();

    // Called by the "Attack" clip's timed event.
    void GiveDamageToPlayer();

    static std::string_view ConvertAnimationStateToString(AnimationType animationType);

    static constexpr const char* STEP_CLIP_PATH = "Audio/Sounds/monster-step";
    static constexpr const char* STRIKE_FUNCTION = "GiveDamageToPlayer";
    static constexpr float STRIKE_TIME = 1.2f;          // seconds into the "Attack" clip
    static constexpr float STEP_INTERVAL = 0.8f;        // seconds of scaled time between steps
    static constexpr float PLAYER_LOOKUP_DELAY = 1.0f;  // seconds after the first frame
    // Metres from the end of a way that stops short of the player within which the monster
    // counts as standing there, unable to go on.
    static constexpr float STUCK_DISTANCE = 0.5f;

    bool IsStepping() const { return IsSequenceRunning(STEPS_SEQUENCE); }
    bool IsAgentEnabled() const;
    bool IsAttacking() const;
    // Out and after the player: walking (chasing or searching) or striking. Not when parked or frozen.
    bool IsHunting() const { return IsAgentEnabled() || IsAttacking(); }

protected:
    void OnCreated() override;
    void OnFirstFrame() override;
    void OnFrame() override;
    void OnDestroyed() override;

private:
    static constexpr const char* STEPS_SEQUENCE = "StepsSoundCoroutine";

    void Initialize();
    void AddEventToAnimation(AnimationType animationState, const std::string& functionName, float time);
    void SetAnimation(AnimationType animationType);
    void SetAgentEnabled(bool value);
    void Destroy();

    engine::Sequence FirstFrame();
    engine::Sequence StepsSoundCoroutine();

    void OnPlayerDeath();
    void OnPlayerAppearInVision();
    void OnPlayerDissapearInVision();
    void OnPlayerInDamageZone();
    void OnPlayerOutOfDamageZone();
    // The monster stops counting the player as seen and says so.
    void LosePlayer();
    // Counts the seconds the chase stands where its way to the player ends short of the player.
    void CountTimeUnableToReach(const engine::NavMeshAgent& walker);
    // A full way over the mesh leads from the monster to `point` now.
    bool CanReach(engine::Vector3 point) const;

    engine::Ref<MonsterVisionZone> visionZone;
    engine::Ref<PlayerDamageZone> damageZone;
    engine::Ref<engine::NavMeshAgent> agent;
    engine::Ref<engine::ClipAnimation> animation;
    engine::Ref<engine::Transform> playerTransform;
    engine::Ref<engine::AudioSource> audioSource;
    // This monster's own copy of the "Attack" clip, which carries its strike (see AddEventToAnimation).
    std::shared_ptr<engine::AnimationClip> attackClip;
    bool subscribedToZones = false;
    // The player's body is inside the vision volume (whether or not the monster counts it as seen).
    bool playerInsideVision = false;
    // Seconds of scaled time the chase has stood at the end of a way that stops short of the player.
    float unableToReachFor = 0.0f;
};

}  // namespace game
