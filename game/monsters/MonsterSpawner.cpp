/*
 * Moves one monster through parked, hunting and searching in response to events. Creation places
 * it at the hide point, and the first frame subscribes to the trigger event and to the monster's
 * sight events. A used trigger refills spawnPoints, warps the monster to one of them and raises
 * both flags. Losing sight picks a destination from that same list and starts the DisableMonster
 * countdown, which regained sight stops. If the countdown runs out, the monster is parked and the
 * flags drop, so the next trigger is accepted again.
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
    // The flag is static, so a value left over from an earlier scene would make
    // OnPlayerUseMonsterCallTrigger ignore its first call.
    isMonsterEnabled = false;

    // An unknown template or a failed instantiation leaves monster empty; OnFirstFrame then logs
    // it and subscribes to nothing.
    if (engine::SceneManager::HasTemplate(MONSTER_TEMPLATE)) {
        monsterTemplate = MONSTER_TEMPLATE;
        if (engine::SceneObject* spawned = engine::SceneManager::Instantiate(monsterTemplate)) {
            monster = spawned->GetComponent<Monster>();
            spawned->GetTransform().SetPosition(hidePoint->Position());
        }
    }
    EventManager::PlayerEnteredFinalRoomCorridor.Subscribe(this, &MonsterSpawner::Destroy);
}

void MonsterSpawner::OnFirstFrame() {
    Monster* spawned = monster.Get();
    if (!spawned) {
        engine::Log::Info("Monster: ");
        engine::Log::Error("Null here");
        return;
    }
    EventManager::PlayerUsedMonsterTrigger.Subscribe(this, &MonsterSpawner::OnPlayerUseMonsterCallTrigger);
    spawned->PlayerOutOfSight.Subscribe(this, &MonsterSpawner::OnPlayerOutOfMonsterVision);
    spawned->PlayerInOfSight.Subscribe(this, &MonsterSpawner::OnPlayerInMonsterVision);
    // Tells OnDestroyed that the trigger subscription was made, since the early return above skips
    // it.
    subscribed = true;
    EventsExtensions::ActionSafeCall(MonsterAppear);
}

void MonsterSpawner::OnDestroyed() {
    isMonsterEnabled = false;
    monsterTemplate.clear();
    isStandartMonsterEnabled = false;
    if (Monster* spawned = monster.Get()) {
        spawned->PlayerOutOfSight.Unsubscribe(this, &MonsterSpawner::OnPlayerOutOfMonsterVision);
        spawned->PlayerInOfSight.Unsubscribe(this, &MonsterSpawner::OnPlayerInMonsterVision);
    }
    EventManager::PlayerEnteredFinalRoomCorridor.Unsubscribe(this, &MonsterSpawner::Destroy);
    if (subscribed)
        EventManager::PlayerUsedMonsterTrigger.Unsubscribe(this, &MonsterSpawner::OnPlayerUseMonsterCallTrigger);
}

void MonsterSpawner::Destroy() { engine::SceneManager::Destroy(&Object()); }

void MonsterSpawner::OnPlayerUseMonsterCallTrigger(engine::Transform* usedTrigger) {
    Monster* spawned = monster.Get();
    if (!spawned || !usedTrigger) {
        engine::Log::Error("Null here");
        return;
    }
    // Checked before spawnPoints is cleared: a second trigger during a hunt neither moves the
    // monster nor replaces the points it searches.
    if (isMonsterEnabled) return;

    spawnPoints.clear();
    usedTrigger->ForEachActiveInHierarchy([this](engine::Transform& point) { spawnPoints.emplace_back(&point); });
    // The list starts with the volume, so a size of 1 means there is no point to spawn at. With
    // three further points the size is 4 and the draw gives 1, 2 or 3, as the upper bound is
    // exclusive.
    if (spawnPoints.size() < 2) {
        engine::Log::Error("No spawn points.");
        return;
    }
    // Index 0 is the volume itself, never a spawn point.
    const int index = engine::Random::Range(1, static_cast<int>(spawnPoints.size()));
    // Moved first and enabled second, so the monster is not switched on while still at the hide
    // point.
    spawned->WarpAgent(spawnPoints[static_cast<size_t>(index)]->Position());
    spawned->Enable();
    SetMonsterOut(true);
    if (PlayerAudioSystem* audio = PlayerAudioSystem::Instance()) {
        audio->FromMainToMonsterTheme();
        audio->PlaySoundVoiceMonster();
    }
    spawned->StartStepsSoundCorotuine();
}

void MonsterSpawner::OnPlayerOutOfMonsterVision() {
    Monster* spawned = monster.Get();
    // The list stays empty until a trigger has been used, and a draw from an empty list would have
    // no valid index.
    if (!spawned || spawnPoints.empty()) {
        engine::Log::Error("Null here");
        return;
    }
    // Here the volume's own place may be chosen: the monster searches the whole volume.
    const int index = engine::Random::Range(0, static_cast<int>(spawnPoints.size()));
    // A point may have gone since the trigger was used; then no new destination is set, but the
    // countdown still starts.
    if (engine::Transform* point = spawnPoints[static_cast<size_t>(index)].Get())
        spawned->SetDestination(point->Position());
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
    StopSequence(DISABLE_SEQUENCE);
}

engine::Sequence MonsterSpawner::DisableMonster() {
    if (!monsterHidePoint.Get()) co_return;
    Monster* spawned = monster.Get();
    if (!spawned) co_return;
    co_await engine::Seconds(spawned->timeToDisable);

    // Both references are looked up again because either object may have been destroyed during the
    // wait.
    spawned = monster.Get();
    engine::Transform* hidePoint = monsterHidePoint.Get();
    if (!spawned || !hidePoint) co_return;
    spawned->Disable();
    spawned->GetTransform().SetPosition(hidePoint->Position());
    SetMonsterOut(false);
    if (PlayerAudioSystem* audio = PlayerAudioSystem::Instance()) audio->FromMonsterToMainTheme();
}

}  // namespace game
