/*
 * Keeps what is derived from a mesh's public arrays in step with them: the bounds, the vertex
 * normals and the answer to whether the mesh can be drawn. Callers edit the arrays first and then
 * call MarkChanged, whose new version makes the kept validity answer stale. Missing normals can be
 * computed for drawing without touching the mesh itself.
 */
#include "engine/render/Mesh.h"

#include <atomic>

#include "engine/render/RendererIndex.h"

namespace engine {

namespace {
std::atomic<std::uint64_t> nextMeshId{1};
}

Mesh::Mesh() : id(nextMeshId++) {}

void Mesh::MarkChanged() {
    bounds = Bounds{};
    for (const Vector3& vertex : Vertices) bounds.Encapsulate(vertex);
    ++version;
    RendererIndex::NoteMeshesChanged();
}

void Mesh::RecalculateNormals() {
    Normals.assign(Vertices.size(), Vector3::Zero());
    // An invalid mesh keeps one zero normal per vertex, because its indices cannot be followed.
    if (!IsValid()) return;
    for (std::size_t i = 0; i + 2 < Triangles.size(); i += 3) {
        const std::uint32_t a = Triangles[i], b = Triangles[i + 1], c = Triangles[i + 2];
        // Unnormalised cross product: larger triangles weigh more.
        const Vector3 face = Vector3::Cross(Vertices[b] - Vertices[a], Vertices[c] - Vertices[a]);
        Normals[a] += face;
        Normals[b] += face;
        Normals[c] += face;
    }
    for (Vector3& normal : Normals) normal = normal.Normalized();
    // Positions have not moved, so the bounds still hold and the renderer index need not hear of
    // it.
    ++version;
}

std::vector<Vector3> Mesh::DrawnNormals() const {
    if (Normals.size() == Vertices.size()) return Normals;
    Mesh copy;
    copy.Vertices = Vertices;
    copy.Triangles = Triangles;
    copy.RecalculateNormals();
    return std::move(copy.Normals);
}

bool Mesh::IsValidAsMarked() const {
    // The stored version starts at 0 and a mesh's at 1, so the first call runs the full check.
    const Checked now{version, Vertices.size(), Normals.size(), Uv.size(), BakedLight.size(), Triangles.size(), false};
    if (checked.version == now.version && checked.vertices == now.vertices && checked.normals == now.normals &&
        checked.uv == now.uv && checked.baked == now.baked && checked.triangles == now.triangles) {
        return checked.valid;
    }
    checked = now;
    checked.valid = IsValid();
    return checked.valid;
}

bool Mesh::IsValid() const {
    if (Triangles.size() % 3 != 0) return false;
    if (!Normals.empty() && Normals.size() != Vertices.size()) return false;
    if (!Uv.empty() && Uv.size() != Vertices.size()) return false;
    if (!BakedLight.empty() && BakedLight.size() != Vertices.size()) return false;
    for (std::uint32_t index : Triangles) {
        if (index >= Vertices.size()) return false;
    }
    return true;
}

}  // namespace engine
