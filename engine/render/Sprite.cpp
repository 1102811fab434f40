/*
 * Derives a sprite's pixel size from its texture and UV rectangle at every call, so later changes
 * to UvMin or UvMax count at once.
 */
#include "engine/render/Sprite.h"

namespace engine {

Vector2 Sprite::PixelSize() const {
    if (!SourceTexture) return Vector2::Zero();
    return {static_cast<float>(SourceTexture->Width()) * (UvMax.x - UvMin.x),
            static_cast<float>(SourceTexture->Height()) * (UvMax.y - UvMin.y)};
}

std::shared_ptr<Sprite> Sprite::FromTexture(std::shared_ptr<Texture> texture, float pixelsPerUnit) {
    if (!texture) return nullptr;
    auto sprite = std::make_shared<Sprite>();
    // Read before `texture` is moved from below, which leaves it null.
    sprite->Name = texture->Name();
    sprite->SourceTexture = std::move(texture);
    sprite->PixelsPerUnit = pixelsPerUnit;
    return sprite;
}

}  // namespace engine
