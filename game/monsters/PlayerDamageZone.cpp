/*
 * Reports the player's body entering and leaving the strike volume, ignoring other colliders
 * through the vision zone's IsPlayerBody; dealing damage is left to listeners.
 */
#include "game/monsters/PlayerDamageZone.h"

#include "game/core/EventsExtensions.h"
#include "game/monsters/MonsterVisionZone.h"

namespace game {

void PlayerDamageZone::OnTriggerEntered(engine::Collider& other) {
    if (IsPlayerBody(other)) EventsExtensions::ActionSafeCall(PlayerInDamageZone);
}

void PlayerDamageZone::OnTriggerLeft(engine::Collider& other) {
    if (IsPlayerBody(other)) EventsExtensions::ActionSafeCall(PlayerOutOfDamageZone);
}

}  // namespace game
