/*
 * Stores a sphere's radius and centre, calls ShapeChanged after each edit and builds the matching
 * PhysicsShape on request.
 */
#include "engine/physics/SphereCollider.h"

namespace engine {

void SphereCollider::SetRadius(float value) {
    radius = value;
    ShapeChanged();
}

void SphereCollider::SetCenter(Vector3 value) {
    center = value;
    ShapeChanged();
}

bool SphereCollider::BuildShape(PhysicsShape& shape) const {
    shape = PhysicsShape::Sphere(radius, center);
    return true;
}

}  // namespace engine
