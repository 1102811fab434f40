/*
 * Declares the registration call that appends the voice clips to a shared list.
 */
#pragma once

#include <vector>

#include "tools/audio/SoundEntry.h"

namespace tools {

class VoiceRecipes {
public:
    static void Add(std::vector<SoundEntry>& entries);
};

}  // namespace tools
