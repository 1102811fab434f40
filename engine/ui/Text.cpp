#include "engine/ui/Text.h"

#include <algorithm>
#include <cmath>

namespace engine {

TextStyle Text::StyleFor(float scale, float groupAlpha) const {
    TextStyle style;
    // A size from a damaged file can pass what an int holds once scaled; converting that back
    // is undefined (in practice the most negative int, i.e. the smallest font). The text
    // renderer caps sizes far below this anyway.
    constexpr float LARGEST_FONT_PIXELS = 65536.0f;
    const float pixels = std::round(static_cast<float>(fontSize) * scale);
    style.FontSize = pixels >= 1.0f ? static_cast<int>(std::min(pixels, LARGEST_FONT_PIXELS)) : 1;
    style.Bold = bold;
    style.Tint = FadedColor(groupAlpha);
    const int index = static_cast<int>(alignment);
    const int column = index % 3;
    const int row = index / 3;
    style.Align = column == 0 ? TextAlign::Left : column == 1 ? TextAlign::Center : TextAlign::Right;
    style.VerticalAlign = row == 0   ? TextVerticalAlign::Top
                          : row == 1 ? TextVerticalAlign::Middle
                                     : TextVerticalAlign::Bottom;
    style.Wrap = wrap;
    style.LineSpacing = lineSpacing;
    return style;
}

void Text::Populate(OverlayBatch& batch, const GraphicDrawContext& context) const {
    if (text.empty()) return;
    const OverlayRect rect = ToOverlay(context.screenRect, context.screenHeight);
    const TextStyle style = StyleFor(context.scale, context.alpha);
    if (outline) {
        // Four dark copies a little off each diagonal read as a rim at any size, without a
        // font outline of its own; they fade with the label.
        TextStyle rim = style;
        rim.Tint = outlineColor;
        rim.Tint.a *= style.Tint.a;
        const float width = std::max(1.0f, std::round(static_cast<float>(style.FontSize) / 15.0f));
        for (const Vector2 offset :
             {Vector2{-width, -width}, Vector2{width, -width}, Vector2{-width, width}, Vector2{width, width}}) {
            OverlayRect moved = rect;
            moved.X += offset.x;
            moved.Y += offset.y;
            batch.AddText(text, moved, rim);
        }
    }
    batch.AddText(text, rect, style);
}

}  // namespace engine
