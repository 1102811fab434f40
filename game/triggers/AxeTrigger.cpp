/*
 * Waits for the player to exist, then lets the base class fire only while the player faces the
 * right way. Until the delayed search succeeds IsWorks returns false, which leaves the volume
 * armed.
 */
#include "game/triggers/AxeTrigger.h"

#include "engine/core/SceneManager.h"
#include "game/core/EventManager.h"
#include "game/player/Player.h"

namespace game {

void AxeTrigger::OnFirstFrame() { StartSequence(FindPlayer()); }

engine::Sequence AxeTrigger::FindPlayer() {
    co_await engine::Seconds(FIND_PLAYER_DELAY);
    player = engine::SceneManager::FindObjectOfType<Player>();
}

bool AxeTrigger::IsWorks() {
    const Player* found = player.Get();
    if (found == nullptr) return false;
    const engine::Transform* body = found->Transform.Get();
    if (body == nullptr) return false;
    const float yaw = body->EulerAngles().y;
    // A yaw of 270 passes; exactly 210 or 330 does not.
    return yaw > MIN_YAW && yaw < MAX_YAW;
}

void AxeTrigger::InvokeAction(engine::Collider& /*other*/) {
    if (engine::SceneObject* axe = Axe.Get()) axe->SetActive(true);
    // The twin goes at once, so that it cannot fire for the same axe.
    if (engine::SceneObject* twin = otherAxeTrigger.Get()) engine::SceneManager::Destroy(twin);
    StartSequence("WaitBeforeCreepySound", WaitBeforeCreepySound());
}

engine::Sequence AxeTrigger::WaitBeforeCreepySound() {
    co_await engine::Seconds(CREEPY_SOUND_DELAY);
    EventManager::RaiseScreamerOneShotRequest();
}

}  // namespace game
