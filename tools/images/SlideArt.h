#pragma once

#include "tools/images/Canvas.h"

namespace tools {

// The ten story pictures of the two slide shows (1-4 before a new game, 5-10 after the end), all
// in one style: cold dark greys, sick yellow light, one red accent.
class SlideArt {
public:
    static constexpr int Width = 1280;
    static constexpr int Height = 720;
    // `number` 1..10; false for any other number.
    static bool Draw(int number, Canvas& canvas);
};

}  // namespace tools
