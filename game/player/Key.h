#pragma once

#include <string>

#include "engine/core/Component.h"

namespace game {

// Marks the exit key in the level: the player takes it by aiming at it and pressing the
// interaction button.
class Key : public engine::Component {
public:
    // Which key it is; the game has one, so nothing reads it.
    std::string ID;
};

}  // namespace game
