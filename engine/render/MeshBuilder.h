#pragma once

#include <memory>

#include "engine/math/Vector3.h"
#include "engine/render/Mesh.h"

namespace engine {

// Primitive shapes for level geometry, in metres, centred on the origin unless said otherwise.
// Texture coordinates run 0..1 across each face; materials tile them.
class MeshBuilder {
public:
    // A closed box of the given full size, faces pointing outward.
    static std::shared_ptr<Mesh> Box(Vector3 size);
    // The same box with each face cut into cells no wider than `cellSize` metres, for light
    // worked out a vertex at a time: the same faces, the same picture on each.
    static std::shared_ptr<Mesh> Box(Vector3 size, float cellSize);
    // A horizontal rectangle at y = 0 facing up (+y), split into segments along x and z.
    static std::shared_ptr<Mesh> Plane(float width, float depth, int segmentsX = 1, int segmentsZ = 1);
    // An upright rectangle at z = 0 facing the viewer who looks along +z (normal -z).
    static std::shared_ptr<Mesh> Quad(float width, float height);
    // An upright closed cylinder around the y axis, smooth sides, flat caps.
    static std::shared_ptr<Mesh> Cylinder(float radius, float height, int segments = 24);
    // A sphere with `segments` slices around y and `rings` bands from pole to pole.
    static std::shared_ptr<Mesh> Sphere(float radius, int segments = 24, int rings = 16);
    // A flight of `steps` solid steps rising along +z from y = 0, centred on x, starting at z = 0.
    static std::shared_ptr<Mesh> Stairs(float width, float stepHeight, float stepDepth, int steps);
};

}  // namespace engine
