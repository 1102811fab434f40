#pragma once

#include "tools/audio/Signal.h"

namespace tools {

// A plain comb-and-allpass room (eight combs and four allpasses per side, the right side's delays
// spread a little for width). Tiled rooms and corridors are what make this hospital sound empty.
class Reverb {
public:
    struct Settings {
        float roomSize = 0.8f;  // [0, 1]: longer tail
        float damping = 0.4f;   // [0, 1]: duller tail
        float wet = 0.3f;
        float dry = 1.0f;
        double tailSeconds = 2.0;  // silence added so the tail is not cut
    };

    // Returns a stereo signal; a mono input is spread to two sides by the room.
    static Signal Apply(const Signal& in, const Settings& settings);
};

}  // namespace tools
