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
    // The most pixels a picture may have: 8192 x 8192, four times the largest texture a phone
    // takes.
    static constexpr long long MAX_PIXELS = 8192LL * 8192;
    // Decodes a picture file's bytes; an empty image and the decoder's reason when it cannot.
    static Image Decode(const std::string& bytes, std::string& failure);
    // The size a picture file's header gives, without decoding it; false when the bytes are not
    // a picture stb_image knows.
    static bool ReadSize(const std::string& bytes, int& width, int& height);
    // Writes a PNG; false (and a log line) when the file cannot be written.
    bool SavePng(const std::string& path) const;

    Color PixelAt(int x, int y) const;
    // The next smaller level of a mipmap chain: half the width and height (at least 1), each
    // pixel the mean of the 2x2 block it covers (an odd last row or column is left out).
    Image HalfSize() const;  // (0, 0) is the top-left pixel; out of range is clear
};

}  // namespace engine
