/*
 * On the player's entry, requests the message named by messageId, then destroys its own object so
 * that the request is not repeated.
 */
#include "game/triggers/PhraseOnTrigger.h"

#include "engine/core/SceneManager.h"
#include "engine/physics/Collider.h"
#include "game/core/EventManager.h"

namespace game {

void PhraseOnTrigger::OnTriggerEntered(engine::Collider& other) {
    if (!Object().ActiveInHierarchy() || other.Object().Layer() != PLAYER_LAYER_NUMBER) return;
    EventManager::RaiseShowMessageByIdRequest(messageId);
    engine::SceneManager::Destroy(&Object());
}

}  // namespace game
