/*
 * Gives canvas elements their cached layout lookup, a default hit test, and the conversions of
 * rectangle and colour used for drawing.
 */
#include "engine/ui/Graphic.h"

#include "engine/ui/RectTransform.h"

namespace engine {

RectTransform* Graphic::Layout() const {
    const std::uint64_t now = SceneObject::HierarchyVersion();
    if (layoutVersion != now) {
        layout = GetComponent<RectTransform>();
        layoutVersion = now;
    }
    return layout;
}

bool Graphic::HitsAt(Vector2 /*screenPoint*/, const UiRect& /*screenRect*/) const { return true; }

OverlayRect Graphic::ToOverlay(const UiRect& rect, float screenHeight) {
    // The overlay measures down to the top edge: Y 10 and height 30 on a screen 100 high give 60.
    return {rect.X, screenHeight - (rect.Y + rect.Height), rect.Width, rect.Height};
}

Color Graphic::FadedColor(float groupAlpha) const {
    Color faded = color;
    faded.a *= groupAlpha;
    return faded;
}

}  // namespace engine
