#include "game/monsters/LinearMonsterTrigger.h"

#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"
#include "game/core/EventsExtensions.h"
#include "game/monsters/LinearMonster.h"

namespace game {

engine::Event<> LinearMonsterTrigger::LinearMosnterTriggerActivated;

void LinearMonsterTrigger::Activate() {
    // Its object, or a relative that fired first, is already on its way out (the body can enter
    // two relatives within one frame, before removal takes effect): the scare has happened.
    if (IsDestroyed() || Object().IsDestroyed()) return;

    EventsExtensions::ActionSafeCall(LinearMosnterTriggerActivated);

    if (engine::SceneObject* phrase = MosnterGonePhraseTrigger.Get()) {
        phrase->SetActive(true);
    } else {
        engine::Log::Error("LinearMonsterTrigger on '" + Object().Name() + "': MosnterGonePhraseTrigger is not set");
    }

    if (game::LinearMonster* monster = LinearMonster.Get()) {
        monster->Activate(StartPoint, TargetPoint);
    } else {
        engine::Log::Error("LinearMonsterTrigger on '" + Object().Name() +
                           "': LinearMonster is not set; no creature walks");
    }

    for (const engine::Ref<LinearMonsterTrigger>& relative : RelativeTriggers) {
        if (LinearMonsterTrigger* other = relative.Get(); other && other != this) {
            engine::SceneManager::Destroy(&other->Object());
        }
    }
    engine::SceneManager::Destroy(&Object());
}

}  // namespace game
