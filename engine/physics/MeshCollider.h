#pragma once

#include <memory>

#include "engine/physics/Collider.h"

namespace engine {

// Static triangles (walls, floors, stairs of the level). Never the shape of a moving body.
class MeshCollider : public Collider {
public:
    const std::shared_ptr<const CollisionMesh>& Mesh() const { return mesh; }
    // Takes part in physics from here on; without a mesh the collider waits.
    void SetMesh(std::shared_ptr<const CollisionMesh> value);

protected:
    bool BuildShape(PhysicsShape& shape) const override;

private:
    std::shared_ptr<const CollisionMesh> mesh;
};

}  // namespace engine
