/*
 * Turns trigger callbacks into two events, passing on only colliders whose object is on the
 * "Player" layer.
 */
#include "game/monsters/MonsterVisionZone.h"

#include "engine/data/Layers.h"
#include "engine/physics/Collider.h"
#include "game/core/EventsExtensions.h"

namespace game {

// Looks at the collider's own object only, so the layer of a parent object does not count.
bool IsPlayerBody(const engine::Collider& collider) {
    return collider.Object().Layer() == engine::Layers::NameToLayer("Player");
}

void MonsterVisionZone::OnCreated() { isPlayerInVisionZone = false; }

void MonsterVisionZone::OnTriggerEntered(engine::Collider& other) {
    if (IsPlayerBody(other)) EventsExtensions::ActionSafeCall(PlayerAppear);
}

void MonsterVisionZone::OnTriggerLeft(engine::Collider& other) {
    if (IsPlayerBody(other)) EventsExtensions::ActionSafeCall(PlayerDissapear);
}

}  // namespace game
