#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/render/Bounds.h"
#include "engine/render/DrawList.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"

namespace engine {

class MeshRenderer;

// Static mesh renderers of one root object, one layer and one look (equal materials), merged
// into one mesh in world coordinates and drawn as one item while every member is live. From
// the frame after one member stops being live, the live members are drawn on their own again
// (they rejoin the renderer list), so the game may switch members one by one and sees exactly
// what it asked for; once all are live again the batch takes over. StaticBatching builds batches
// and keeps the list of those drawn.
class StaticBatch {
public:
    // `members` all have a valid mesh with triangles; their world matrices are baked in.
    // `number` orders batches built earlier first.
    StaticBatch(std::vector<MeshRenderer*> members, std::uint64_t number);
    ~StaticBatch();
    StaticBatch(const StaticBatch&) = delete;
    StaticBatch& operator=(const StaticBatch&) = delete;

    // Every member live and none moved or gone since the batch was made.
    bool IsWhole() const { return !brokenUp && liveMembers == members.size(); }
    const std::vector<MeshRenderer*>& Members() const { return members; }
    const Mesh& Geometry() const { return geometry; }
    // The merged mesh's box (already in world space).
    const Bounds& WorldBounds() const { return geometry.LocalBounds(); }
    int Layer() const { return layer; }
    void BuildDrawItem(DrawItem& item) const;

    // A member went live or stopped being live (MeshRenderer::OnLiveChanged).
    void MemberLiveChanged(MeshRenderer& member, bool live);
    // Puts the batch in the list of those drawn when whole, else its live members in the
    // renderer list (StaticBatching calls it before a frame for the batches that changed).
    void Settle();
    // A member is being destroyed: the batch no longer stands for what the scene holds.
    void MemberGone(MeshRenderer& member);
    // True when a member's transform changed since the mesh was made (static level geometry
    // must not move; if it does, its batch gives up rather than draw it where it was).
    bool MemberMoved() const;
    // From now on the members draw themselves, whatever their state.
    void BreakUp();

private:
    std::vector<MeshRenderer*> members;
    std::vector<std::uint64_t> memberTransformVersions;
    std::shared_ptr<Material> surface;  // the first member's; the others' are equal to it
    Mesh geometry;
    int layer = 0;
    std::size_t liveMembers = 0;
    bool brokenUp = false;

    friend class StaticBatching;
    std::uint64_t number;         // build order, for a stable draw order
    std::int32_t wholeLeaf = -1;  // while drawn whole, its leaf in StaticBatching's tree
    bool unsettled = false;       // in StaticBatching's list of batches to settle

    friend class Renderer;
    mutable DrawItemStamp built;  // see Renderer::BuildFrameInto
};

}  // namespace engine
