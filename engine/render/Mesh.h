#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"
#include "engine/render/Bounds.h"

namespace engine {

// Triangle geometry shared by mesh filters. Front faces wind so that
// Cross(v1 - v0, v2 - v0) points out of the surface (clockwise as seen from the front); the
// navigation and physics builders read the same triangle list.
class Mesh {
public:
    Mesh();

    std::string Name;
    std::vector<Vector3> Vertices;
    std::vector<Vector3> Normals;     // one per vertex, or empty (then computed on upload)
    std::vector<Vector2> Uv;          // one per vertex, or empty (then all zero)
    std::vector<std::uint32_t> Triangles;  // three indices per triangle

    // Unique for the life of the process: the GPU cache keys on it.
    std::uint64_t Id() const { return id; }
    // Bumped by MarkChanged so the GPU copy is refreshed.
    std::uint64_t Version() const { return version; }
    // Call after editing the arrays: recomputes the bounds and invalidates the GPU copy.
    void MarkChanged();

    const Bounds& LocalBounds() const { return bounds; }
    int TriangleCount() const { return static_cast<int>(Triangles.size() / 3); }
    // Area-weighted vertex normals from the triangle list.
    void RecalculateNormals();
    // The normals it is drawn with: Normals when there is one a vertex, else computed as
    // RecalculateNormals would.
    std::vector<Vector3> DrawnNormals() const;
    // True when every index is inside the vertex list and the list is whole triangles; the
    // renderer skips meshes that are not, with a log line, instead of reading out of bounds.
    bool IsValid() const;
    // IsValid, kept until the version (MarkChanged) or the length of an array changes: the
    // renderer asks every frame, and draws a version's arrays as they were marked.
    bool IsValidAsMarked() const;

private:
    std::uint64_t id;
    std::uint64_t version = 1;
    Bounds bounds;
    struct Checked {
        std::uint64_t version = 0;
        std::size_t vertices = 0, normals = 0, uv = 0, triangles = 0;
        bool valid = false;
    };
    mutable Checked checked;
};

}  // namespace engine
