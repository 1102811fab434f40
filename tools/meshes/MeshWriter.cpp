/*
 * Gathers vertices, texture coordinates and triangle corners in growing lists, joins separately
 * built pieces and converts the result to an engine mesh. Positions and coordinates grow in step,
 * so one index serves both, and every three corner indices make a face.
 */
#include "tools/meshes/MeshWriter.h"

namespace tools {

int MeshWriter::AddVertex(Point p, double u, double v) {
    vertices.push_back(p);
    uvs.push_back({u, v});
    return static_cast<int>(vertices.size()) - 1;
}

// Tests the sign of the dot product of the face normal and the direction from `inside` to corner
// a. With a (0,0,1), b (1,0,1), c (0,1,1) and `inside` at the origin it is 1, so the order stays;
// with b and c exchanged it is -1 and they are swapped back. Zero keeps the given order.
void MeshWriter::AddTriangleFacing(int a, int b, int c, Point inside) {
    const Point& p0 = vertices[static_cast<std::size_t>(a)];
    const Point& p1 = vertices[static_cast<std::size_t>(b)];
    const Point& p2 = vertices[static_cast<std::size_t>(c)];
    const Point e1{p1[0] - p0[0], p1[1] - p0[1], p1[2] - p0[2]};
    const Point e2{p2[0] - p0[0], p2[1] - p0[1], p2[2] - p0[2]};
    const Point normal{e1[1] * e2[2] - e1[2] * e2[1], e1[2] * e2[0] - e1[0] * e2[2], e1[0] * e2[1] - e1[1] * e2[0]};
    const Point out{p0[0] - inside[0], p0[1] - inside[1], p0[2] - inside[2]};
    // The engine's front faces have Cross(v1 - v0, v2 - v0) pointing out of the surface.
    const bool facesOut = normal[0] * out[0] + normal[1] * out[1] + normal[2] * out[2] >= 0.0;
    triangles.insert(triangles.end(), {a, facesOut ? b : c, facesOut ? c : b});
}

void MeshWriter::Append(const MeshWriter& other) {
    // Taken before the insert: with 4 vertices already here, the other mesh's index 2 becomes 6.
    const int offset = static_cast<int>(vertices.size());
    vertices.insert(vertices.end(), other.vertices.begin(), other.vertices.end());
    uvs.insert(uvs.end(), other.uvs.begin(), other.uvs.end());
    for (int index : other.triangles) triangles.push_back(index + offset);
}

void MeshWriter::AppendPlaced(const MeshWriter& other, const engine::Quaternion& rotation, Point offset) {
    const int offsetIndex = static_cast<int>(vertices.size());
    for (const Point& p : other.vertices) {
        const engine::Vector3 turned =
            rotation * engine::Vector3{static_cast<float>(p[0]), static_cast<float>(p[1]), static_cast<float>(p[2])};
        vertices.push_back({offset[0] + turned.x, offset[1] + turned.y, offset[2] + turned.z});
    }
    uvs.insert(uvs.end(), other.uvs.begin(), other.uvs.end());
    // The winding needs no new test, since a rotation never mirrors a face.
    for (int index : other.triangles) triangles.push_back(index + offsetIndex);
}

engine::Mesh MeshWriter::ToMesh() const {
    engine::Mesh mesh;
    for (std::size_t i = 0; i < vertices.size(); ++i) {
        mesh.Vertices.push_back({static_cast<float>(vertices[i][0]), static_cast<float>(vertices[i][1]),
                                 static_cast<float>(vertices[i][2])});
        mesh.Uv.push_back({static_cast<float>(uvs[i][0]), static_cast<float>(uvs[i][1])});
    }
    for (int index : triangles) mesh.Triangles.push_back(static_cast<std::uint32_t>(index));
    // Must follow both loops, as normals derive from positions and faces.
    mesh.RecalculateNormals();
    return mesh;
}

}  // namespace tools
