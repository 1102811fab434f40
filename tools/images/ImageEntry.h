#pragma once

#include <functional>
#include <string>

#include "tools/images/Canvas.h"

namespace tools {

// One generated picture: its resource path (without ".png"), the build group that makes it, its
// size, whether it has transparency, how it is drawn, and whether it is drawn as a scalable
// picture (".svg") instead.
struct ImageEntry {
    std::string path;
    std::string group;
    int width = 0;
    int height = 0;
    bool alpha = false;
    std::function<bool(Canvas&)> draw;
    bool scalable = false;
};

}  // namespace tools
