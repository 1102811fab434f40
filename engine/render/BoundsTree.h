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
    std::size_t Size() const { return leaves; }
    void Clear();

    // Calls visit(item) for every leaf whose box the frustum may touch (a superset of the items
    // in view: leaf boxes may be grown), in no particular order.
    template <class Visit>
    void Query(const Frustum& frustum, Visit&& visit) const;

    // The tree's height (a lone leaf is 0); for tests of its balance.
    int Height() const { return root == NONE ? -1 : nodes[static_cast<std::size_t>(root)].height; }

private:
    struct Node {
        Bounds box;
        std::int32_t parent = NONE;
        std::int32_t left = NONE;   // NONE for a leaf
        std::int32_t right = NONE;
        std::int32_t height = 0;    // 0 for a leaf; -1 for a free node
        std::uint32_t item = 0;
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
    std::int32_t freeList = NONE;  // chained through `parent`
    std::size_t leaves = 0;
    mutable std::vector<std::int32_t> stack;  // the query's, kept to spare an allocation a frame
};

template <class Visit>
void BoundsTree::Query(const Frustum& frustum, Visit&& visit) const {
    if (root == NONE) return;
    stack.clear();
    stack.push_back(root);
    // Nodes wholly inside the view hand over every leaf beneath them without more tests.
    std::size_t insideFrom = SIZE_MAX;  // stack entries at and above this index are inside
    while (!stack.empty()) {
        const std::int32_t index = stack.back();
        stack.pop_back();
        if (stack.size() < insideFrom) insideFrom = SIZE_MAX;
        const Node& node = At(index);
        bool inside = insideFrom != SIZE_MAX;
        if (!inside) {
            const Frustum::Overlap overlap = frustum.Classify(node.box);
            if (overlap == Frustum::Overlap::Outside) continue;
            inside = overlap == Frustum::Overlap::Inside;
        }
        if (node.IsLeaf()) {
            visit(node.item);
            continue;
        }
        if (inside && insideFrom == SIZE_MAX) insideFrom = stack.size();
        stack.push_back(node.right);
        stack.push_back(node.left);
    }
}

}  // namespace engine
