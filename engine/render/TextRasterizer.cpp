/*
 * Turns UTF-8 text into images with SDL_ttf: white pixels whose alpha is the glyphs' coverage.
 * Measure and Rasterize both start from Lines, which splits at newlines and wraps at spaces, and
 * take their font handle from Font, which opens each size and weight on first use and keeps it.
 * Open builds those handles over file bytes held in the FontFile, so the bytes must outlive the
 * handles. Without a usable font Lines returns nothing, so the size is zero and the image empty;
 * callers get no exception, just a line in the log.
 */
#include "engine/render/TextRasterizer.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <optional>
#include <utility>

#include "engine/core/Log.h"
#include "engine/math/MathUtil.h"
#include "engine/platform/FileSystem.h"

namespace engine {

TextRasterizer::TextRasterizer(std::string regularFontPath, std::string boldFontPath)
    : regularFont(std::move(regularFontPath)), boldFont(std::move(boldFontPath)) {
    // SDL_ttf counts its initialisations, so several rasterizers (game and tests) can coexist.
    if (TTF_Init() == 0) {
        ttfReady = true;
    } else {
        Log::Error(std::string("Text: cannot start the font library: ") + TTF_GetError());
    }
}

TextRasterizer::~TextRasterizer() {
    // Handles must be closed before TTF_Quit, and while the font bytes they read from, which are
    // members, still exist. Null entries stand for opens that failed.
    for (auto& [key, font] : fonts) {
        if (font) TTF_CloseFont(font);
    }
    if (ttfReady) TTF_Quit();
}

// True when either file opens, since the regular weight falls back to the bold file.
bool TextRasterizer::HasFont() { return Font(24, false) != nullptr; }

_TTF_Font* TextRasterizer::Font(int size, bool bold) {
    if (!ttfReady) return nullptr;
    // Clamped before the key is made, so sizes 600 and 512 share one entry.
    size = Clamp(size, 1, 512);
    const auto key = std::make_pair(size, bold);
    // A stored nullptr is returned as well, so a size that failed is not tried again.
    if (auto found = fonts.find(key); found != fonts.end()) return found->second;
    TTF_Font* font = bold ? Open(boldFont, size) : nullptr;
    if (!font) font = Open(regularFont, size);
    // Text in the other weight reads better than no text at all.
    if (!font && !bold) font = Open(boldFont, size);
    // Kept under the weight asked for, even when the other file supplied it. One file may then be
    // open twice, but each handle has one entry and is closed once.
    fonts[key] = font;
    return font;
}

TextRasterizer::FontFile::FontFile(std::string file) : path(std::move(file)) {}

// Through the game's own reader, like every other file: a FIFO or a device in place of a font
// must not block the game before its menu, and a huge file is refused before it is read. The
// bytes stay in memory for as long as fonts made from them are open.
_TTF_Font* TextRasterizer::Open(FontFile& file, int size) {
    if (!file.read) {
        // Set before the outcome is known: a file is read once, and a failed read stands for every
        // later size.
        file.read = true;
        std::string failure;
        if (std::optional<std::string> bytes = FileSystem::ReadFile(file.path, &failure, MAX_FONT_BYTES);
            bytes && !bytes->empty()) {
            file.bytes = std::move(*bytes);
            file.usable = true;
        } else if (bytes) {
            file.failure = "it is empty";
        } else {
            file.failure = failure.empty() ? "it is missing" : failure;
        }
    }
    TTF_Font* font = nullptr;
    if (file.usable) {
        // SDL reads these bytes in place without copying them, so `bytes` must not change once a
        // font is open.
        SDL_RWops* memory = SDL_RWFromConstMem(file.bytes.data(), static_cast<int>(file.bytes.size()));
        // The 1 hands the stream to SDL_ttf, which frees it with the font, or at once if opening
        // fails.
        font = memory ? TTF_OpenFontRW(memory, 1, size) : nullptr;
        if (!font && file.failure.empty()) file.failure = TTF_GetError();
    }
    if (!font && !file.reported) {
        file.reported = true;
        Log::Error("Text: cannot open the font \"" + file.path + "\": " + file.failure);
    }
    return font;
}

int TextRasterizer::LineWidth(_TTF_Font* font, const std::string& line) {
    if (line.empty()) return 0;
    int width = 0, height = 0;
    if (TTF_SizeUTF8(font, line.c_str(), &width, &height) != 0) return 0;
    return width;
}

int TextRasterizer::LineHeight(_TTF_Font* font, const TextStyle& style) {
    // A spacing of 1.5 on a 30 pixel skip gives 45; a spacing of 0 counts as 0.1 and gives 3.
    return std::max(1, static_cast<int>(std::lround(TTF_FontLineSkip(font) * std::max(0.1f, style.LineSpacing))));
}

std::vector<std::string> TextRasterizer::Lines(std::string_view utf8, const TextStyle& style, float wrapWidth) {
    std::vector<std::string> lines;
    TTF_Font* font = Font(style.FontSize, style.Bold);
    if (!font || utf8.empty()) return lines;
    const bool wrap = style.Wrap && wrapWidth > 0;
    std::size_t start = 0;
    // `<=` lets text ending in a newline yield a last empty line: "a\n" gives "a" and "".
    while (start <= utf8.size()) {
        const std::size_t end = std::min(utf8.find('\n', start), utf8.size());
        const std::string_view paragraph = utf8.substr(start, end - start);
        if (!wrap) {
            lines.emplace_back(paragraph);
        } else {
            // Greedy: add words while the line still fits.
            std::string line;
            std::size_t at = 0;
            while (at <= paragraph.size()) {
                const std::size_t space = std::min(paragraph.find(' ', at), paragraph.size());
                const std::string word(paragraph.substr(at, space - at));
                const std::string candidate = line.empty() ? word : line + " " + word;
                // A word wider than the wrap width gets a line of its own and is not split, so the
                // measured width can exceed wrapWidth.
                if (!line.empty() && static_cast<float>(LineWidth(font, candidate)) > wrapWidth) {
                    lines.push_back(line);
                    line = word;
                } else {
                    line = candidate;
                }
                at = space + 1;
            }
            lines.push_back(line);
        }
        start = end + 1;
    }
    return lines;
}

Vector2 TextRasterizer::Measure(std::string_view utf8, const TextStyle& style, float wrapWidth) {
    const std::vector<std::string> lines = Lines(utf8, style, wrapWidth);
    if (lines.empty()) return Vector2::Zero();
    TTF_Font* font = Font(style.FontSize, style.Bold);
    int width = 0;
    for (const std::string& line : lines) width = std::max(width, LineWidth(font, line));
    // The last line counts with its full font height, the others with their spacing: 3 lines at 30
    // with a font height of 28 make 88.
    const int height = LineHeight(font, style) * static_cast<int>(lines.size() - 1) + TTF_FontHeight(font);
    return {static_cast<float>(width), static_cast<float>(height)};
}

Image TextRasterizer::Rasterize(std::string_view utf8, const TextStyle& style, float wrapWidth) {
    const std::vector<std::string> lines = Lines(utf8, style, wrapWidth);
    const Vector2 size = Measure(utf8, style, wrapWidth);
    Image image;
    // Text of nothing but newlines has lines but no width, and gives an empty image too.
    if (lines.empty() || size.x <= 0 || size.y <= 0) return image;
    TTF_Font* font = Font(style.FontSize, style.Bold);
    image.Width = static_cast<int>(size.x);
    image.Height = static_cast<int>(size.y);
    image.Pixels.assign(static_cast<std::size_t>(image.Width) * image.Height * 4, 0);
    // White everywhere, so bilinear filtering at glyph edges never pulls in a dark fringe.
    for (std::size_t i = 0; i < image.Pixels.size(); i += 4) std::memset(&image.Pixels[i], 255, 3);

    const int lineHeight = LineHeight(font, style);
    for (std::size_t index = 0; index < lines.size(); ++index) {
        // An empty line draws nothing but still takes its height, since y comes from the index.
        if (lines[index].empty()) continue;
        SDL_Surface* rendered = TTF_RenderUTF8_Blended(font, lines[index].c_str(), SDL_Color{255, 255, 255, 255});
        if (!rendered) {
            Log::Error(std::string("Text: cannot draw a line: ") + TTF_GetError());
            continue;
        }
        // In this format alpha is the top 8 bits of each 32-bit pixel, which the shift by 24 below
        // relies on.
        SDL_Surface* surface = SDL_ConvertSurfaceFormat(rendered, SDL_PIXELFORMAT_ARGB8888, 0);
        SDL_FreeSurface(rendered);
        if (!surface) continue;
        int x = 0;
        if (style.Align == TextAlign::Center) x = (image.Width - surface->w) / 2;
        if (style.Align == TextAlign::Right) x = image.Width - surface->w;
        const int y = static_cast<int>(index) * lineHeight;
        SDL_LockSurface(surface);
        for (int row = 0; row < surface->h && y + row < image.Height; ++row) {
            // Rows are found by pitch, in bytes, because a surface row may be padded beyond its
            // pixels.
            const auto* source = reinterpret_cast<const std::uint32_t*>(
                static_cast<const std::uint8_t*>(surface->pixels) + static_cast<std::ptrdiff_t>(row) * surface->pitch);
            for (int column = 0; column < surface->w; ++column) {
                const int tx = x + column;
                if (tx < 0 || tx >= image.Width) continue;
                const std::uint8_t alpha = static_cast<std::uint8_t>(source[column] >> 24);
                std::uint8_t& target = image.Pixels[(static_cast<std::size_t>(y + row) * image.Width + tx) * 4 + 3];
                // With tight spacing lines overlap; taking the larger alpha stops a line's
                // transparent pixels from erasing the one above.
                target = std::max(target, alpha);
            }
        }
        SDL_UnlockSurface(surface);
        SDL_FreeSurface(surface);
    }
    return image;
}

}  // namespace engine
