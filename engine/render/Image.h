#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/math/Color.h"

namespace engine {

// RGBA pixels, 8 bits a channel, rows top to bottom.
struct Image {
    int Width = 0;
    int Height = 0;
    std::vector<std::uint8_t> Pixels;  // Width * Height * 4 bytes

    bool IsEmpty() const { return Width <= 0 || Height <= 0; }
    // Reads a PNG (or any format stb_image knows). A missing or damaged file gives an empty
    // image and one log line naming the file.
    static Image Load(const std::string& path);
    // Writes a PNG; false (and a log line) when the file cannot be written.
    bool SavePng(const std::string& path) const;

    Color PixelAt(int x, int y) const;  // (0, 0) is the top-left pixel; out of range is clear
};

}  // namespace engine
