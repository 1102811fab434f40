#pragma once

#include <string>

#include "tools/audio/Signal.h"

namespace tools {

// Decodes an Ogg Vorbis file, so the generator can measure what the game will actually play.
class OggVorbisReader {
public:
    // Returns an empty signal and fills `error` when the file cannot be decoded.
    static Signal Read(const std::string& path, std::string& error);
};

}  // namespace tools
