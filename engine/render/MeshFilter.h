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
    explicit MeshFilter(std::shared_ptr<engine::Mesh> mesh) : SharedMesh(std::move(mesh)) {}

    std::shared_ptr<engine::Mesh> SharedMesh;
};

}  // namespace engine
