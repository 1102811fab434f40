#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/math/Quaternion.h"
#include "engine/render/Mesh.h"

namespace tools {

using Point = std::array<double, 3>;

// Triangles being built for one mesh file, handed to the engine's mesh writer. Faces are
// wound so that they face away from the centre they were built around (see AddTriangleFacing).
class MeshWriter {
public:
    int AddVertex(Point p, double u = 0.0, double v = 0.0);
    // Adds the triangle a, b, c, turned if needed so its face points away from `inside`.
    void AddTriangleFacing(int a, int b, int c, Point inside);
    // Appends another mesh.
    void Append(const MeshWriter& other);
    // Appends another mesh turned by `rotation` and then moved by `offset` (a limb set in a pose).
    void AppendPlaced(const MeshWriter& other, const engine::Quaternion& rotation, Point offset);
    // The engine's mesh, with smooth normals.
    engine::Mesh ToMesh() const;
    std::size_t TriangleCount() const { return triangles.size() / 3; }

private:
    std::vector<Point> vertices;
    std::vector<std::array<double, 2>> uvs;
    std::vector<int> triangles;
};

// One ring of a lofted limb: its centre, its half widths across (x) and front to back (z) of
// the limb's own frame, and how knobbly the skin is there.
struct Ring {
    Point centre;
    double radiusX;
    double radiusZ;
    double roughness = 0.0;
};

// A tube through the rings, closed at both ends, with `sides` vertices a ring. `bump(angle, t)`
// (t from 0 at the first ring to 1 at the last) scales the radius: ribs, tendons, a sunken cheek.
// The rings' plane is horizontal for limbs that run up or down and vertical (facing +z) when
// `alongZ` is set (skulls, feet, fingers pointing forward).
template <class Bump>
MeshWriter Loft(const std::vector<Ring>& rings, int sides, bool alongZ, Bump bump, std::uint64_t seed);

}  // namespace tools

#include "tools/meshes/MeshWriter.inl"
