/*
 * InvokeAction runs the Action list and ignores which collider entered.
 */
#include "game/triggers/SimpleActionTrigger.h"

namespace game {

void SimpleActionTrigger::InvokeAction(engine::Collider& /*other*/) { Action.Invoke(); }

}  // namespace game
