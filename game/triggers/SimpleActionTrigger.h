#pragma once

#include "engine/data/CallbackList.h"
#include "game/triggers/AbstractActionTrigger.h"

namespace game {

// Runs the level's calls once when the player walks in.
class SimpleActionTrigger : public AbstractActionTrigger {
public:
    engine::CallbackList Action;

protected:
    void InvokeAction(engine::Collider& other) override;
};

}  // namespace game
