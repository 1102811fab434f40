/*
 * Keeps live renderers findable by view: each has a numbered entry that sits either in the box
 * tree or in the loose list. Add and Remove recycle entry numbers and tie them to transforms;
 * Refresh turns reported moves and mesh changes into calls to Place, which decides where an entry
 * belongs. Queries read the boxes stored there, so Refresh has to run first.
 */
#include "engine/render/RendererIndex.h"

#include "engine/core/Transform.h"
#include "engine/render/RendererComponent.h"

namespace engine {

void RendererIndex::Add(RendererComponent& renderer) {
    if (renderer.indexEntry >= 0) return;
    list.Add(renderer);
    std::int32_t entry;
    if (freeEntries.empty()) {
        entry = static_cast<std::int32_t>(entries.size());
        entries.emplace_back();
    } else {
        entry = freeEntries.back();
        freeEntries.pop_back();
    }
    entries[static_cast<std::size_t>(entry)] = Entry{};
    entries[static_cast<std::size_t>(entry)].renderer = &renderer;
    renderer.indexEntry = entry;
    Transform& transform = renderer.GetTransform();
    transform.WatchMoves(MoveWatcher::Renderers, true);
    // Several renderers can share one transform, so Remove has to match the entry number as well.
    entriesOn.emplace(&transform, entry);
    // Level geometry goes in with its box as it is (it will not move); a margin is for movers.
    Place(entry, 0.0f);
}

void RendererIndex::Remove(RendererComponent& renderer) {
    const std::int32_t entry = renderer.indexEntry;
    if (entry < 0) return;
    list.Remove(renderer);
    Entry& slot = entries[static_cast<std::size_t>(entry)];
    if (slot.leaf != BoundsTree::NONE) tree.Remove(slot.leaf);
    if (slot.looseSlot >= 0) RemoveLoose(entry);
    Transform& transform = renderer.GetTransform();
    transform.WatchMoves(MoveWatcher::Renderers, false);
    const auto [first, last] = entriesOn.equal_range(&transform);
    for (auto it = first; it != last; ++it) {
        if (it->second == entry) {
            entriesOn.erase(it);
            break;
        }
    }
    slot = Entry{};
    renderer.indexEntry = -1;
    freeEntries.push_back(entry);
}

void RendererIndex::Refresh() {
    Transform::TakeMoved(MoveWatcher::Renderers, moved);
    const std::uint64_t changes = meshChanges.load(std::memory_order_relaxed);
    if (changes != meshChangesSeen) {
        meshChangesSeen = changes;
        for (std::size_t entry = 0; entry < entries.size(); ++entry) {
            if (entries[entry].renderer) Place(static_cast<std::int32_t>(entry), MOVE_MARGIN);
        }
        // Every live entry has just been placed, those on moved transforms included.
        return;
    }
    for (const Transform* transform : moved) {
        const auto [first, last] = entriesOn.equal_range(transform);
        for (auto it = first; it != last; ++it) Place(it->second, MOVE_MARGIN);
    }
}

void RendererIndex::Place(std::int32_t entry, float margin) {
    Entry& slot = entries[static_cast<std::size_t>(entry)];
    const RendererComponent& renderer = *slot.renderer;
    // A renderer whose box can change without a move gets an empty one here, which sends it to the
    // loose list, where Query asks for its bounds afresh.
    const Bounds box = renderer.BoundsFollowMoves() ? renderer.WorldBounds() : Bounds{};
    slot.box = box;
    slot.layer = renderer.Object().Layer();
    if (box.IsEmpty()) {
        if (slot.leaf != BoundsTree::NONE) {
            tree.Remove(slot.leaf);
            slot.leaf = BoundsTree::NONE;
        }
        AddLoose(entry);
        return;
    }
    // An entry new to the tree, or back from the loose list, goes in with its exact box; the
    // margin counts only when an existing leaf moves.
    if (slot.leaf == BoundsTree::NONE) {
        RemoveLoose(entry);
        slot.leaf = tree.Insert(box, static_cast<std::uint32_t>(entry));
        return;
    }
    tree.Move(slot.leaf, box, margin);
}

void RendererIndex::AddLoose(std::int32_t entry) {
    Entry& slot = entries[static_cast<std::size_t>(entry)];
    if (slot.looseSlot >= 0) return;
    slot.looseSlot = static_cast<std::int32_t>(loose.size());
    loose.push_back(entry);
}

void RendererIndex::RemoveLoose(std::int32_t entry) {
    Entry& slot = entries[static_cast<std::size_t>(entry)];
    if (slot.looseSlot < 0) return;
    // Fills the gap with the last element: removing entry 4 from {4, 7, 9} leaves {9, 7}, and
    // entry 9 now records slot 0. When the entry is itself last, that write lands on its own slot,
    // so the reset to -1 comes after it.
    const std::int32_t last = loose.back();
    loose[static_cast<std::size_t>(slot.looseSlot)] = last;
    entries[static_cast<std::size_t>(last)].looseSlot = slot.looseSlot;
    loose.pop_back();
    slot.looseSlot = -1;
}

}  // namespace engine
