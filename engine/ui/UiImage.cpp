#include "engine/ui/UiImage.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Transform.h"
#include "engine/math/MathUtil.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"

namespace engine {

namespace {

// A canvas scaled to nothing on some axis leaves its elements' own scale on that axis as it is.
float RelativeScale(float element, float canvas) { return canvas != 0.0f ? element / canvas : element; }

Vector3 RelativeScale(Vector3 element, Vector3 canvas) {
    return {RelativeScale(element.x, canvas.x), RelativeScale(element.y, canvas.y), RelativeScale(element.z, canvas.z)};
}

// Undoing the canvas's own turn leaves rounding dust; an element that is not turned against
// its canvas keeps drawing as a plain rectangle. The bounds are far below a hundredth of a pixel
// at any screen size.
bool IsUnturned(Quaternion rotation, Vector3 scale) {
    constexpr float TURN_DUST = 1e-5f;
    constexpr float SCALE_DUST = 1e-5f;
    const float turn = std::sqrt(rotation.x * rotation.x + rotation.y * rotation.y + rotation.z * rotation.z);
    return turn < TURN_DUST && std::abs(scale.x - 1.0f) < SCALE_DUST && std::abs(scale.y - 1.0f) < SCALE_DUST;
}

}  // namespace

void UiImage::KeepAspect(UiRect& rect, Vector2& uvMin, Vector2& uvMax) const {
    const Vector2 pixels = sprite->PixelSize();
    if (pixels.x <= 0.0f || pixels.y <= 0.0f || rect.Width <= 0.0f || rect.Height <= 0.0f) return;
    const float picture = pixels.x / pixels.y;
    const float box = rect.Width / rect.Height;
    if (aspectMode == AspectMode::Fit) {
        if (picture > box) {
            const float height = rect.Width / picture;
            rect.Y += (rect.Height - height) / 2;
            rect.Height = height;
        } else {
            const float width = rect.Height * picture;
            rect.X += (rect.Width - width) / 2;
            rect.Width = width;
        }
        return;
    }
    // Cover: the rectangle stays, the picture is cut evenly on the sides that stick out.
    if (picture > box) {
        const float kept = (uvMax.x - uvMin.x) * box / picture;
        const float middle = (uvMin.x + uvMax.x) / 2;
        uvMin.x = middle - kept / 2;
        uvMax.x = middle + kept / 2;
    } else {
        const float kept = (uvMax.y - uvMin.y) * picture / box;
        const float middle = (uvMin.y + uvMax.y) / 2;
        uvMin.y = middle - kept / 2;
        uvMax.y = middle + kept / 2;
    }
}

bool UiImage::HitsAt(Vector2 screenPoint, const UiRect& screenRect) const {
    if (alphaHitTestMinimumThreshold <= 0.0f || !sprite || !sprite->SourceTexture) return true;
    if (screenRect.Width <= 0.0f || screenRect.Height <= 0.0f) return false;
    const Image& pixels = sprite->SourceTexture->Pixels();
    if (pixels.IsEmpty()) return true;  // a picture that never decoded: its rectangle, as drawn
    const float across = Clamp01((screenPoint.x - screenRect.X) / screenRect.Width);
    const float up = Clamp01((screenPoint.y - screenRect.Y) / screenRect.Height);
    const float u = sprite->UvMin.x + across * (sprite->UvMax.x - sprite->UvMin.x);
    const float v = sprite->UvMin.y + up * (sprite->UvMax.y - sprite->UvMin.y);
    // Texture coordinates start at the bottom, the picture's rows at the top.
    const int x = std::min(pixels.Width - 1, static_cast<int>(u * static_cast<float>(pixels.Width)));
    const int y = std::min(pixels.Height - 1, static_cast<int>((1.0f - v) * static_cast<float>(pixels.Height)));
    return pixels.PixelAt(std::max(0, x), std::max(0, y)).a >= alphaHitTestMinimumThreshold;
}

void UiImage::Populate(OverlayBatch& batch, const GraphicDrawContext& context) const {
    UiRect rect = context.screenRect;
    Vector2 uvMin{0, 0};
    Vector2 uvMax{1, 1};
    std::shared_ptr<Texture> texture;
    if (sprite && sprite->SourceTexture) {
        texture = sprite->SourceTexture;
        uvMin = sprite->UvMin;
        uvMax = sprite->UvMax;
    }
    if (type == ImageType::Simple && aspectMode != AspectMode::Stretch && texture) KeepAspect(rect, uvMin, uvMax);
    if (type == ImageType::Filled) {
        // NaN from bad data would survive Clamp01; treat it as empty.
        const float amount = std::isnan(fillAmount) ? 0.0f : Clamp01(fillAmount);
        if (amount <= 0.0f) return;
        const bool fromFarEnd = fillOrigin == 1;
        // One axis of the rectangle and of the sprite's texture coordinates cut to the amount,
        // kept at the near end or at the far one.
        const auto fillAlong = [&](float& start, float& length, float& uvStart, float& uvEnd) {
            const float filled = length * amount;
            const float uvFilled = (uvEnd - uvStart) * amount;
            if (fromFarEnd) {
                start += length - filled;
                uvStart = uvEnd - uvFilled;
            } else {
                uvEnd = uvStart + uvFilled;
            }
            length = filled;
        };
        if (fillMethod == FillMethod::Horizontal) {
            fillAlong(rect.X, rect.Width, uvMin.x, uvMax.x);
        } else {
            fillAlong(rect.Y, rect.Height, uvMin.y, uvMax.y);
        }
    }
    // The layout ignores the Transform, but a turned or scaled image (a spinning save icon, a
    // pulsing marker) is drawn turned and scaled about its pivot, by its turn and scale
    // relative to the canvas only.
    const Quaternion rotation = Quaternion::Inverse(context.canvasRotation) * GetTransform().Rotation();
    const Vector3 scale = RelativeScale(GetTransform().LossyScale(), context.canvasScale);
    if (IsUnturned(rotation, scale)) {
        batch.AddRect(ToOverlay(rect, context.screenHeight), FadedColor(context.alpha), std::move(texture), uvMin,
                      uvMax);
        return;
    }
    const auto place = [&](float x, float y) {
        const Vector2 offset = Vector2::Scale(Vector2{x, y} - context.screenPivot, {scale.x, scale.y});
        const Vector3 turned = rotation * Vector3(offset.x, offset.y, 0.0f);
        return Vector2{context.screenPivot.x + turned.x, context.screenHeight - (context.screenPivot.y + turned.y)};
    };
    OverlayQuad quad;
    const float right = rect.X + rect.Width;
    const float top = rect.Y + rect.Height;
    quad.Corners = {place(rect.X, top), place(right, top), place(right, rect.Y), place(rect.X, rect.Y)};
    quad.Tint = FadedColor(context.alpha);
    quad.Image = std::move(texture);
    quad.UvMin = uvMin;
    quad.UvMax = uvMax;
    batch.AddQuad(std::move(quad));
}

}  // namespace engine
