/*
 * Keeps a box's size and centre, storing each before ShapeChanged is called, so BuildShape reads
 * the new values.
 */
#include "engine/physics/BoxCollider.h"

namespace engine {

void BoxCollider::SetSize(Vector3 value) {
    size = value;
    ShapeChanged();
}

void BoxCollider::SetCenter(Vector3 value) {
    center = value;
    ShapeChanged();
}

bool BoxCollider::BuildShape(PhysicsShape& shape) const {
    shape = PhysicsShape::Box(size, center);
    return true;
}

}  // namespace engine
