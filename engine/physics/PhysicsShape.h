#pragma once

#include <memory>

#include "engine/math/Vector3.h"
#include "engine/physics/CollisionMesh.h"

namespace engine {

// The geometry of one collider in its object's local space, before the object's scale.
struct PhysicsShape {
    enum class Kind { Box, Sphere, Capsule, Mesh };

    Kind Type = Kind::Box;
    Vector3 Center;                             // offset from the object's origin, metres
    Vector3 Size = Vector3::One();              // box: full edge lengths, metres
    float Radius = 0.5f;                        // sphere and capsule, metres
    float Height = 2.0f;                        // capsule: end to end along local y, caps included
    std::shared_ptr<const CollisionMesh> Mesh;  // mesh: static triangles

    static PhysicsShape Box(Vector3 size, Vector3 center = {}) {
        PhysicsShape shape;
        shape.Type = Kind::Box;
        shape.Size = size;
        shape.Center = center;
        return shape;
    }
    static PhysicsShape Sphere(float radius, Vector3 center = {}) {
        PhysicsShape shape;
        shape.Type = Kind::Sphere;
        shape.Radius = radius;
        shape.Center = center;
        return shape;
    }
    static PhysicsShape Capsule(float radius, float height, Vector3 center = {}) {
        PhysicsShape shape;
        shape.Type = Kind::Capsule;
        shape.Radius = radius;
        shape.Height = height;
        shape.Center = center;
        return shape;
    }
    static PhysicsShape FromMesh(std::shared_ptr<const CollisionMesh> mesh) {
        PhysicsShape shape;
        shape.Type = Kind::Mesh;
        shape.Mesh = std::move(mesh);
        return shape;
    }
};

}  // namespace engine
