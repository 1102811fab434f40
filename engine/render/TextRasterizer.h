#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/math/Vector2.h"
#include "engine/render/Image.h"
#include "engine/render/OverlayBatch.h"

struct _TTF_Font;

namespace engine {

// Lays out and draws UTF-8 text (Latin and Cyrillic) with DejaVu Sans through SDL_ttf. Needs no
// window, so headless runs measure text exactly as the game window does.
class TextRasterizer {
public:
    explicit TextRasterizer(std::string regularFontPath = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
                            std::string boldFontPath = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf");
    ~TextRasterizer();
    TextRasterizer(const TextRasterizer&) = delete;
    TextRasterizer& operator=(const TextRasterizer&) = delete;

    // The lines the text breaks into: at '\n', and at spaces to stay within wrapWidth pixels
    // when the style wraps (a word longer than the width stays whole on its own line).
    std::vector<std::string> Lines(std::string_view utf8, const TextStyle& style, float wrapWidth);
    // Width and height in pixels of the laid-out text; zero for empty text or without a font.
    Vector2 Measure(std::string_view utf8, const TextStyle& style, float wrapWidth);
    // White glyphs with coverage in alpha, lines aligned as the style says; the overlay tints
    // them. Empty without a font.
    Image Rasterize(std::string_view utf8, const TextStyle& style, float wrapWidth);

    bool HasFont();

private:
    _TTF_Font* Font(int size, bool bold);
    int LineWidth(_TTF_Font* font, const std::string& line);
    int LineHeight(_TTF_Font* font, const TextStyle& style);

    // A font file, read once; its first failure is reported once.
    struct FontFile {
        explicit FontFile(std::string path);
        std::string path;
        std::string bytes;
        bool read = false;
        bool usable = false;
        bool reported = false;
        std::string failure;
    };
    // Far above any font (DejaVu Sans is under 1 MB).
    static constexpr std::uintmax_t MAX_FONT_BYTES = 64ull * 1024 * 1024;
    _TTF_Font* Open(FontFile& file, int size);

    FontFile regularFont;
    FontFile boldFont;
    bool ttfReady = false;
    std::map<std::pair<int, bool>, _TTF_Font*> fonts;
};

}  // namespace engine
