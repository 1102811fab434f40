#pragma once

#include <memory>

#include "engine/math/Color.h"
#include "engine/render/RendererComponent.h"
#include "engine/render/Sprite.h"

namespace engine {

// Draws a sprite as an upright, unlit quad facing -z (towards a camera looking along +z), its
// size the sprite's pixels over its pixels-per-unit, blended after the opaque meshes.
class SpriteRenderer : public RendererComponent {
public:
    std::shared_ptr<engine::Sprite> Sprite;  // nullptr draws nothing
    Color Tint = Color::White();
    bool FlipX = false;
    bool FlipY = false;

    Bounds WorldBounds() const override;
    bool BuildDrawItem(DrawItem& item, RenderFrame& frame) const override;
    bool IsTransparent() const override { return true; }

    // The unit quad all sprites draw with.
    static const Mesh& UnitQuad();

private:
    Matrix4x4 QuadToWorld() const;
};

}  // namespace engine
