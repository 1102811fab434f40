/*
 * Collects quads and text labels in drawing order and answers two questions about the list: how
 * many draw calls it takes, and which item hides everything beneath it. An index from LastCover
 * can be passed to DrawCallCount, but it holds only while the list is unchanged.
 */
#include "engine/render/OverlayBatch.h"

#include <algorithm>
#include <cmath>

#include "engine/math/MathUtil.h"

namespace engine {

namespace {

bool SameClip(const std::optional<OverlayRect>& a, const std::optional<OverlayRect>& b) {
    if (a.has_value() != b.has_value()) return false;
    if (!a) return true;
    return a->X == b->X && a->Y == b->Y && a->Width == b->Width && a->Height == b->Height;
}

bool IsDrawable(const OverlayBatch::Item& item) {
    if (const auto* text = std::get_if<OverlayText>(&item)) return !text->Utf8.empty();
    return true;
}

}  // namespace

void OverlayBatch::AddRect(const OverlayRect& rect, Color tint, std::shared_ptr<Texture> image, Vector2 uvMin,
                           Vector2 uvMax, std::optional<OverlayRect> clip) {
    OverlayQuad quad;
    // LastCover relies on this corner order when it tests for a square quad.
    quad.Corners = {Vector2{rect.X, rect.Y}, Vector2{rect.X + rect.Width, rect.Y},
                    Vector2{rect.X + rect.Width, rect.Y + rect.Height}, Vector2{rect.X, rect.Y + rect.Height}};
    quad.Tint = tint;
    quad.Image = std::move(image);
    quad.UvMin = uvMin;
    quad.UvMax = uvMax;
    quad.Clip = clip;
    items.emplace_back(std::move(quad));
}

void OverlayBatch::AddRotatedRect(Vector2 center, Vector2 size, float degrees, Color tint,
                                  std::shared_ptr<Texture> image, std::optional<OverlayRect> clip) {
    const float c = std::cos(degrees * DEG_TO_RAD), s = std::sin(degrees * DEG_TO_RAD);
    const Vector2 half = size * 0.5f;
    // y points down on screen, so this turn is clockwise as the player sees it.
    const auto corner = [&](float x, float y) { return center + Vector2{x * c - y * s, x * s + y * c}; };
    OverlayQuad quad;
    quad.Corners = {corner(-half.x, -half.y), corner(half.x, -half.y), corner(half.x, half.y), corner(-half.x, half.y)};
    quad.Tint = tint;
    quad.Image = std::move(image);
    quad.Clip = clip;
    items.emplace_back(std::move(quad));
}

void OverlayBatch::AddQuad(OverlayQuad quad) { items.emplace_back(std::move(quad)); }

void OverlayBatch::AddText(std::string utf8, const OverlayRect& rect, const TextStyle& style,
                           std::optional<OverlayRect> clip) {
    items.emplace_back(OverlayText{std::move(utf8), rect, style, clip});
}

int OverlayBatch::DrawCallCount(std::optional<std::size_t> cover) const {
    int calls = cover ? 1 : 0;
    const OverlayQuad* previous = nullptr;
    for (std::size_t i = cover ? *cover + 1 : 0; i < items.size(); ++i) {
        const Item& item = items[i];
        // An empty label is passed over without resetting `previous`, so quads on either side of
        // it can still share a call.
        if (!IsDrawable(item)) continue;
        const auto* quad = std::get_if<OverlayQuad>(&item);
        if (!quad) {
            ++calls;
            previous = nullptr;
            continue;
        }
        // Only the quad just before is compared, because merging across others would change the
        // drawing order: pictures A, B, A take three calls, while A, A, B take two.
        if (!previous || previous->Image != quad->Image || !SameClip(previous->Clip, quad->Clip)) ++calls;
        previous = quad;
    }
    return calls;
}

std::optional<std::size_t> OverlayBatch::LastCover(float width, float height) const {
    // Searches from the end, so the first match is the topmost cover. The test comes before the
    // decrement, which lets the unsigned index reach 0 without wrapping.
    for (std::size_t i = items.size(); i-- > 0;) {
        const auto* quad = std::get_if<OverlayQuad>(&items[i]);
        // Written as a negated comparison so that a NaN alpha is rejected too.
        if (!quad || !(quad->Tint.a >= 1.0f)) continue;
        const auto& c = quad->Corners;
        const bool square = c[0].y == c[1].y && c[1].x == c[2].x && c[2].y == c[3].y && c[3].x == c[0].x;
        const float left = std::min(c[0].x, c[1].x), right = std::max(c[0].x, c[1].x);
        const float top = std::min(c[0].y, c[3].y), bottom = std::max(c[0].y, c[3].y);
        if (!square || left > 0.0f || top > 0.0f || right < width || bottom < height) continue;
        // A clip is acceptable as long as it leaves the whole window visible: at 1920 by 1080, one
        // starting at X = 1 rules the quad out.
        if (quad->Clip && (quad->Clip->X > 0.0f || quad->Clip->Y > 0.0f || quad->Clip->X + quad->Clip->Width < width ||
                           quad->Clip->Y + quad->Clip->Height < height))
            continue;
        if (quad->Image && !quad->Image->IsOpaque()) continue;
        return i;
    }
    return std::nullopt;
}

}  // namespace engine
