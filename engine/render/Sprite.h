#pragma once

#include <memory>
#include <string>

#include "engine/math/Vector2.h"
#include "engine/render/Texture.h"

namespace engine {

// A rectangle of a texture shown by sprite renderers and canvas images.
struct Sprite {
    std::shared_ptr<Texture> SourceTexture;
    std::string Name;
    // The used part of the texture, in texture coordinates 0..1 (origin bottom-left).
    Vector2 UvMin{0, 0};
    Vector2 UvMax{1, 1};
    // Where the sprite's origin lies within it, 0..1 from the bottom-left; (0.5, 0.5) is the centre.
    Vector2 Pivot{0.5f, 0.5f};
    // How many texture pixels make one metre when drawn in the world.
    float PixelsPerUnit = 100.0f;

    // The sprite's size in pixels of its texture (0 without a texture).
    Vector2 PixelSize() const;
    // The whole texture as one sprite; nullptr for a null texture.
    static std::shared_ptr<Sprite> FromTexture(std::shared_ptr<Texture> texture, float pixelsPerUnit = 100.0f);
};

}  // namespace engine
