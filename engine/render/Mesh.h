#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/math/Color.h"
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
    std::vector<Vector3> Normals;          // one per vertex, or empty (then computed on upload)
    std::vector<Vector2> Uv;               // one per vertex, or empty (then all zero)
    std::vector<std::uint32_t> Triangles;  // three indices per triangle
    // Light worked out when the level was built, one per vertex, or empty: rgb the steady lamps'
    // light arriving there (shadowed), a the share of the scene's ambient light that reaches it
    // (1 in the open, towards 0 in a corner or under furniture). Lights marked Baked are not
    // added again to a mesh that has it.
    std::vector<Color> BakedLight;
    // Of the light of a lamp (baked or not) and of the flashlight, the share a surface loses where
    // it keeps none of the ambient: light reaches a corner or the floor under a bed mostly by
    // bouncing, which nothing else works out, so there the shade is laid over every light.
    static constexpr float SHADE_ON_LIGHTS = 0.6f;

    // Unique for the life of the process: the GPU cache keys on it.
    std::uint64_t Id() const { return id; }
    // Bumped by MarkChanged so the GPU copy is refreshed.
    std::uint64_t Version() const { return version; }
    // Call after editing the arrays: recomputes the bounds and invalidates the GPU copy.
    void MarkChanged();

    const Bounds& LocalBounds() const { return bounds; }
    int TriangleCount() const { return static_cast<int>(Triangles.size() / 3); }
    bool HasBakedLight() const { return !BakedLight.empty(); }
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
        std::size_t vertices = 0, normals = 0, uv = 0, baked = 0, triangles = 0;
        bool valid = false;
    };
    mutable Checked checked;
};

}  // namespace engine
