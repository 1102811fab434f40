/*
 * Declares a stateless entry point that takes the image list by mutable reference.
 */
#pragma once

#include <vector>

#include "tools/images/ImageEntry.h"

namespace tools {

class InterfaceArt {
public:
    static void Add(std::vector<ImageEntry>& entries);
};

}  // namespace tools
