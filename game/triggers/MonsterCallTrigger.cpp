/*
 * Passes the player's entry to EventManager, with this volume's transform as the place, once the
 * checks allow it.
 */
#include "game/triggers/MonsterCallTrigger.h"

#include "engine/data/Layers.h"
#include "engine/physics/Collider.h"
#include "game/core/EventManager.h"
#include "game/monsters/MonsterSpawner.h"

namespace game {

void MonsterCallTrigger::OnCreated() { canInteract = true; }

void MonsterCallTrigger::OnFirstFrame() { isTriggerUsed = false; }

void MonsterCallTrigger::OnTriggerEntered(engine::Collider& other) {
    if (!canInteract) return;
    if (other.Object().Layer() != engine::Layers::NameToLayer("Player")) return;
    // Returns before the flag is set, so an entry while the monster is out costs nothing.
    if (MonsterSpawner::isStandartMonsterEnabled || isTriggerUsed) return;
    EventManager::RaisePlayerUsedMonsterTrigger(&GetTransform());
    isTriggerUsed = true;
}

}  // namespace game
