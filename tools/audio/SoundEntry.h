#pragma once

#include <functional>
#include <string>

#include "tools/audio/Signal.h"
#include "tools/common/Rng.h"

namespace tools {

// What a recipe may use besides its own random numbers.
struct SoundContext {
    std::string speechProgram;  // path of espeak-ng, empty when the voices group is not made
    std::string error;          // a recipe that fails says why here and returns an empty signal
};

// One generated clip: its resource path (without ".ogg"), the build group that makes it, how loud
// its highest sample ends up and how it is made.
struct SoundEntry {
    std::string path;
    std::string group;
    float peak = 0.89f;    // final peak, linear; below 1 so encoding never clips
    float quality = 0.2f;  // Vorbis VBR quality
    std::function<Signal(Rng&, SoundContext&)> make;
};

}  // namespace tools
