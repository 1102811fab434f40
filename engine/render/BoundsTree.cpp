#include "engine/render/BoundsTree.h"

#include <algorithm>
#include <cassert>

namespace engine {

namespace {

Bounds Union(const Bounds& a, const Bounds& b) {
    return {{std::min(a.Min.x, b.Min.x), std::min(a.Min.y, b.Min.y), std::min(a.Min.z, b.Min.z)},
            {std::max(a.Max.x, b.Max.x), std::max(a.Max.y, b.Max.y), std::max(a.Max.z, b.Max.z)}};
}

// Half the surface: the chance that a random view ray meets the box goes with it, so the tree
// keeps the sum of its nodes' areas small.
float Area(const Bounds& box) {
    const Vector3 size = box.Max - box.Min;
    return size.x * size.y + size.y * size.z + size.z * size.x;
}

bool Contains(const Bounds& outer, const Bounds& inner) {
    return outer.Min.x <= inner.Min.x && outer.Min.y <= inner.Min.y && outer.Min.z <= inner.Min.z &&
           inner.Max.x <= outer.Max.x && inner.Max.y <= outer.Max.y && inner.Max.z <= outer.Max.z;
}

}  // namespace

std::int32_t BoundsTree::Allocate() {
    if (freeList == NONE) {
        nodes.emplace_back();
        return static_cast<std::int32_t>(nodes.size() - 1);
    }
    const std::int32_t node = freeList;
    freeList = At(node).parent;
    At(node) = Node{};
    return node;
}

void BoundsTree::Free(std::int32_t node) {
    At(node).parent = freeList;
    At(node).height = -1;
    freeList = node;
}

BoundsTree::Leaf BoundsTree::Insert(const Bounds& box, std::uint32_t item) {
    assert(!box.IsEmpty());
    const std::int32_t leaf = Allocate();
    At(leaf).box = box;
    At(leaf).item = item;
    At(leaf).leafSlot = static_cast<std::int32_t>(leafNodes.size());
    leafNodes.push_back(leaf);
    InsertLeaf(leaf);
    return leaf;
}

void BoundsTree::Remove(Leaf leaf) {
    assert(leaf >= 0 && static_cast<std::size_t>(leaf) < nodes.size() && At(leaf).IsLeaf() && At(leaf).height == 0);
    RemoveLeaf(leaf);
    const std::int32_t moved = leafNodes.back();
    leafNodes[static_cast<std::size_t>(At(leaf).leafSlot)] = moved;
    At(moved).leafSlot = At(leaf).leafSlot;
    leafNodes.pop_back();
    Free(leaf);
}

bool BoundsTree::Move(Leaf leaf, const Bounds& box, float margin) {
    if (Contains(At(leaf).box, box)) return false;
    RemoveLeaf(leaf);
    At(leaf).box = {box.Min - Vector3{margin, margin, margin}, box.Max + Vector3{margin, margin, margin}};
    InsertLeaf(leaf);
    return true;
}

void BoundsTree::Clear() {
    nodes.clear();
    leafNodes.clear();
    root = freeList = NONE;
}

void BoundsTree::InsertLeaf(std::int32_t leaf) {
    if (root == NONE) {
        root = leaf;
        At(leaf).parent = NONE;
        return;
    }
    // Walk down to the sibling that makes the tree's area grow least: at each node, stop here
    // (a new parent above it) or go into the child whose box grows least, counting the growth
    // every ancestor above it must take in anyway.
    const Bounds box = At(leaf).box;
    std::int32_t sibling = root;
    while (!At(sibling).IsLeaf()) {
        const Node& node = At(sibling);
        const float area = Area(node.box);
        const float combinedArea = Area(Union(node.box, box));
        const float stopHere = 2.0f * combinedArea;
        const float inherited = 2.0f * (combinedArea - area);
        const auto descendCost = [&](std::int32_t child) {
            const Node& c = At(child);
            const float grown = Area(Union(c.box, box));
            return inherited + (c.IsLeaf() ? grown : grown - Area(c.box));
        };
        const float left = descendCost(node.left), right = descendCost(node.right);
        if (stopHere < left && stopHere < right) break;
        sibling = left < right ? node.left : node.right;
    }
    const std::int32_t oldParent = At(sibling).parent;
    const std::int32_t parent = Allocate();
    At(parent).parent = oldParent;
    At(parent).box = Union(box, At(sibling).box);
    At(parent).height = At(sibling).height + 1;
    At(parent).left = sibling;
    At(parent).right = leaf;
    At(sibling).parent = parent;
    At(leaf).parent = parent;
    if (oldParent == NONE) {
        root = parent;
    } else if (At(oldParent).left == sibling) {
        At(oldParent).left = parent;
    } else {
        At(oldParent).right = parent;
    }
    RefitUpwards(At(leaf).parent);
}

void BoundsTree::RemoveLeaf(std::int32_t leaf) {
    if (leaf == root) {
        root = NONE;
        return;
    }
    const std::int32_t parent = At(leaf).parent;
    const std::int32_t grandParent = At(parent).parent;
    const std::int32_t sibling = At(parent).left == leaf ? At(parent).right : At(parent).left;
    if (grandParent == NONE) {
        root = sibling;
        At(sibling).parent = NONE;
    } else {
        (At(grandParent).left == parent ? At(grandParent).left : At(grandParent).right) = sibling;
        At(sibling).parent = grandParent;
        RefitUpwards(grandParent);
    }
    Free(parent);
    At(leaf).parent = NONE;
}

void BoundsTree::RefitUpwards(std::int32_t node) {
    while (node != NONE) {
        node = Balance(node);
        Node& n = At(node);
        n.height = 1 + std::max(At(n.left).height, At(n.right).height);
        n.box = Union(At(n.left).box, At(n.right).box);
        node = n.parent;
    }
}

// When one child of `top` is more than one level deeper than the other, its deeper grandchild
// takes the deeper child's place over the rest, as in an AVL tree. Returns the node now at
// `top`'s place.
std::int32_t BoundsTree::Balance(std::int32_t top) {
    Node& a = At(top);
    if (a.IsLeaf() || a.height < 2) return top;
    const std::int32_t leftIndex = a.left, rightIndex = a.right;
    const int lean = At(rightIndex).height - At(leftIndex).height;
    if (lean >= -1 && lean <= 1) return top;
    // `up` is the deeper child that rises; `stays` its grandchild side that goes down with `top`.
    const std::int32_t upIndex = lean > 1 ? rightIndex : leftIndex;
    Node& up = At(upIndex);
    const std::int32_t deeper = At(up.left).height > At(up.right).height ? up.left : up.right;
    const std::int32_t shallower = deeper == up.left ? up.right : up.left;

    // `up` takes `top`'s place.
    up.parent = a.parent;
    if (a.parent == NONE) {
        root = upIndex;
    } else if (At(a.parent).left == top) {
        At(a.parent).left = upIndex;
    } else {
        At(a.parent).right = upIndex;
    }
    // `top` keeps its other child and takes `up`'s shallower child; `up` keeps the deeper one.
    a.parent = upIndex;
    if (lean > 1) {
        a.right = shallower;
        up.left = top;
        up.right = deeper;
    } else {
        a.left = shallower;
        up.left = deeper;
        up.right = top;
    }
    At(shallower).parent = top;
    a.box = Union(At(a.left).box, At(a.right).box);
    a.height = 1 + std::max(At(a.left).height, At(a.right).height);
    up.box = Union(At(up.left).box, At(up.right).box);
    up.height = 1 + std::max(At(up.left).height, At(up.right).height);
    return upIndex;
}

}  // namespace engine
