#pragma once

#include <string>

#include "engine/ui/Graphic.h"

namespace engine {

// Where text sits in its rectangle.
enum class TextAnchor {
    UpperLeft,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight
};

// A label on a canvas: UTF-8 text (Latin and Cyrillic), drawn by the renderer's text support.
// The font size is in canvas units, so labels grow and shrink with the canvas.
class Text : public Graphic {
public:
    std::string text;
    int fontSize = 14;
    bool bold = false;
    TextAnchor alignment = TextAnchor::UpperLeft;
    bool wrap = true;  // break lines at the rectangle's width
    float lineSpacing = 1.0f;
    // A dark rim around the letters, for labels that stand over the scene (a message over the
    // flashlight's bright spot stays readable); its width follows the font size.
    bool outline = false;
    Color outlineColor{0.0f, 0.0f, 0.0f, 0.85f};

    void Populate(OverlayBatch& batch, const GraphicDrawContext& context) const override;
    // The renderer's style for this label at `scale` pixels per canvas unit.
    TextStyle StyleFor(float scale, float groupAlpha) const;
};

}  // namespace engine
