#pragma once

#include <cstdint>
#include <memory>

#include "engine/render/Material.h"
#include "engine/render/RendererComponent.h"

namespace engine {

class MeshFilter;

// Draws the mesh of the MeshFilter on its object with one material. Several renderers may
// share a material; a null material draws plain white.
class MeshRenderer : public RendererComponent {
public:
    MeshRenderer() = default;
    explicit MeshRenderer(std::shared_ptr<engine::Material> material) : SharedMaterial(std::move(material)) {}

    std::shared_ptr<engine::Material> SharedMaterial;

    Bounds WorldBounds() const override;
    bool BuildDrawItem(DrawItem& item, RenderFrame& frame) const override;
    bool IsTransparent() const override { return SharedMaterial && SharedMaterial->Transparent; }

private:
    const Mesh* DrawnMesh() const;

    // The filter found last time (looked up again once it is gone) and the world box made
    // for the transform and mesh versions it was made at.
    mutable const MeshFilter* filter = nullptr;
    mutable std::uint64_t filterComponentsVersion = ~std::uint64_t{0};
    mutable Bounds worldBounds;
    mutable std::uint64_t boundsMeshId = 0;
    mutable std::uint64_t boundsMeshVersion = 0;
    mutable std::uint64_t boundsTransformVersion = 0;
};

}  // namespace engine
