#pragma once

#include <array>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "engine/math/Color.h"
#include "engine/math/Vector2.h"
#include "engine/render/Texture.h"

namespace engine {

// A rectangle in window pixels, (0, 0) at the top-left, y down.
struct OverlayRect {
    float X = 0, Y = 0, Width = 0, Height = 0;
    bool Contains(Vector2 point) const {
        return point.x >= X && point.y >= Y && point.x < X + Width && point.y < Y + Height;
    }
};

enum class TextAlign { Left, Center, Right };
enum class TextVerticalAlign { Top, Middle, Bottom };

struct TextStyle {
    int FontSize = 24;  // pixels
    bool Bold = false;
    Color Tint = Color::White();
    TextAlign Align = TextAlign::Left;
    TextVerticalAlign VerticalAlign = TextVerticalAlign::Top;
    bool Wrap = true;          // break lines at the rectangle's width
    float LineSpacing = 1.0f;  // times the font's line height
};

// One textured or plain quad. Corners run top-left, top-right, bottom-right, bottom-left, so
// rotated quads (a spinning save icon) need nothing special.
struct OverlayQuad {
    std::array<Vector2, 4> Corners;
    Color Tint = Color::White();
    std::shared_ptr<Texture> Image;  // nullptr: plain colour
    Vector2 UvMin{0, 0};             // texture coordinates at the bottom-left corner
    Vector2 UvMax{1, 1};             // and at the top-right corner
    std::optional<OverlayRect> Clip;
};

struct OverlayText {
    std::string Utf8;
    OverlayRect Rect;
    TextStyle Style;
    std::optional<OverlayRect> Clip;
};

// The canvas pass of one frame: quads and text labels drawn in the order they were added,
// over every camera. The canvas fills it each frame; the renderer empties it after drawing.
class OverlayBatch {
public:
    using Item = std::variant<OverlayQuad, OverlayText>;

    void AddRect(const OverlayRect& rect, Color tint, std::shared_ptr<Texture> image = nullptr, Vector2 uvMin = {0, 0},
                 Vector2 uvMax = {1, 1}, std::optional<OverlayRect> clip = std::nullopt);
    // A rectangle turned by `degrees` (clockwise on screen) about its centre.
    void AddRotatedRect(Vector2 center, Vector2 size, float degrees, Color tint,
                        std::shared_ptr<Texture> image = nullptr, std::optional<OverlayRect> clip = std::nullopt);
    void AddQuad(OverlayQuad quad);
    void AddText(std::string utf8, const OverlayRect& rect, const TextStyle& style,
                 std::optional<OverlayRect> clip = std::nullopt);

    const std::vector<Item>& Items() const { return items; }
    bool Empty() const { return items.empty(); }
    void Clear() { items.clear(); }

    // How many draw calls the items take: neighbouring quads with the same picture and clip
    // share one; each text label takes its own. With a cover (LastCover) only it and what
    // follows are drawn, the cover on its own. Both backends count with this.
    int DrawCallCount(std::optional<std::size_t> cover = std::nullopt) const;
    // The last item that hides the whole window of this size: an opaque quad, square to the
    // window and not clipped, over all of it (a note, a slide, a card, the menu's picture).
    // Nothing before it shows, nor any camera's picture; none when there is no such item.
    std::optional<std::size_t> LastCover(float width, float height) const;

private:
    std::vector<Item> items;
};

}  // namespace engine
