#include "game/triggers/SequentActionTrigger.h"

namespace game {

void SequentActionTrigger::InvokeAction(engine::Collider& /*other*/) {
    StartSequence(ACTIONS_SEQUENCE, ActionsCoroutine());
}

engine::Sequence SequentActionTrigger::ActionsCoroutine() {
    // The length is read again on every turn: a call may change the lists.
    for (std::size_t index = 0; index < ActionsList.size(); ++index) {
        ActionsList[index].Invoke();
        co_await engine::Seconds(TimeBetweenActions);
    }
}

}  // namespace game
