#pragma once

#include "engine/core/Component.h"

namespace engine {

// A reference the level data can point at (the padlock keeps one to its own animated parts).
// Nothing in the game drives it, so it holds no state; clip playback is ClipAnimation's job.
class Animator : public Component {};

}  // namespace engine
