#pragma once

#include <vector>

#include "engine/core/Sequence.h"
#include "engine/data/CallbackList.h"
#include "game/triggers/AbstractActionTrigger.h"

namespace game {

// Runs its lists of level calls one after another, TimeBetweenActions apart, once the player
// walks in. A pause holds the wait.
class SequentActionTrigger : public AbstractActionTrigger {
public:
    static constexpr float MIN_TIME_BETWEEN_ACTIONS = 0.1f;
    static constexpr float MAX_TIME_BETWEEN_ACTIONS = 3.0f;
    static constexpr const char* ACTIONS_SEQUENCE = "ActionsCoroutine";

    std::vector<engine::CallbackList> ActionsList;
    // Seconds of scaled time after each list, the last one included; the level file's value
    // is held to MIN..MAX_TIME_BETWEEN_ACTIONS when it is read.
    float TimeBetweenActions = 1.0f;

protected:
    void InvokeAction(engine::Collider& other) override;

private:
    engine::Sequence ActionsCoroutine();
};

}  // namespace game
