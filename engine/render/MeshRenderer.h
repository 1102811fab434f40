#pragma once

#include <cstdint>
#include <memory>

#include "engine/render/Material.h"
#include "engine/render/RendererComponent.h"

namespace engine {

class MeshFilter;
class StaticBatch;

// Draws the mesh of the MeshFilter on its object with one material. Several renderers may
// share a material; a null material draws plain white.
class MeshRenderer : public RendererComponent {
public:
    MeshRenderer() = default;
    explicit MeshRenderer(std::shared_ptr<engine::Material> material) : SharedMaterial(std::move(material)) {}
    ~MeshRenderer() override;

    std::shared_ptr<engine::Material> SharedMaterial;
    // Level geometry that never moves, animates or is switched on its own ("static" in a scene
    // file): from its first live frame it may be drawn merged with its neighbours of the same
    // look (StaticBatch). Set before it first goes live.
    bool Static = false;

    Bounds WorldBounds() const override;
    bool BuildDrawItem(DrawItem& item, RenderFrame& frame) const override;
    bool IsTransparent() const override { return SharedMaterial && SharedMaterial->Transparent; }
    bool BoundsFollowMoves() const override { return true; }
    // The mesh of the MeshFilter on this object; null when there is none.
    const Mesh* DrawnMesh() const;
    // The batch drawing this renderer while all its members are live; null when drawn alone.
    const StaticBatch* Batch() const { return batch; }

protected:
    void OnLiveChanged(bool nowLive) override;

private:
    friend class StaticBatch;
    friend class StaticBatching;
    StaticBatch* batch = nullptr;
    bool offeredForBatching = false;

    // The world box of `mesh` (the drawn one) where the transform stands now, kept until either
    // changes.
    const Bounds& WorldBoundsOf(const Mesh& mesh) const;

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
