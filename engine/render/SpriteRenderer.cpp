/*
 * Places one shared unit quad in the world and fills a draw item with it, all sizing and flipping
 * being done by the matrix. Bounds and drawing use the same matrix, so the box matches what is
 * drawn.
 */
#include "engine/render/SpriteRenderer.h"

#include "engine/core/SceneObject.h"
#include "engine/render/MeshBuilder.h"

namespace engine {

const Mesh& SpriteRenderer::UnitQuad() {
    static const std::shared_ptr<Mesh> quad = MeshBuilder::Quad(1.0f, 1.0f);
    return *quad;
}

Matrix4x4 SpriteRenderer::QuadToWorld() const {
    const Vector2 size = Sprite->PixelSize() / std::max(Sprite->PixelsPerUnit, 1e-3f);
    // A 200x100 pixel sprite at 100 per unit is 2x1; with pivot (0.5, 0) the offset is (0, 0.5).
    const Vector3 pivotOffset{(0.5f - Sprite->Pivot.x) * size.x, (0.5f - Sprite->Pivot.y) * size.y, 0};
    const Vector3 scale{FlipX ? -size.x : size.x, FlipY ? -size.y : size.y, 1};
    return GetTransform().LocalToWorldMatrix() * Matrix4x4::Translate(pivotOffset) * Matrix4x4::Scale(scale);
}

Bounds SpriteRenderer::WorldBounds() const {
    if (!Sprite || !Sprite->SourceTexture) return Bounds{};
    return UnitQuad().LocalBounds().Transformed(QuadToWorld());
}

bool SpriteRenderer::BuildDrawItem(DrawItem& item, RenderFrame& frame) const {
    if (!Sprite || !Sprite->SourceTexture) return false;
    Material& material = frame.FrameMaterials.emplace_back();
    material.MainTexture = Sprite->SourceTexture;
    material.Tiling = Sprite->UvMax - Sprite->UvMin;
    material.Offset = Sprite->UvMin;
    material.Unlit = true;
    material.Transparent = true;
    // One flip alone mirrors the quad and reverses its winding, so both faces must be drawn.
    material.DoubleSided = true;
    item.Geometry = &UnitQuad();
    item.Surface = &material;
    item.Tint = Tint;
    item.LocalToWorld = QuadToWorld();
    item.WorldBounds = UnitQuad().LocalBounds().Transformed(item.LocalToWorld);
    item.Source = this;
    return true;
}

}  // namespace engine
