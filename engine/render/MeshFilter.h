#pragma once

#include <memory>

#include "engine/core/Component.h"
#include "engine/render/Mesh.h"

namespace engine {

// Holds the mesh that the mesh renderer on the same object draws (and that distance culling
// inspects for its triangle count).
class MeshFilter : public Component {
public:
    MeshFilter() = default;
    explicit MeshFilter(std::shared_ptr<engine::Mesh> sharedMesh) : mesh(std::move(sharedMesh)) {}

    const std::shared_ptr<engine::Mesh>& SharedMesh() const { return mesh; }
    // Set through here, so the renderers' index hears that a box may have changed.
    void SetSharedMesh(std::shared_ptr<engine::Mesh> newMesh);

protected:
    void OnCreated() override;
    void OnDestroyed() override;

private:
    std::shared_ptr<engine::Mesh> mesh;
};

}  // namespace engine
