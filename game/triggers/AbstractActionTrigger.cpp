#include "game/triggers/AbstractActionTrigger.h"

#include "engine/data/Layers.h"
#include "engine/physics/Collider.h"

namespace game {

void AbstractActionTrigger::OnTriggerEntered(engine::Collider& other) {
    // The engine brings no entries to a disabled volume, so the layer, the arming and the
    // condition are all that is left to check.
    if (other.Object().Layer() != engine::Layers::NameToLayer("Player")) return;
    if (!isActive || !IsWorks()) return;
    isActive = false;
    InvokeAction(other);
}

}  // namespace game
