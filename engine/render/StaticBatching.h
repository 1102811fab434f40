#pragma once

#include <cstddef>
#include <vector>

namespace engine {

class Frustum;
class MeshRenderer;
class StaticBatch;

// Merges static mesh renderers (MeshRenderer::Static, level geometry) into StaticBatches, by
// root object, layer, material and cell of space, as far as the static lights reaching them
// allow (see the .cpp). Renderers offer themselves the first time they go live; the renderer merges what
// was offered before it reads its lists for a frame, so a whole scene is batched at its first
// drawn frame. Renderers alone in their group stay as they are.
class StaticBatching {
public:
    // Metres: members are grouped by the cell their box's centre lies in.
    static constexpr float CELL_SIZE = 8.0f;
    static constexpr float CELL_HEIGHT = 4.0f;
    // The most static lights that may reach a batch's box, and the most it may add to those
    // reaching the least lit of its members.
    static constexpr std::size_t MAX_STATIC_LIGHTS = 7;
    static constexpr std::size_t MAX_ADDED_LIGHTS = 2;

    // Merges the renderers offered since the last call and breaks up batches whose members
    // moved; call before reading RenderParticipants::Renderers() for a frame.
    static void PrepareFrame();
    // The batches drawn instead of their members, in build order.
    static std::vector<const StaticBatch*> WholeBatches();
    // Appends the whole batches whose boxes the frustum may touch (all in it, some near its
    // edges), in no particular order.
    static void WholeBatchesNear(const Frustum& frustum, std::vector<const StaticBatch*>& into);
    // Every batch, whole or not, in build order.
    static std::vector<const StaticBatch*> AllBatches();

    // For MeshRenderer and StaticBatch.
    static void Offer(MeshRenderer& renderer);
    // A batch's members are watched for moves while it stands (static geometry must not move).
    static void WatchMember(StaticBatch& batch, MeshRenderer& member, bool watch);
    static void RendererDestroyed(MeshRenderer& renderer);
    static void SetWhole(StaticBatch& batch, bool whole);
    // The batch is settled at the next PrepareFrame.
    static void Unsettle(StaticBatch& batch);
};

}  // namespace engine
