/*
 * Turns the Opened list of the CommodeDoor on the same object into EventManager's
 * player-had-seen-note event, from creation until destruction.
 */
#include "game/doors/FinalCommodeDoor.h"

#include "engine/core/Log.h"
#include "game/core/EventManager.h"
#include "game/doors/CommodeDoor.h"

namespace game {

void FinalCommodeDoor::OnCreated() {
    commodeDoor = GetComponent<CommodeDoor>();
    if (!commodeDoor) {
        engine::Log::Error("FinalCommodeDoor '" + Object().Name() +
                           "': no CommodeDoor on its object; the ending cannot start here");
        return;
    }
    commodeDoor->Opened.Subscribe(this, &FinalCommodeDoor::OnOpened);
}

void FinalCommodeDoor::OnDestroyed() {
    // The reference is empty when creation found no door, and then there is nothing to
    // unsubscribe.
    if (CommodeDoor* door = commodeDoor.Get()) door->Opened.Unsubscribe(this, &FinalCommodeDoor::OnOpened);
}

void FinalCommodeDoor::OnOpened() { EventManager::RaisePlayerHadSeenNote(); }

}  // namespace game
