#include "engine/render/MeshFilter.h"

#include "engine/render/RendererIndex.h"

namespace engine {

void MeshFilter::SetSharedMesh(std::shared_ptr<engine::Mesh> newMesh) {
    mesh = std::move(newMesh);
    RendererIndex::NoteMeshesChanged();
}

// A renderer on this object has a box from now on, or none any more.
void MeshFilter::OnCreated() { RendererIndex::NoteMeshesChanged(); }
void MeshFilter::OnDestroyed() { RendererIndex::NoteMeshesChanged(); }

}  // namespace engine
