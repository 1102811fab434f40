#pragma once

#include <cstdint>

#include "engine/core/Component.h"
#include "engine/math/Color.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"
#include "engine/render/OverlayBatch.h"
#include "engine/ui/UiRect.h"

namespace engine {

class RectTransform;

// What a canvas element needs to draw itself this frame.
struct GraphicDrawContext {
    UiRect screenRect;    // its rectangle in pixels, origin bottom-left
    Vector2 screenPivot;  // its pivot in the same pixels: turns and scales happen about it
    float screenHeight;   // to turn that into the overlay's top-left origin
    float alpha;          // the product of the canvas groups above it
    float scale;          // pixels per canvas unit
    // The root canvas's own world turn and scale. The canvas lies flat on the screen however
    // its parents are turned (it hangs below the player, who turns all the time), so an element
    // is drawn turned and scaled only by what lies between it and the canvas.
    Quaternion canvasRotation = Quaternion::Identity();
    Vector3 canvasScale = Vector3::One();
};

// A visible canvas element (image or text): a colour, and whether the pointer can hit it.
// It draws only while enabled on an active object, inside a canvas, with a RectTransform.
class Graphic : public Component {
public:
    Color color = Color::White();
    bool raycastTarget = true;

    RectTransform* Layout() const;
    // Whether a pointer at `screenPoint` (pixels, origin bottom-left), already inside the
    // element's rectangle `screenRect`, hits it: all of the rectangle unless a kind says less.
    virtual bool HitsAt(Vector2 screenPoint, const UiRect& screenRect) const;
    // Adds this element's quads or text to the batch.
    virtual void Populate(OverlayBatch& batch, const GraphicDrawContext& context) const = 0;

    // Pixels (origin bottom-left) to the overlay's top-left origin.
    static OverlayRect ToOverlay(const UiRect& screenRect, float screenHeight);
    // The colour with its alpha multiplied by the groups' alpha.
    Color FadedColor(float groupAlpha) const;

private:
    // The RectTransform found at that hierarchy version (see SceneObject::HierarchyVersion).
    mutable RectTransform* layout = nullptr;
    mutable std::uint64_t layoutVersion = ~std::uint64_t{0};
};

}  // namespace engine
