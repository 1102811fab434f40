#pragma once

#include <string>

#include "engine/data/TypeRegistry.h"

namespace engine {

// A call that a clip makes when its playback passes `Time` (seconds into the clip): the method
// named `FunctionName` on every component of the animated object that has it, with `Argument`.
struct AnimationEvent {
    float Time = 0.0f;
    std::string FunctionName;
    engine::Argument Argument;
};

}  // namespace engine
