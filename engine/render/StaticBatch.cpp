#include "engine/render/StaticBatch.h"

#include <algorithm>

#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderParticipants.h"
#include "engine/render/StaticBatching.h"

namespace engine {

namespace {

float Determinant3x3(const Matrix4x4& m) {
    return m.At(0, 0) * (m.At(1, 1) * m.At(2, 2) - m.At(1, 2) * m.At(2, 1)) -
           m.At(0, 1) * (m.At(1, 0) * m.At(2, 2) - m.At(1, 2) * m.At(2, 0)) +
           m.At(0, 2) * (m.At(1, 0) * m.At(2, 1) - m.At(1, 1) * m.At(2, 0));
}

// Appends `mesh` placed by `localToWorld`, as the GPU would have drawn it with that matrix.
void AppendPlaced(Mesh& into, const Mesh& mesh, const Matrix4x4& localToWorld) {
    const Matrix4x4 normalMatrix = localToWorld.Inverse().Transposed();
    const std::vector<Vector3> normals = mesh.DrawnNormals();
    const auto base = static_cast<std::uint32_t>(into.Vertices.size());
    for (std::size_t i = 0; i < mesh.Vertices.size(); ++i) {
        into.Vertices.push_back(localToWorld.MultiplyPoint3x4(mesh.Vertices[i]));
        into.Normals.push_back(normalMatrix.MultiplyVector(normals[i]).Normalized());
        into.Uv.push_back(mesh.Uv.size() == mesh.Vertices.size() ? mesh.Uv[i] : Vector2{0, 0});
    }
    // Members either all carry baked light or none do (StaticBatching groups them so).
    if (mesh.HasBakedLight())
        into.BakedLight.insert(into.BakedLight.end(), mesh.BakedLight.begin(), mesh.BakedLight.end());
    // A mirrored placement turns the winding round; the batch is drawn unmirrored, so its
    // triangles are turned back to keep their front faces outside.
    const bool mirrored = Determinant3x3(localToWorld) < 0.0f;
    for (std::size_t i = 0; i + 2 < mesh.Triangles.size(); i += 3) {
        into.Triangles.push_back(base + mesh.Triangles[i]);
        into.Triangles.push_back(base + mesh.Triangles[mirrored ? i + 2 : i + 1]);
        into.Triangles.push_back(base + mesh.Triangles[mirrored ? i + 1 : i + 2]);
    }
}

}  // namespace

StaticBatch::StaticBatch(std::vector<MeshRenderer*> members_, std::uint64_t number_)
    : members(std::move(members_)), number(number_) {
    geometry.Name = "static batch";
    if (!members.empty()) {
        surface = members.front()->SharedMaterial;
        layer = members.front()->Object().Layer();
        geometry.Name += " of \"" + members.front()->Object().Name() + "\"";
    }
    for (MeshRenderer* member : members) {
        const Transform& transform = member->GetTransform();
        AppendPlaced(geometry, *member->DrawnMesh(), transform.LocalToWorldMatrix());
        memberTransformVersions.push_back(transform.Version());
        member->batch = this;
        StaticBatching::WatchMember(*this, *member, true);
        if (member->IsActiveAndEnabled()) ++liveMembers;
    }
    geometry.MarkChanged();
    // The live members were drawn one by one until now.
    Settle();
}

StaticBatch::~StaticBatch() {
    // Whole batches are drawn from StaticBatching's tree; a batch goes when its last member does.
    StaticBatching::SetWhole(*this, false);
    for (MeshRenderer* member : members) {
        StaticBatching::WatchMember(*this, *member, false);
        member->batch = nullptr;
    }
}

void StaticBatch::BuildDrawItem(DrawItem& item) const {
    item.Geometry = &geometry;
    item.Surface = surface.get();
    item.LocalToWorld = Matrix4x4::Identity();
    item.WorldBounds = WorldBounds();
    item.Source = nullptr;
    item.Batch = this;
}

void StaticBatch::MemberLiveChanged(MeshRenderer& member, bool live) {
    if (live) {
        ++liveMembers;
    } else if (liveMembers > 0) {
        --liveMembers;
    }
    // A member that stops is out of every list at once, and so is its batch. Whether the others
    // draw alone or as one is settled before the next frame, once for however many switched:
    // the floor controller switching a floor costs a count per piece and a pass per batch.
    if (!live) {
        RenderParticipants::Renderers().Remove(member);
        StaticBatching::SetWhole(*this, false);
    }
    StaticBatching::Unsettle(*this);
}

void StaticBatch::Settle() {
    const bool whole = IsWhole();
    for (MeshRenderer* member : members)
        RenderParticipants::Renderers().Set(*member, !whole && member->IsActiveAndEnabled());
    StaticBatching::SetWhole(*this, whole);
}

void StaticBatch::MemberGone(MeshRenderer& member) {
    const auto found = std::find(members.begin(), members.end(), &member);
    if (found == members.end()) return;
    BreakUp();
    StaticBatching::WatchMember(*this, member, false);
    memberTransformVersions.erase(memberTransformVersions.begin() + (found - members.begin()));
    members.erase(found);
    member.batch = nullptr;
    RenderParticipants::Renderers().Remove(member);
}

bool StaticBatch::MemberMoved() const {
    for (std::size_t i = 0; i < members.size(); ++i) {
        if (members[i]->GetTransform().Version() != memberTransformVersions[i]) return true;
    }
    return false;
}

void StaticBatch::BreakUp() {
    brokenUp = true;
    StaticBatching::SetWhole(*this, false);
    StaticBatching::Unsettle(*this);
}

}  // namespace engine
