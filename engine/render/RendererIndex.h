#pragma once

#include <atomic>
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "engine/core/ParticipantList.h"
#include "engine/core/SceneObject.h"
#include "engine/render/BoundsTree.h"
#include "engine/render/RendererComponent.h"

namespace engine {

class Transform;

// The live renderers: the list in creation order, and where each stands, so a camera finds
// what may be in its view by walking a tree of boxes rather than testing every renderer of the
// level. A renderer enters as it goes live, with its world box as it is then, and leaves as it
// stops; its box is looked at again only when its transform (or a parent) moves, or when some
// mesh or mesh filter changes. A renderer that moved is put back with a margin around its box,
// so a door swinging or a monster walking is put back every so often, not every frame.
// Renderers whose box may change otherwise (sprites) are tested every frame.
class RendererIndex {
public:
    void Add(RendererComponent& renderer);
    void Remove(RendererComponent& renderer);
    void Set(RendererComponent& renderer, bool live) { live ? Add(renderer) : Remove(renderer); }
    // The live renderers in creation order (see ParticipantList).
    const std::vector<RendererComponent*>& Items() { return list.Items(); }
    std::size_t Size() const { return list.Size(); }
    // The place of a live renderer in Items(), as of the last call to it.
    static std::size_t Position(const RendererComponent& renderer) {
        return ParticipantList<RendererComponent>::Position(renderer);
    }

    // Brings the boxes up to date with what moved or changed shape since the last call; call
    // before querying for a frame.
    void Refresh();
    // Calls visit(renderer, box, layer, inView) for every live renderer whose box may lie in
    // the frustum (every one in it and some near its edges, in no particular order), with its
    // world box and layer; inView is true when the box is surely in the view (see BoundsTree).
    template <class Visit>
    void Query(const Frustum& frustum, Visit&& visit) const;

    // A mesh changed its vertices, or a mesh filter got another mesh or came or went: boxes
    // may have changed without a move, so the next Refresh looks at all of them.
    static void NoteMeshesChanged() { meshChanges.fetch_add(1, std::memory_order_relaxed); }

    // Metres around a moved renderer's box in the tree.
    static constexpr float MOVE_MARGIN = 0.5f;

private:
    struct Entry {
        RendererComponent* renderer = nullptr;  // nullptr: a free entry
        // The renderer's world box and layer as of its last move (a change of layer is noted
        // as a move), so a query tells what it hands over without a visit to each renderer.
        Bounds box;
        int layer = 0;
        BoundsTree::Leaf leaf = BoundsTree::NONE;
        std::int32_t looseSlot = -1;  // place in `loose` while not in the tree
    };

    // Puts the entry where its renderer's box now is: in the tree, or in `loose` when the box
    // is empty or may change without a move.
    void Place(std::int32_t entry, float margin);
    void AddLoose(std::int32_t entry);
    void RemoveLoose(std::int32_t entry);

    ParticipantList<RendererComponent> list;
    std::vector<Entry> entries;
    std::vector<std::int32_t> freeEntries;
    BoundsTree tree;
    std::vector<std::int32_t> loose;
    std::unordered_multimap<const Transform*, std::int32_t> entriesOn;
    std::vector<Transform*> moved;
    std::uint64_t meshChangesSeen = 0;
    static inline std::atomic<std::uint64_t> meshChanges{0};
};

template <class Visit>
void RendererIndex::Query(const Frustum& frustum, Visit&& visit) const {
    tree.Query(frustum, [&](std::uint32_t index, bool inside) {
        const Entry& entry = entries[index];
        visit(*entry.renderer, entry.box, entry.layer, inside);
    });
    for (const std::int32_t index : loose) {
        const RendererComponent& renderer = *entries[static_cast<std::size_t>(index)].renderer;
        visit(renderer, renderer.WorldBounds(), renderer.Object().Layer(), false);
    }
}

}  // namespace engine
