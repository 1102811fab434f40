#pragma once

#include <cstdint>

namespace game {

// The clips the chasing monster plays; Monster turns each into its clip name. IDLE is never
// asked for by the game, but the template may carry an "Idle" clip.
enum class AnimationType : std::int32_t {
    STAND_NO_MOVE = 0,
    IDLE = 1,
    WALK = 2,
    ATTACK = 3,
};

}  // namespace game
