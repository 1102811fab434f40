/*
 * Holds shared triangles for the world; setting a null mesh makes BuildShape fail, which takes an
 * active collider out.
 */
#include "engine/physics/MeshCollider.h"

namespace engine {

void MeshCollider::SetMesh(std::shared_ptr<const CollisionMesh> value) {
    mesh = std::move(value);
    ShapeChanged();
}

bool MeshCollider::BuildShape(PhysicsShape& shape) const {
    if (!mesh) return false;
    shape = PhysicsShape::FromMesh(mesh);
    return true;
}

}  // namespace engine
