#include "engine/render/MeshRenderer.h"

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/render/MeshFilter.h"

namespace engine {

const Mesh* MeshRenderer::DrawnMesh() const {
    const MeshFilter* filter = GetComponent<MeshFilter>();
    if (!filter || !filter->SharedMesh) return nullptr;
    return filter->SharedMesh.get();
}

Bounds MeshRenderer::WorldBounds() const {
    const Mesh* mesh = DrawnMesh();
    if (!mesh) return Bounds{};
    return mesh->LocalBounds().Transformed(GetTransform().LocalToWorldMatrix());
}

bool MeshRenderer::BuildDrawItem(DrawItem& item, RenderFrame& /*frame*/) const {
    const Mesh* mesh = DrawnMesh();
    if (!mesh || mesh->Triangles.empty()) return false;
    item.Geometry = mesh;
    item.Surface = SharedMaterial.get();
    item.LocalToWorld = GetTransform().LocalToWorldMatrix();
    item.WorldBounds = mesh->LocalBounds().Transformed(item.LocalToWorld);
    item.Source = this;
    return true;
}

}  // namespace engine
