/*
 * Keeps one monster per spawner cycling between a hide point and the hunt. Creation makes and
 * parks the monster, and the first frame hooks up the events that drive the rest. A used call
 * volume fills spawnPoints and sends the monster out; a loss of sight then picks a search point
 * from that same list and starts a countdown, which regained sight cancels and which otherwise
 * ends in parking. The static flags are raised on the way out and dropped on parking or
 * destruction.
 */
#include "game/monsters/MonsterSpawner.h"

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/SceneManager.h"
#include "engine/core/SceneObject.h"
#include "game/core/EventManager.h"
#include "game/core/EventsExtensions.h"
#include "game/player/PlayerAudioSystem.h"

namespace game {

void MonsterSpawner::SetMonsterOut(bool out) {
    isStandartMonsterEnabled = out;
    isMonsterEnabled = out;
}

void MonsterSpawner::ResetForTests() { SetMonsterOut(false); }

void MonsterSpawner::OnCreated() {
    engine::Transform* hidePoint = monsterHidePoint.Get();
    if (!hidePoint) {
        engine::Log::Error("Null here");
        return;
    }
    isMonsterEnabled = false;

    // Without the template or a created object, monster stays empty; OnFirstFrame then logs it and
    // subscribes to nothing, so call volumes have no effect.
    if (engine::SceneManager::HasTemplate(MONSTER_TEMPLATE)) {
        monsterTemplate = MONSTER_TEMPLATE;
        if (engine::SceneObject* created = engine::SceneManager::Instantiate(monsterTemplate)) {
            monster = created->GetComponent<Monster>();
            created->GetTransform().SetPosition(hidePoint->Position());
        }
    }
    EventManager::PlayerEnteredFinalRoomCorridor.Subscribe(this, &MonsterSpawner::Destroy);
}

void MonsterSpawner::OnFirstFrame() {
    Monster* created = monster.Get();
    if (!created) {
        engine::Log::Info("Monster: ");
        engine::Log::Error("Null here");
        return;
    }
    EventManager::PlayerUsedMonsterTrigger.Subscribe(this, &MonsterSpawner::OnPlayerUseMonsterCallTrigger);
    created->PlayerOutOfSight.Subscribe(this, &MonsterSpawner::OnPlayerOutOfMonsterVision);
    created->PlayerInOfSight.Subscribe(this, &MonsterSpawner::OnPlayerInMonsterVision);
    // Remembers that the call-volume subscription was made, since the early return above skips it;
    // OnDestroyed undoes it only in that case.
    subscribed = true;
    EventsExtensions::ActionSafeCall(MonsterAppear);
}

void MonsterSpawner::OnDestroyed() {
    // The flags are static and outlive this component, so they are cleared here; left raised, they
    // would keep doors and call volumes blocked with no spawner to lower them.
    isMonsterEnabled = false;
    monsterTemplate.clear();
    isStandartMonsterEnabled = false;
    if (Monster* created = monster.Get()) {
        created->PlayerOutOfSight.Unsubscribe(this, &MonsterSpawner::OnPlayerOutOfMonsterVision);
        created->PlayerInOfSight.Unsubscribe(this, &MonsterSpawner::OnPlayerInMonsterVision);
    }
    EventManager::PlayerEnteredFinalRoomCorridor.Unsubscribe(this, &MonsterSpawner::Destroy);
    if (subscribed) EventManager::PlayerUsedMonsterTrigger.Unsubscribe(this, &MonsterSpawner::OnPlayerUseMonsterCallTrigger);
}

void MonsterSpawner::Destroy() { engine::SceneManager::Destroy(&Object()); }

void MonsterSpawner::OnPlayerUseMonsterCallTrigger(engine::Transform* usedTrigger) {
    Monster* created = monster.Get();
    if (!created || !usedTrigger) {
        engine::Log::Error("Null here");
        return;
    }
    // A volume used during a hunt is ignored before spawnPoints is touched, so the search stays
    // within the volume that brought the monster out.
    if (isMonsterEnabled) return;

    spawnPoints.clear();
    usedTrigger->ForEachActiveInHierarchy([this](engine::Transform& point) { spawnPoints.emplace_back(&point); });
    // One entry means the volume has no active child to spawn at. With three such children the
    // list holds 4 entries and the draw below runs over 1, 2 and 3.
    if (spawnPoints.size() < 2) {
        engine::Log::Error("No spawn points.");
        return;
    }
    // Index 0 is the volume itself, never a spawn point.
    const int index = engine::Random::Range(1, static_cast<int>(spawnPoints.size()));
    created->WarpAgent(spawnPoints[static_cast<size_t>(index)]->Position());
    created->Enable();
    // Raised only after every early return, so a call that fails leaves the monster available to
    // the next volume.
    SetMonsterOut(true);
    if (PlayerAudioSystem* audio = PlayerAudioSystem::Instance()) {
        audio->FromMainToMonsterTheme();
        audio->PlaySoundVoiceMonster();
    }
    created->StartStepsSoundCorotuine();
}

void MonsterSpawner::OnPlayerOutOfMonsterVision() {
    Monster* created = monster.Get();
    if (!created || spawnPoints.empty()) {
        engine::Log::Error("Null here");
        return;
    }
    // Here the volume's own place may be chosen: the monster searches the whole volume.
    const int index = engine::Random::Range(0, static_cast<int>(spawnPoints.size()));
    // The points were gathered when the volume was used and may have gone since, so the chosen one
    // is checked; if it is gone, no new destination is set but the countdown still starts.
    if (engine::Transform* point = spawnPoints[static_cast<size_t>(index)].Get()) created->SetDestination(point->Position());
    // At most one countdown: a loss of sight that follows another without regained sight between
    // cannot happen (the monster reports a loss only while it counts the player as seen).
    StopSequence(DISABLE_SEQUENCE);
    StartSequence(DISABLE_SEQUENCE, DisableMonster());
}

void MonsterSpawner::OnPlayerInMonsterVision() {
    if (!monster.Get()) {
        engine::Log::Error("Null here");
        return;
    }
    // Only the countdown ends here: the monster remains out, its flags stay raised and the music
    // does not change.
    StopSequence(DISABLE_SEQUENCE);
}

engine::Sequence MonsterSpawner::DisableMonster() {
    if (!monsterHidePoint.Get()) co_return;
    Monster* created = monster.Get();
    if (!created) co_return;
    co_await engine::Seconds(created->timeToDisable);

    // Both objects are looked up again because either may have been destroyed during the wait.
    created = monster.Get();
    engine::Transform* hidePoint = monsterHidePoint.Get();
    if (!created || !hidePoint) co_return;
    // Disable halts the monster where it stands, so it comes before the move to the hide point.
    created->Disable();
    created->GetTransform().SetPosition(hidePoint->Position());
    SetMonsterOut(false);
    if (PlayerAudioSystem* audio = PlayerAudioSystem::Instance()) audio->FromMonsterToMainTheme();
}

}  // namespace game
