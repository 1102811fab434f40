#pragma once

#include <cstdint>
#include <vector>

#include "engine/render/Bounds.h"
#include "engine/render/CameraMath.h"

namespace engine {

// A tree of boxes for finding what lies in a camera's view without testing everything: each
// leaf holds a box and a number the caller gives it, each inner node the box around its two
// children, so a view test on a node settles a whole subtree at once. Leaves go in and out one
// at a time (a renderer switched on, a door that swung beyond its box) and the tree keeps its
// balance as they do, so a level loaded piece by piece is queried as fast as one built whole.
class BoundsTree {
public:
    using Leaf = std::int32_t;
    static constexpr Leaf NONE = -1;

    // A leaf for `box` (not empty) carrying `item`.
    Leaf Insert(const Bounds& box, std::uint32_t item);
    void Remove(Leaf leaf);
    // The leaf's object now has `box`: nothing happens while it lies inside the leaf's box;
    // otherwise the leaf is put in again, its box grown by `margin` metres on every side so
    // that the next small moves stay inside it. True when the leaf was put in again.
    bool Move(Leaf leaf, const Bounds& box, float margin);
    const Bounds& LeafBounds(Leaf leaf) const { return nodes[static_cast<std::size_t>(leaf)].box; }
    std::uint32_t Item(Leaf leaf) const { return nodes[static_cast<std::size_t>(leaf)].item; }
    std::size_t Size() const { return leafNodes.size(); }
    void Clear();

    // Calls visit(item, inside) for the leaves whose boxes the frustum may touch, and some more
    // near its edges, in no particular order: the caller tests each with its own box (which
    // may be smaller than the leaf's), so a leaf is handed over without a test of its own.
    // `inside` is true when the leaf's box lies wholly in the view, clear of every plane by
    // more than rounding: the caller's test of a box within it would pass.
    template <class Visit>
    void Query(const Frustum& frustum, Visit&& visit) const;

    // Up to this many leaves, a query hands over every one.
    static constexpr std::size_t HAND_OVER_ALL_UP_TO = 256;

    // The tree's height (a lone leaf is 0); for tests of its balance.
    int Height() const { return root == NONE ? -1 : nodes[static_cast<std::size_t>(root)].height; }

private:
    struct Node {
        Bounds box;
        std::int32_t parent = NONE;
        std::int32_t left = NONE;  // NONE for a leaf
        std::int32_t right = NONE;
        std::int32_t height = 0;  // 0 for a leaf; -1 for a free node
        std::uint32_t item = 0;
        std::int32_t leafSlot = -1;  // a leaf's place in `leafNodes`
        bool IsLeaf() const { return left == NONE; }
    };

    std::int32_t Allocate();
    void Free(std::int32_t node);
    void InsertLeaf(std::int32_t leaf);
    void RemoveLeaf(std::int32_t leaf);
    // Refits boxes and heights from `node` up to the root, rotating where a side got too deep.
    void RefitUpwards(std::int32_t node);
    std::int32_t Balance(std::int32_t node);
    Node& At(std::int32_t node) { return nodes[static_cast<std::size_t>(node)]; }
    const Node& At(std::int32_t node) const { return nodes[static_cast<std::size_t>(node)]; }

    std::vector<Node> nodes;
    std::int32_t root = NONE;
    std::int32_t freeList = NONE;         // chained through `parent`
    std::vector<std::int32_t> leafNodes;  // every leaf, in no particular order
    struct Pending {
        std::int32_t node;
        std::uint8_t planes;
    };
    mutable std::vector<Pending> stack;  // the query's, kept to spare an allocation a frame
};

template <class Visit>
void BoundsTree::Query(const Frustum& frustum, Visit&& visit) const {
    if (root == NONE) return;
    // A few hundred boxes are tested faster one after another by the caller than by walking
    // down to them (a level of a few rooms), and so is a tree wholly in view; the walk pays
    // off in bigger levels seen in part.
    std::uint8_t rootPlanes = Frustum::ALL_PLANES;
    if (leafNodes.size() > HAND_OVER_ALL_UP_TO && !frustum.Narrow(At(root).box, rootPlanes)) return;
    if (leafNodes.size() <= HAND_OVER_ALL_UP_TO || rootPlanes == 0) {
        const bool inside = leafNodes.size() > HAND_OVER_ALL_UP_TO;
        for (const std::int32_t leaf : leafNodes) visit(At(leaf).item, inside);
        return;
    }
    // Down the left side of each node, its right child kept for later with the planes the node
    // straddles: a node inside a plane spares its whole subtree that plane's test, and a node
    // inside them all hands over every leaf beneath it.
    stack.clear();
    std::int32_t index = root;
    std::uint8_t planes = rootPlanes;
    while (true) {
        const Node& node = At(index);
        if (node.IsLeaf()) {
            visit(node.item, planes == 0);
        } else if (index == root || !planes || frustum.Narrow(node.box, planes)) {
            stack.push_back({node.right, planes});
            index = node.left;
            continue;
        }
        if (stack.empty()) return;
        index = stack.back().node;
        planes = stack.back().planes;
        stack.pop_back();
    }
}

}  // namespace engine
