/*
 * Supplies the drawing data for one object's mesh: which mesh, where it stands and its world box.
 * The filter lookup and the box are cached against version numbers, so an unchanged object costs a
 * few comparisons. A static renderer is also offered for batching when it goes live, and a batch
 * that takes it then handles its live changes.
 */
#include "engine/render/MeshRenderer.h"

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/StaticBatch.h"
#include "engine/render/StaticBatching.h"

namespace engine {

MeshRenderer::~MeshRenderer() {
    if (batch || offeredForBatching) StaticBatching::RendererDestroyed(*this);
}

void MeshRenderer::OnLiveChanged(bool nowLive) {
    // A batched renderer reports to its batch and skips the base class handling and the offer
    // below.
    if (batch) {
        batch->MemberLiveChanged(*this, nowLive);
        return;
    }
    RendererComponent::OnLiveChanged(nowLive);
    if (nowLive && Static && !offeredForBatching) {
        offeredForBatching = true;
        StaticBatching::Offer(*this);
    }
}

const Mesh* MeshRenderer::DrawnMesh() const {
    const SceneObject& object = Object();
    // The version is compared first, so the kept filter pointer is followed only while the
    // component list is unchanged.
    if (object.ComponentsVersion() != filterComponentsVersion || (filter && filter->IsDestroyed())) {
        filter = GetComponent<MeshFilter>();
        filterComponentsVersion = object.ComponentsVersion();
    }
    if (!filter || !filter->SharedMesh()) return nullptr;
    return filter->SharedMesh().get();
}

Bounds MeshRenderer::WorldBounds() const {
    const Mesh* mesh = DrawnMesh();
    return mesh ? WorldBoundsOf(*mesh) : Bounds{};
}

const Bounds& MeshRenderer::WorldBoundsOf(const Mesh& mesh) const {
    const std::uint64_t transformVersion = GetTransform().Version();
    // Mesh ids start at 1 and the kept id at 0, so the first call computes the box.
    if (mesh.Id() != boundsMeshId || mesh.Version() != boundsMeshVersion ||
        transformVersion != boundsTransformVersion) {
        worldBounds = mesh.LocalBounds().Transformed(GetTransform().LocalToWorldMatrix());
        boundsMeshId = mesh.Id();
        boundsMeshVersion = mesh.Version();
        boundsTransformVersion = transformVersion;
    }
    return worldBounds;
}

bool MeshRenderer::BuildDrawItem(DrawItem& item, RenderFrame& /*frame*/) const {
    const Mesh* mesh = DrawnMesh();
    if (!mesh || mesh->Triangles.empty()) return false;
    // The item holds plain pointers and owns neither mesh nor material; the material may be null.
    item.Geometry = mesh;
    item.Surface = SharedMaterial.get();
    item.LocalToWorld = GetTransform().LocalToWorldMatrix();
    item.WorldBounds = WorldBoundsOf(*mesh);
    item.Source = this;
    return true;
}

}  // namespace engine
