#pragma once

#include <string>
#include <vector>

#include "engine/core/Component.h"

namespace game {

// What every door the player can aim at shares: the lock with its refusal messages and the flag
// that lets the player use it. Doors never look for the player: the player's aiming calls
// InteractWith, and level triggers, checkpoints, the padlock and the final scene call the rest.
class BaseDoor : public engine::Component {
public:
    // A locked door refuses to open; closing ignores the lock.
    bool IsLocked = false;
    // Shown by the player when this door refuses to open (empty: the default locked text).
    std::vector<std::string> LockedMessagesIDs;
    // Scripted scenes clear it to take a door out of the player's hands.
    bool isInteractable = true;

    virtual void Open() = 0;
    virtual void Close() = 0;
    // The player's use: opens a closed door, closes an open one unless the chasing monster is
    // out, ignores a moving one.
    virtual void InteractWith() = 0;
};

}  // namespace game
