#pragma once

#include <memory>

#include "engine/render/Sprite.h"
#include "engine/ui/Graphic.h"

namespace engine {

enum class ImageType { Simple, Filled };
enum class FillMethod { Horizontal, Vertical };
// How a picture meets a rectangle of another shape: stretched to it, whole inside it (bars of
// nothing on two sides), or over all of it (cut on two sides).
enum class AspectMode { Stretch, Fit, Cover };

// A picture on a canvas: a sprite tinted by the colour, or a plain rectangle of the colour
// without one. A Filled image shows only `fillAmount` of itself, cut from `fillOrigin`
// (Horizontal: 0 left, 1 right; Vertical: 0 bottom, 1 top).
//
// Level files call this type "Image"; in code it is UiImage because the render module's pixel
// buffer already carries that name.
class UiImage : public Graphic {
public:
    std::shared_ptr<Sprite> sprite;
    ImageType type = ImageType::Simple;  // "imageType" in level files
    FillMethod fillMethod = FillMethod::Horizontal;
    int fillOrigin = 0;
    // Read clamped to [0, 1] when drawn.
    float fillAmount = 1.0f;
    // Keeps the sprite's own shape (Simple images with a sprite); the rectangle is centred.
    AspectMode aspectMode = AspectMode::Stretch;
    // Above 0, a pointer hits the image only where its sprite is at least this opaque, so a
    // round button is pressed inside its circle and not in the corners of its rectangle.
    float alphaHitTestMinimumThreshold = 0.0f;

    void Populate(OverlayBatch& batch, const GraphicDrawContext& context) const override;
    bool HitsAt(Vector2 screenPoint, const UiRect& screenRect) const override;

private:
    // Fits or covers `rect` with the sprite's shape, as aspectMode says.
    void KeepAspect(UiRect& rect, Vector2& uvMin, Vector2& uvMax) const;
};

}  // namespace engine
