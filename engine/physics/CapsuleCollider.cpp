/*
 * Keeps a capsule's dimensions and reports each change through ShapeChanged, which calls
 * BuildShape again if the collider is active, so setters work in any order.
 */
#include "engine/physics/CapsuleCollider.h"

namespace engine {

void CapsuleCollider::SetRadius(float value) {
    radius = value;
    ShapeChanged();
}

void CapsuleCollider::SetHeight(float value) {
    height = value;
    ShapeChanged();
}

void CapsuleCollider::SetCenter(Vector3 value) {
    center = value;
    ShapeChanged();
}

bool CapsuleCollider::BuildShape(PhysicsShape& shape) const {
    shape = PhysicsShape::Capsule(radius, height, center);
    return true;
}

}  // namespace engine
