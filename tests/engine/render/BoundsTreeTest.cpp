/*
 * Checks a spatial tree against a plain model held beside it: boxes and leaf handles indexed by
 * item number, and the set of items still in the tree. Each round changes tree and model alike,
 * then compares a frustum query with a test of every held box. A second test pins down when a move
 * counts as a change.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <set>
#include <vector>

#include "engine/render/BoundsTree.h"
#include "engine/render/CameraMath.h"

using namespace engine;

namespace {

Bounds BoxAt(Vector3 centre, float half) {
    return {centre - Vector3{half, half, half}, centre + Vector3{half, half, half}};
}

Frustum ViewFrom(Vector3 position, float yawDegrees) {
    const Matrix4x4 projection = CameraMath::Perspective(60, 16.0f / 9.0f, 0.1f, 40);
    return Frustum(projection * CameraMath::ViewMatrix(position, Quaternion::Euler({0, yawDegrees, 0})));
}

// Inserts, moves and removes boxes at random and checks each query against a test of every
// box: the tree may hand over more than is in view, never less, and nothing it no longer holds.
// A small tree is tested leaf by leaf, a big one walked down.
class BoundsTreeOfSize : public ::testing::TestWithParam<int> {};
INSTANTIATE_TEST_SUITE_P(SmallAndBig, BoundsTreeOfSize, ::testing::Values(100, 2000));

TEST_P(BoundsTreeOfSize, FindsEveryBoxInViewThroughInsertsMovesAndRemovals) {
    const int count = GetParam();
    std::mt19937 random(7);
    std::uniform_real_distribution<float> place(-60, 60), size(0.05f, 3), step(-2, 2);
    BoundsTree tree;
    std::vector<Bounds> boxes;  // by item
    std::vector<BoundsTree::Leaf> leafOf;
    std::set<std::uint32_t> held;
    const auto insert = [&] {
        // The number is taken before the push, so it indexes both vectors. They never shrink, so a
        // removed item's number is not used again.
        const auto item = static_cast<std::uint32_t>(boxes.size());
        boxes.push_back(BoxAt({place(random), place(random) * 0.1f, place(random)}, size(random)));
        leafOf.push_back(tree.Insert(boxes.back(), item));
        held.insert(item);
    };
    for (int i = 0; i < count; ++i) insert();
    // For 100 boxes the limit is 2 * 6 + 2 = 14 levels, for 2000 it is 2 * 10 + 2 = 22.
    EXPECT_LE(tree.Height(), 2 * static_cast<int>(std::log2(count)) + 2) << "a tree out of balance";

    for (int round = 0; round < 60; ++round) {
        // With 100 boxes only changes 0 (a removal) and 1 (a short step) occur; the jumps of up to
        // 40 units start at change 3, so only the big tree sees them.
        for (int change = 0; change < count / 50; ++change) {
            const auto item = static_cast<std::uint32_t>(random() % boxes.size());
            if (!held.count(item)) continue;
            if (change % 4 == 0) {
                tree.Remove(leafOf[item]);
                held.erase(item);
            } else {
                boxes[item] =
                    BoxAt(boxes[item].Center() + Vector3{step(random), 0, step(random)} * (change % 3 ? 1.0f : 20.0f),
                          boxes[item].Extents().x);
                tree.Move(leafOf[item], boxes[item], 0.5f);
                // leafOf is not updated after a move, so the old handle must still lead to the
                // same item.
                ASSERT_TRUE(tree.Item(leafOf[item]) == item);
            }
        }
        insert();
        const Frustum view = ViewFrom({place(random), 1, place(random)}, static_cast<float>(round * 37 % 360));
        std::set<std::uint32_t> found;
        // A true flag promises the box is in view; false promises nothing, so only true is checked
        // against the exact box.
        tree.Query(view, [&](std::uint32_t item, bool inside) {
            EXPECT_TRUE(found.insert(item).second) << "handed over twice";
            EXPECT_TRUE(!inside || view.Intersects(boxes[item])) << "box " << item << " handed over as in view is not";
        });
        for (const std::uint32_t item : held) {
            if (view.Intersects(boxes[item])) {
                EXPECT_TRUE(found.count(item)) << "box " << item << " in view was missed";
            }
        }
        for (const std::uint32_t item : found) EXPECT_TRUE(held.count(item)) << "box " << item << " was removed";
        ASSERT_EQ(tree.Size(), held.size());
    }
    // Seen whole from far off, every box is handed over.
    const Matrix4x4 wide = CameraMath::Perspective(90, 1, 0.1f, 2000);
    // At 90 degrees, 400 units away, the view reaches 400 to each side of the origin, far beyond
    // the starting range of 60.
    const Frustum all(wide * CameraMath::ViewMatrix({0, 0, -400}, Quaternion::Identity()));
    std::set<std::uint32_t> found;
    tree.Query(all, [&](std::uint32_t item, bool inside) {
        found.insert(item);
        EXPECT_TRUE(inside || count <= static_cast<int>(BoundsTree::HAND_OVER_ALL_UP_TO));
    });
    EXPECT_EQ(found, held);
}

TEST(BoundsTree, AMoveInsideTheMarginLeavesTheLeafWhereItIs) {
    BoundsTree tree;
    const BoundsTree::Leaf leaf = tree.Insert(BoxAt({0, 0, 0}, 1), 3);
    EXPECT_TRUE(tree.Move(leaf, BoxAt({0.1f, 0, 0}, 1), 0.5f)) << "the first move grows the box";
    // With 0.5 added around it, the box from the first move spans -1.4 to 1.6 in x; this one spans
    // -0.6 to 1.4 and still fits.
    EXPECT_FALSE(tree.Move(leaf, BoxAt({0.4f, 0, 0}, 1), 0.5f));
    EXPECT_TRUE(tree.Move(leaf, BoxAt({5, 0, 0}, 1), 0.5f));
    EXPECT_EQ(tree.Item(leaf), 3u);
}

}  // namespace
