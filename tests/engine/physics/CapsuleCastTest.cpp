#include "engine/physics/CapsuleCast.h"

#include <gtest/gtest.h>

namespace engine {
namespace {

// A floor triangle at y = 0 reaching from x, z = -2 to 2 (its long edge runs from (2, 0, -2) to
// (-2, 0, 2)), and the same corner stood up as a wall at x = 0.
const btVector3 FLOOR[3] = {{-2, 0, -2}, {2, 0, -2}, {-2, 0, 2}};
const btVector3 WALL[3] = {{0, 0, -2}, {0, 4, -2}, {0, 0, 2}};
const btVector3 SLIVER[3] = {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}};  // no area: a segment

TEST(CapsuleCastTest, ClosestApproachFindsTheNearestFeature) {
    struct Case {
        const char* what;
        btVector3 a, b;
        const btVector3* triangle;
        btVector3 motion;
        btScalar distance;
        btVector3 normal;
    };
    const Case cases[] = {
        {"upright over the face", {0, 1.5f, 0}, {0, 0.5f, 0}, FLOOR, {0, -1, 0}, 0.5f, {0, 1, 0}},
        {"under the face (either side blocks)", {0, -0.5f, 0}, {0, -2, 0}, FLOOR, {0, 1, 0}, 0.5f, {0, -1, 0}},
        {"lying flat, half beyond the long edge", {0, 0.3f, 0}, {3, 0.3f, 0}, FLOOR, {0, -1, 0}, 0.3f, {0, 1, 0}},
        {"beside the long edge",
         {1, 1, 1},
         {1, 0, 1},
         FLOOR,
         {-1, 0, -1},
         std::sqrt(2.0f),
         {0.70710678f, 0, 0.70710678f}},
        {"through the face, moving down", {0, 1, 0}, {0, -1, 0}, FLOOR, {0, -1, 0}, 0, {0, 1, 0}},
        {"through the face, moving up", {0, 1, 0}, {0, -1, 0}, FLOOR, {0, 1, 0}, 0, {0, -1, 0}},
        {"past the wall's face", {0.4f, 1, 0}, {0.4f, 0.2f, 0}, WALL, {-1, 0, 0}, 0.4f, {1, 0, 0}},
        {"a triangle with no area", {1, 1, 0}, {1, 3, 0}, SLIVER, {0, -1, 0}, 1, {0, 1, 0}},
    };
    for (const Case& c : cases) {
        const SegmentTriangleGap gap = ClosestApproach(c.a, c.b, c.triangle, c.motion);
        EXPECT_NEAR(gap.Distance, c.distance, 1e-5f) << c.what;
        EXPECT_NEAR((gap.Normal - c.normal).length(), 0.0f, 1e-4f) << c.what;
    }
}

TEST(CapsuleCastTest, CapsuleStopsWhereItFirstTouches) {
    const btScalar radius = 0.4f;
    struct Case {
        const char* what;
        btVector3 a, b;  // the core segment at the start
        const btVector3* triangle;
        btVector3 motion;
        bool hits;
        btScalar fraction;  // of the motion when it touches
        btVector3 normal;
    };
    const Case cases[] = {
        // The bottom sphere's centre is 1.4 m up: it touches after 1 m of 2.
        {"falling onto the face", {0, 3, 0}, {0, 1.4f, 0}, FLOOR, {0, -2, 0}, true, 0.5f, {0, 1, 0}},
        {"falling short of the face", {0, 3, 0}, {0, 1.4f, 0}, FLOOR, {0, -0.9f, 0}, false, 0, {}},
        {"rising off the face", {0, 3, 0}, {0, 1.4f, 0}, FLOOR, {0, 2, 0}, false, 0, {}},
        {"walking along the face", {0, 2, 0}, {0, 0.5f, 0}, FLOOR, {1, 0, 0}, false, 0, {}},
        {"into the wall", {1, 2, 0}, {1, 1, 0}, WALL, {-1, 0, 0}, true, 0.6f, {1, 0, 0}},
        // 0.283 m beyond the long edge: the bottom sphere meets the edge when its centre is
        // 0.283 m above it, after 0.717 m of 2, touching at 45 degrees.
        {"onto the long edge",
         {0.2f, 2, 0.2f},
         {0.2f, 1, 0.2f},
         FLOOR,
         {0, -2, 0},
         true,
         0.35858f,
         {0.5f, 0.70711f, 0.5f}},
        {"already touching, moving in", {0, 2, 0}, {0, 0.4005f, 0}, FLOOR, {0, -1, 0}, true, 0, {0, 1, 0}},
    };
    for (const Case& c : cases) {
        btScalar fraction = -1;
        btVector3 normal(0, 0, 0);
        const bool hit = CapsuleCastTriangle(c.a, c.b, radius, c.motion, c.triangle, fraction, normal);
        ASSERT_EQ(hit, c.hits) << c.what;
        if (!hit) continue;
        // Within the contact distance of touching (more travel on a slant), never past it.
        EXPECT_LE(fraction, c.fraction + 1e-5f) << c.what;
        EXPECT_GE(fraction, c.fraction - 2 * CONTACT_DISTANCE / c.motion.length()) << c.what;
        EXPECT_NEAR((normal - c.normal).length(), 0.0f, 2e-3f) << c.what;
        EXPECT_LT(normal.dot(c.motion), 0.0f) << c.what;
    }
}

}  // namespace
}  // namespace engine
