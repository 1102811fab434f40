#pragma once

#include <string>

#include "tools/images/Canvas.h"

namespace tools {

// A note as the player reads it: aged paper with a hand-written text. A paragraph that is exactly
// the padlock code (its digits, spaced) is written large and circled, so the code stands out.
class NoteArt {
public:
    static constexpr int Width = 768;
    static constexpr int Height = 1024;
    static void Draw(const std::string& text, const std::string& spacedCode, std::uint64_t seed, Canvas& canvas);
};

}  // namespace tools
