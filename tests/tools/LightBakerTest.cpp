// The level's baked light: lamps light what sees them exactly as the game's shader lights what
// moves, walls stop them, shade gathers in corners and under furniture, and the same plans give
// the same bytes however many threads bake them.
#include <gtest/gtest.h>

#include <cstring>

#include "tools/level/LevelGeometry.h"
#include "tools/level/LightBaker.h"

using engine::Color;
using engine::Vector3;
using tools::Box;
using tools::LightBaker;

namespace {

constexpr int ROOM = 1;

// The shader's fall-off of a point light (GlRenderBackend's Arriving) at `distance`.
float Arriving(float distance, float range) {
    const float x2 = distance * distance / (range * range), window = 1.0f - x2;
    return window * window / (1.0f + 4.0f * x2);
}

// A room 8 x 6 m, 3.2 m high: floor slab, ceiling slab, walls 0.2 thick inside its rectangle, a
// bed in the middle of its west half, and a lamp of group ROOM under the ceiling.
struct Room {
    LightBaker baker;
    tools::MeshBucket solid;
    explicit Room(bool wallAcross = false, Vector3 offset = {}, Vector3 lamp = {2, 2.9f, 0}) {
        solid.CastShadeInto(&baker, offset);
        solid.AddBox({{-4, -0.3f, -3}, {4, 0, 3}}, 1);
        solid.AddBox({{-4, 3.2f, -3}, {4, 3.35f, 3}}, 1);
        solid.AddBox({{-4, 0, -3}, {-3.8f, 3.2f, 3}}, 1);
        solid.AddBox({{3.8f, 0, -3}, {4, 3.2f, 3}}, 1);
        solid.AddBox({{-4, 0, -3}, {4, 3.2f, -2.8f}}, 1);
        solid.AddBox({{-4, 0, 2.8f}, {4, 3.2f, 3}}, 1);
        solid.AddBox({{-2.45f, 0.4f, -1}, {-1.55f, 0.48f, 1}}, 1);  // a bed's frame
        if (wallAcross) solid.AddBox({{-0.1f, 0, -3}, {0.1f, 3.2f, 3}}, 1);
        baker.AddLamp({lamp + offset, {0.8f, 0.8f, 0.8f}, 6.0f, 0.45f, ROOM});
        baker.BakeAll(1);  // nothing queued yet: readies the queries
    }
    Color At(Vector3 point, Vector3 normal = Vector3::Up(), Vector3 inward = {}) {
        return baker.LightAt(point, normal, inward, {ROOM});
    }
};

TEST(LightBaker, ALampLightsWhatSeesItAsTheGameDoesAndNothingBehindAWall) {
    Room open;
    const Color below = open.At({2, 0, 0});
    EXPECT_NEAR(below.a, 1.0f, 1e-6f) << "open floor keeps all the ambient light";
    EXPECT_NEAR(below.r, 0.8f * Arriving(2.9f - 0.02f, 6.0f), 1e-4f) << "straight under the lamp: its full light";
    const Color across = open.At({-1, 0, 1.5f});
    EXPECT_GT(across.r, 0.02f) << "the far half of the open room is lit";
    EXPECT_LT(across.r, below.r) << "and less than under the lamp";

    Room divided(true);
    EXPECT_NEAR(divided.At({2, 0, 0}).r, below.r, 1e-6f) << "the wall leaves the lamp's own side as it was";
    EXPECT_EQ(divided.At({-1, 0, 1.5f}).r, 0.0f) << "no light through the wall";
    EXPECT_EQ(divided.At({-0.1f - 0.02f, 1.5f, 1}, Vector3::Left()).r, 0.0f) << "nor on the wall's far face";
    EXPECT_GT(divided.At({0.1f, 1.5f, 1}, Vector3::Right()).r, 0.05f) << "its near face is lit";

    // A floor placed by its group's offset is baked where it stands in the world.
    Room raised(false, {0, 8, 0});
    EXPECT_NEAR(raised.At({2, 8, 0}).r, below.r, 1e-5f);
}

TEST(LightBaker, ShadeGathersInCornersAndUnderFurniture) {
    Room room;
    const float open = room.At({0.5f, 0, 0}).a;
    const float wallFoot = room.At({3.75f, 0, 0}).a;
    const float corner = room.At({3.75f, 0, 2.75f}).a;
    const float underBed = room.At({-2, 0, 0}).a;
    const float bedTop = room.At({-2, 0.48f, 0}).a;
    const float wallMiddle = room.At({3.8f, 1.6f, 0}, Vector3::Left()).a;
    EXPECT_GT(open, 0.95f);
    EXPECT_GT(bedTop, 0.95f);
    EXPECT_NEAR(wallFoot, 0.5f, 0.15f) << "half the view is wall";
    EXPECT_LT(corner, wallFoot) << "two walls shade more than one";
    EXPECT_LT(underBed, 0.4f);
    EXPECT_GT(wallMiddle, 0.9f);
    // A lamp over the bed leaves the floor under it in the bed's shadow, and the floor beside it lit.
    Room overBed(false, {}, {-2, 2.9f, 0});
    const float beside = overBed.At({-2, 0, 1.6f}).r;
    EXPECT_GT(beside, 0.1f);
    EXPECT_LT(overBed.At({-2, 0, 0}).r, beside * 0.1f);
}

// The room's floor ends under its walls (the walls stand inside its rectangle): a vertex there
// is lit as the foot of the wall, not as the inside of the wall, so no black seam runs along
// every wall's foot.
TEST(LightBaker, AFloorsEdgeUnderAWallIsLitFromTheRoom) {
    Room room;
    const Color underWall = room.At({3.9f, 0, 0}, Vector3::Up(), Vector3::Left());
    const Color foot = room.At({3.75f, 0, 0});
    EXPECT_GT(underWall.a, 0.3f);
    EXPECT_GT(underWall.r, foot.r * 0.5f);
}

// A piece placed as the game places an object (its own mesh, turned and moved; a door frame)
// bakes as the same piece built where it stands, and a box turned a quarter stops the light as
// the box it turns into.
TEST(LightBaker, APieceTurnedIntoPlaceBakesAsTheSamePieceBuiltInPlace) {
    const Box local{{-0.6f, 0, -0.1f}, {-0.5f, 2.3f, 0.1f}};
    for (const float yaw : {90.0f, 270.0f, 30.0f}) {
        SCOPED_TRACE(yaw);
        const Vector3 at{3.0f, 0, 1.0f};
        const auto bake = [&](bool turnedByQueue) {
            Room room;
            // A post beside the piece, given turned or as the box it turns into.
            LightBaker& baker = room.baker;
            const Box post{{at.x - 0.2f, 0, at.z + 0.3f}, {at.x + 0.2f, 1.5f, at.z + 0.5f}};
            if (turnedByQueue || yaw != 90.0f) {
                baker.AddOccluder(post, at, yaw);
            } else {
                baker.AddOccluder({{at.x + 0.3f, 0, at.z - 0.2f}, {at.x + 0.5f, 1.5f, at.z + 0.2f}});
            }
            tools::MeshBucket drawn;
            drawn.SplitFacesInto(0.5f);
            if (turnedByQueue) {
                drawn.AddBox(local, 1);
            } else {
                drawn.AddTurnedBox({local.min + at, local.max + at}, at, yaw, 1);
            }
            engine::Mesh mesh = drawn.TakeMesh();
            if (turnedByQueue)
                room.baker.Queue(mesh, {ROOM}, at, yaw);
            else
                room.baker.Queue(mesh, {ROOM});
            room.baker.BakeAll(2);
            return mesh.BakedLight;
        };
        const std::vector<Color> queued = bake(true), built = bake(false);
        ASSERT_EQ(queued.size(), built.size());
        float darkest = 1, brightest = 0;
        for (std::size_t i = 0; i < queued.size(); ++i) {
            EXPECT_NEAR(queued[i].r, built[i].r, 1e-3f) << "vertex " << i;
            EXPECT_NEAR(queued[i].a, built[i].a, 1e-3f) << "vertex " << i;
            darkest = std::min(darkest, built[i].a);
            brightest = std::max(brightest, built[i].a);
        }
        EXPECT_LT(darkest, 0.7f) << "the post and the floor shade the piece somewhere";
        EXPECT_GT(brightest, 0.9f);
    }
}

TEST(LightBaker, TheSamePlansBakeTheSameBytesOnAnyNumberOfThreads) {
    const auto bake = [](unsigned threads) {
        Room room;
        tools::MeshBucket drawn;
        drawn.SplitFacesInto(0.5f);
        drawn.AddBox({{-4, -0.3f, -3}, {4, 0, 3}}, 1, tools::FACE_YPOS);
        drawn.AddBox({{3.8f, 0, -3}, {4, 3.2f, 3}}, 1, tools::FACE_XNEG);
        drawn.AddTurnedBox({{-1, 0, -1}, {-0.4f, 0.9f, -0.6f}}, {-0.7f, 0, -0.8f}, 30, 1);
        engine::Mesh mesh = drawn.TakeMesh();
        room.baker.Queue(mesh, {ROOM});
        EXPECT_EQ(room.baker.BakeAll(threads), mesh.Vertices.size());
        return mesh.BakedLight;
    };
    const std::vector<Color> one = bake(1), four = bake(4);
    ASSERT_EQ(one.size(), four.size());
    ASSERT_GT(one.size(), 200u);
    EXPECT_EQ(std::memcmp(one.data(), four.data(), one.size() * sizeof(Color)), 0);
    std::size_t lit = 0;
    for (const Color& c : one) lit += c.r > 0.01f ? 1 : 0;
    EXPECT_GT(lit, one.size() / 2) << "the lamp lights most of what was baked";
}

}  // namespace
