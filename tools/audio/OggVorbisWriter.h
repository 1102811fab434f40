#pragma once

#include <cstdint>
#include <string>

#include "tools/audio/Signal.h"

namespace tools {

// Encodes a clip as Ogg Vorbis. The stream serial number is given, not drawn, so the same clip
// always gives the same bytes.
class OggVorbisWriter {
public:
    // quality in [-0.1, 1] (libvorbis VBR). Returns false and fills `error` on failure.
    static bool Write(const std::string& path, const Signal& signal, float quality, std::uint32_t serial,
                      std::string& error);
};

}  // namespace tools
