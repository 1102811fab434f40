#include "engine/physics/PhysicsWorld.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>

#include "engine/core/Log.h"
#include "engine/data/Layers.h"

namespace engine {
namespace {

constexpr float STEP = 0.02f;
constexpr int DOORS = 10;
constexpr float BODY_RADIUS = 0.4f;
constexpr float BODY_HEIGHT = 2.0f;

// A world with a floor at y = 0 and helpers to place boxes, volumes and the player's body.
class PhysicsWorldTest : public ::testing::Test {
protected:
    PhysicsWorldTest() { floor = AddBox({0, -0.5f, 0}, {60, 1, 60}); }

    PhysicsObjectId AddBox(Vector3 center, Vector3 size, int layer = 0, bool trigger = false) {
        PhysicsObjectDesc desc;
        desc.Shape = PhysicsShape::Box(size);
        desc.Position = center;
        desc.Layer = layer;
        desc.IsTrigger = trigger;
        return world.Add(desc);
    }

    // The body's origin is at its feet, like the player object: the capsule is centred 1 m up.
    PhysicsObjectId AddBody(Vector3 feet) {
        PhysicsObjectDesc desc;
        desc.Shape = PhysicsShape::Capsule(BODY_RADIUS, BODY_HEIGHT, {0, BODY_HEIGHT / 2, 0});
        desc.Position = feet;
        desc.Layer = 9;
        desc.IsBody = true;
        return world.Add(desc);
    }

    // Places the body `delta` further each step, as the game's mover does, for `steps` steps.
    Vector3 Walk(PhysicsObjectId body, Vector3 delta, int steps) {
        Vector3 at = world.Position(body);
        for (int i = 0; i < steps; ++i) at = world.MoveBody(body, world.Position(body) + delta, STEP);
        return at;
    }

    // Lets the body come to rest on whatever is under it.
    void Settle(PhysicsObjectId body) { Walk(body, {}, 30); }

    PhysicsWorld world;
    PhysicsObjectId floor;
};

// --- ray casts ---

TEST_F(PhysicsWorldTest, RayReachesOnlyAsFarAsItsLength) {
    struct Case {
        float faceDistance;
        float rayLength;
        bool hits;
    };
    const Case cases[] = {{2.4f, 2.5f, true}, {2.6f, 2.5f, false}, {2.49f, 2.5f, true}, {0.5f, 100.0f, true}};
    for (const Case& c : cases) {
        PhysicsWorld local;
        PhysicsObjectDesc desc;
        desc.Shape = PhysicsShape::Box({1, 1, 1});
        desc.Position = {0, 1, c.faceDistance + 0.5f};  // the near face lies at z = faceDistance
        local.Add(desc);
        PhysicsRayHit hit;
        const bool found = local.Raycast({0, 1, 0}, {0, 0, 1}, c.rayLength, LayerMask::DEFAULT_RAYCAST_LAYERS, hit);
        EXPECT_EQ(found, c.hits) << "face at " << c.faceDistance << ", ray " << c.rayLength;
        if (found) {
            EXPECT_NEAR(hit.Distance, c.faceDistance, 1e-3f);
            EXPECT_NEAR(hit.Point.z, c.faceDistance, 1e-3f);
            EXPECT_NEAR(hit.Normal.z, -1.0f, 1e-3f);
        }
    }
}

TEST_F(PhysicsWorldTest, RayReportsTheFirstColliderAndItsOwner) {
    int wallOwner = 0, noteOwner = 0;
    PhysicsObjectDesc wall;
    wall.Shape = PhysicsShape::Box({4, 3, 0.2f});
    wall.Position = {0, 1.5f, 1.0f};
    wall.Owner = &wallOwner;
    world.Add(wall);
    PhysicsObjectDesc note = wall;
    note.Shape = PhysicsShape::Box({0.3f, 0.3f, 0.05f});
    note.Position = {0, 1.5f, 1.5f};
    note.Owner = &noteOwner;
    world.Add(note);

    PhysicsRayHit hit;
    ASSERT_TRUE(world.Raycast({0, 1.5f, 0}, {0, 0, 3}, 2.5f, LayerMask::DEFAULT_RAYCAST_LAYERS, hit));
    EXPECT_EQ(hit.Owner, &wallOwner);
    EXPECT_NEAR(hit.Distance, 0.9f, 1e-3f);  // the direction need not be unit length
    // Seen from behind the wall, the note is the first thing.
    ASSERT_TRUE(world.Raycast({0, 1.5f, 2.5f}, {0, 0, -1}, 2.5f, LayerMask::DEFAULT_RAYCAST_LAYERS, hit));
    EXPECT_EQ(hit.Owner, &noteOwner);
}

TEST_F(PhysicsWorldTest, RayHonoursLayerMasksAndPassesVolumes) {
    const PhysicsObjectId volume = AddBox({0, 1, 1}, {2, 2, 0.5f}, 0, true);
    const PhysicsObjectId helper = AddBox({0, 1, 2}, {2, 2, 0.5f}, LayerMask::IGNORE_RAYCAST_LAYER);
    const PhysicsObjectId door = AddBox({0, 1, 3}, {2, 2, 0.2f}, DOORS);
    const PhysicsObjectId wall = AddBox({0, 1, 4}, {2, 2, 0.2f}, 0);

    struct Case {
        const char* what;
        int mask;
        PhysicsObjectId expected;
    };
    const Case cases[] = {
        {"default set skips Ignore Raycast", LayerMask::DEFAULT_RAYCAST_LAYERS, door},
        {"every layer reaches the helper", LayerMask::ALL_LAYERS, helper},
        {"doors only", Layers::GetMask("Doors"), door},
        {"default layer only passes the door", Layers::GetMask("Default"), wall},
        {"no layer", 0, PhysicsObjectId{}},
    };
    for (const Case& c : cases) {
        PhysicsRayHit hit;
        const bool found = world.Raycast({0, 1, 0}, {0, 0, 1}, 10.0f, c.mask, hit);
        EXPECT_EQ(found, c.expected.Valid()) << c.what;
        if (found) {
            EXPECT_EQ(hit.Object, c.expected) << c.what;
        }
    }
    EXPECT_TRUE(world.IsTrigger(volume));

    // A layer change takes effect for the next ray.
    world.SetLayer(door, 0);
    PhysicsRayHit hit;
    ASSERT_TRUE(world.Raycast({0, 1, 0}, {0, 0, 1}, 10.0f, Layers::GetMask("Default"), hit));
    EXPECT_EQ(hit.Object, door);
}

TEST_F(PhysicsWorldTest, RayFromInsideTheBodyPassesTheBody) {
    // The camera sits inside the player's capsule; its rays must see what is in front.
    const PhysicsObjectId body = AddBody({0, 0, 0});
    const PhysicsObjectId wall = AddBox({0, 1.5f, 2}, {4, 3, 0.2f});
    PhysicsRayHit hit;
    ASSERT_TRUE(world.Raycast({0, 1.7f, 0}, {0, 0, 1}, 5.0f, LayerMask::DEFAULT_RAYCAST_LAYERS, hit));
    EXPECT_EQ(hit.Object, wall);
    // From outside, the body is an ordinary target.
    ASSERT_TRUE(world.Raycast({0, 1.0f, -3}, {0, 0, 1}, 5.0f, LayerMask::DEFAULT_RAYCAST_LAYERS, hit));
    EXPECT_EQ(hit.Object, body);
    EXPECT_NEAR(hit.Distance, 3.0f - BODY_RADIUS, 1e-2f);
}

// The same ray cast again in a frame is answered from the last casts; whatever changes in
// between must count.
TEST_F(PhysicsWorldTest, RayCastAgainSeesWhatChangedInBetween) {
    const PhysicsObjectId box = AddBox({0, 1, 3}, {1, 1, 1});
    const PhysicsObjectId body = AddBody({0, 0, 6});
    auto distance = [&](int mask = LayerMask::ALL_LAYERS) {
        PhysicsRayHit hit;
        return world.Raycast({0, 1, 0}, {0, 0, 1}, 10.0f, mask, hit) ? hit.Distance : -1.0f;
    };
    EXPECT_NEAR(distance(), 2.5f, 1e-3f);
    EXPECT_NEAR(distance(), 2.5f, 1e-3f);
    world.SetPose(box, {0, 1, 4}, Quaternion::Identity(), Vector3::One());
    EXPECT_NEAR(distance(), 3.5f, 1e-3f) << "moved";
    const int skipDoors = LayerMask::ALL_LAYERS & ~(1 << DOORS);
    EXPECT_NEAR(distance(skipDoors), 3.5f, 1e-3f);
    world.SetLayer(box, DOORS);
    EXPECT_NEAR(distance(skipDoors), 6.0f - BODY_RADIUS, 0.01f) << "on a layer the ray skips";
    EXPECT_NEAR(distance(), 3.5f, 1e-3f);
    world.Remove(box);
    EXPECT_NEAR(distance(), 6.0f - BODY_RADIUS, 0.01f) << "removed, the body behind it";
    world.MoveBody(body, {0, 0, 8}, STEP);
    EXPECT_NEAR(distance(), 8.0f - BODY_RADIUS, 0.01f) << "the body moved";
    world.SetTrigger(body, true);
    EXPECT_FLOAT_EQ(distance(), -1.0f) << "the body made a volume";
}

TEST_F(PhysicsWorldTest, RayWithBadInputFindsNothing) {
    AddBox({0, 1, 2}, {2, 2, 0.2f});
    const float nan = std::nanf("");
    PhysicsRayHit hit;
    EXPECT_FALSE(world.Raycast({0, 1, 0}, {0, 0, 0}, 5.0f, LayerMask::ALL_LAYERS, hit));
    EXPECT_FALSE(world.Raycast({0, 1, 0}, {0, 0, 1}, 0.0f, LayerMask::ALL_LAYERS, hit));
    EXPECT_FALSE(world.Raycast({0, 1, 0}, {0, 0, 1}, -1.0f, LayerMask::ALL_LAYERS, hit));
    EXPECT_FALSE(world.Raycast({nan, 1, 0}, {0, 0, 1}, 5.0f, LayerMask::ALL_LAYERS, hit));
    EXPECT_FALSE(world.Raycast({0, 1, 0}, {0, 0, 1}, nan, LayerMask::ALL_LAYERS, hit));
    EXPECT_TRUE(world.Raycast({0, 1, 0}, {0, 0, 1}, INFINITY, LayerMask::ALL_LAYERS, hit));
}

TEST_F(PhysicsWorldTest, ScaledAndMovedCollidersAreHitWhereTheyNowAre) {
    PhysicsObjectDesc desc;
    desc.Shape = PhysicsShape::Box({1, 1, 1}, {0, 0, 0.5f});
    desc.Position = {0, 1, 3};
    const PhysicsObjectId box = world.Add(desc);
    PhysicsRayHit hit;
    ASSERT_TRUE(world.Raycast({0, 1, 0}, {0, 0, 1}, 10.0f, LayerMask::ALL_LAYERS, hit));
    EXPECT_NEAR(hit.Distance, 3.0f, 1e-3f);  // centre offset 0.5, half size 0.5

    world.SetPose(box, {0, 1, 3}, Quaternion::Identity(), {2, 2, 2});
    ASSERT_TRUE(world.Raycast({0, 1, 0}, {0, 0, 1}, 10.0f, LayerMask::ALL_LAYERS, hit));
    EXPECT_NEAR(hit.Distance, 3.0f, 1e-3f);  // offset and size both doubled

    // Turned 90 degrees, the centre offset turns with it: the box now spans x 0..1, z 2.5..3.5.
    world.SetPose(box, {0, 1, 3}, Quaternion::Euler(0, 90, 0), {1, 1, 1});
    EXPECT_FALSE(world.Raycast({-0.2f, 1, 0}, {0, 0, 1}, 10.0f, LayerMask::ALL_LAYERS, hit));
    ASSERT_TRUE(world.Raycast({0.7f, 1, 0}, {0, 0, 1}, 10.0f, LayerMask::ALL_LAYERS, hit));
    EXPECT_NEAR(hit.Distance, 2.5f, 1e-3f);
}

TEST_F(PhysicsWorldTest, MeshCollidersBlockAndBadMeshesAreRefused) {
    auto ramp = std::make_shared<CollisionMesh>();
    ramp->Vertices = {{-2, 0, 2}, {2, 0, 2}, {2, 1, 4}, {-2, 1, 4}};
    ramp->Indices = {0, 2, 1, 0, 3, 2};
    PhysicsObjectDesc desc;
    desc.Shape = PhysicsShape::FromMesh(ramp);
    const PhysicsObjectId mesh = world.Add(desc);
    ASSERT_TRUE(mesh.Valid());
    PhysicsRayHit hit;
    ASSERT_TRUE(world.Raycast({0, 5, 3}, {0, -1, 0}, 10.0f, LayerMask::ALL_LAYERS, hit));
    EXPECT_EQ(hit.Object, mesh);
    EXPECT_NEAR(hit.Point.y, 0.5f, 1e-3f);
    EXPECT_GT(hit.Normal.y, 0.8f);

    Log::StartCapture();
    auto broken = std::make_shared<CollisionMesh>();
    broken->Vertices = {{0, 0, 0}, {1, 0, 0}};
    broken->Indices = {0, 1, 7};
    desc.Shape = PhysicsShape::FromMesh(broken);
    std::string error;
    EXPECT_FALSE(world.Add(desc, &error).Valid());
    EXPECT_NE(error.find("no usable triangle"), std::string::npos);
    desc.Shape = PhysicsShape::FromMesh(ramp);
    desc.IsBody = true;
    EXPECT_FALSE(world.Add(desc).Valid());
    EXPECT_TRUE(Log::CapturedContains("a moving body needs a box, sphere or capsule"));
    desc.Shape = PhysicsShape::Box({1, 1, 1});
    desc.IsBody = false;
    desc.Position = {std::nanf(""), 0, 0};
    EXPECT_FALSE(world.Add(desc).Valid());
    Log::StopCapture();
}

TEST_F(PhysicsWorldTest, RemovedIdsNameNothingEvenWhenTheSlotIsReused) {
    const PhysicsObjectId first = AddBox({0, 1, 2}, {1, 1, 1});
    world.Remove(first);
    const PhysicsObjectId second = AddBox({0, 1, 5}, {1, 1, 1});
    EXPECT_FALSE(world.Contains(first));
    EXPECT_TRUE(world.Contains(second));
    EXPECT_NE(first, second);
    world.Remove(first);  // stale: must not remove the newer object
    EXPECT_TRUE(world.Contains(second));
    PhysicsRayHit hit;
    ASSERT_TRUE(world.Raycast({0, 1, 0}, {0, 0, 1}, 10.0f, LayerMask::ALL_LAYERS, hit));
    EXPECT_EQ(hit.Object, second);
}

// --- the body's move ---

TEST_F(PhysicsWorldTest, BodyFallsOntoTheFloorAndStands) {
    const PhysicsObjectId body = AddBody({0, 1.5f, 0});
    EXPECT_FALSE(world.IsGrounded(body));
    Settle(body);
    EXPECT_TRUE(world.IsGrounded(body));
    EXPECT_NEAR(world.Position(body).y, 0.0f, 0.02f);
    // Standing still keeps it there.
    Walk(body, {}, 50);
    EXPECT_NEAR(world.Position(body).y, 0.0f, 0.02f);
}

TEST_F(PhysicsWorldTest, BodyStopsAtWallsAndDoorsAndSlidesAlongThem) {
    struct Case {
        const char* what;
        float thickness;
        int layer;
    };
    const Case cases[] = {{"thick wall", 1.0f, 0}, {"closed door", 0.1f, DOORS}};
    for (const Case& c : cases) {
        world.Clear();
        floor = AddBox({0, -0.5f, 0}, {60, 1, 60});
        AddBox({0, 1.1f, 2.0f + c.thickness / 2}, {20, 2.2f, c.thickness}, c.layer);  // face at z = 2
        const PhysicsObjectId body = AddBody({0, 0, 0});
        Settle(body);

        // Head-on, at the fastest the game moves: stops at the face.
        Vector3 at = Walk(body, {0, 0, 0.2f}, 40);
        EXPECT_NEAR(at.z, 2.0f - BODY_RADIUS, 0.03f) << c.what;
        EXPECT_NEAR(at.y, 0.0f, 0.02f) << c.what;
        // At an angle: keeps the wall's distance and slides along it.
        at = Walk(body, {0.1f, 0, 0.1f}, 30);
        EXPECT_LE(at.z, 2.0f - BODY_RADIUS + 0.001f) << c.what;
        EXPECT_NEAR(at.x, 3.0f, 0.05f) << c.what;
    }
}

TEST_F(PhysicsWorldTest, FastBodyNeverPassesThroughThinWalls) {
    struct Case {
        float perStep;
        float thickness;
    };
    const Case cases[] = {{0.2f, 0.05f}, {0.2f, 1.0f}, {0.5f, 0.05f}, {2.0f, 0.1f}};
    for (const Case& c : cases) {
        world.Clear();
        floor = AddBox({0, -0.5f, 0}, {60, 1, 60});
        AddBox({0, 1.5f, 1.0f + c.thickness / 2}, {20, 3, c.thickness});
        const PhysicsObjectId body = AddBody({0, 0, 0});
        Settle(body);
        for (int i = 0; i < 40; ++i) {
            const Vector3 at = world.MoveBody(body, world.Position(body) + Vector3{0, 0, c.perStep}, STEP);
            ASSERT_LE(at.z, 1.0f - BODY_RADIUS + 0.001f) << c.perStep << " m per step, wall " << c.thickness;
        }
    }
}

TEST_F(PhysicsWorldTest, BodyClimbsStairsAndRampsButNotHigherLedges) {
    // Stairs of 0.3 m risers and 0.3 m treads up to 1.5 m, from z = 2, then a landing.
    for (int i = 1; i <= 5; ++i) {
        const float top = 0.3f * static_cast<float>(i);
        AddBox({-3, top / 2, 2.0f + 0.3f * static_cast<float>(i - 1) + 0.15f}, {2, top, 0.3f});
    }
    AddBox({-3, 0.75f, 7.0f}, {2, 1.5f, 7.0f});
    // A ramp rising 1 m over 3 m.
    auto ramp = std::make_shared<CollisionMesh>();
    ramp->Vertices = {{2, 0, 2}, {4, 0, 2}, {4, 1, 5}, {2, 1, 5}, {2, 1, 8}, {4, 1, 8}};
    ramp->Indices = {0, 2, 1, 0, 3, 2, 3, 5, 2, 3, 4, 5};
    PhysicsObjectDesc rampDesc;
    rampDesc.Shape = PhysicsShape::FromMesh(ramp);
    world.Add(rampDesc);
    // A 0.8 m ledge is no step.
    AddBox({8, 0.4f, 3}, {2, 0.8f, 2});

    const PhysicsObjectId stairsWalker = AddBody({-3, 0, 0});
    const PhysicsObjectId rampWalker = AddBody({3, 0, 0});
    const PhysicsObjectId ledgeWalker = AddBody({8, 0, 0});
    for (PhysicsObjectId body : {stairsWalker, rampWalker, ledgeWalker}) Settle(body);
    for (int i = 0; i < 120; ++i) {
        for (PhysicsObjectId body : {stairsWalker, rampWalker, ledgeWalker}) {
            world.MoveBody(body, world.Position(body) + Vector3{0, 0, 0.06f}, STEP);
        }
    }
    EXPECT_NEAR(world.Position(stairsWalker).y, 1.5f, 0.03f);
    EXPECT_GT(world.Position(stairsWalker).z, 5.0f);
    EXPECT_NEAR(world.Position(rampWalker).y, 1.0f, 0.03f);
    EXPECT_GT(world.Position(rampWalker).z, 5.5f);
    EXPECT_NEAR(world.Position(ledgeWalker).y, 0.0f, 0.02f);
    EXPECT_NEAR(world.Position(ledgeWalker).z, 2.0f - BODY_RADIUS, 0.03f);

    // And back down the stairs, staying on them rather than flying off.
    for (int i = 0; i < 120; ++i)
        world.MoveBody(stairsWalker, world.Position(stairsWalker) + Vector3{0, 0, -0.06f}, STEP);
    EXPECT_NEAR(world.Position(stairsWalker).y, 0.0f, 0.02f);
    EXPECT_TRUE(world.IsGrounded(stairsWalker));
}

TEST_F(PhysicsWorldTest, LowLintelDoesNotStopTheBodyWalkingThroughADoorway) {
    // A doorway 1 m wide and 2.2 m high in a wall at z = 2; the body is 2 m tall.
    AddBox({-2.5f, 1.5f, 2.1f}, {4, 3, 0.2f});
    AddBox({2.5f, 1.5f, 2.1f}, {4, 3, 0.2f});
    AddBox({0, 2.6f, 2.1f}, {1, 0.8f, 0.2f});
    const PhysicsObjectId body = AddBody({0, 0, 0});
    Settle(body);
    const Vector3 at = Walk(body, {0, 0, 0.06f}, 80);
    EXPECT_GT(at.z, 4.0f);
    EXPECT_NEAR(at.y, 0.0f, 0.02f);
}

// The hospital is made of mesh colliders, swept by their own code: a course of boxes built as
// one mesh, placed turned and stretched, must hold and guide the body as the boxes themselves do.
TEST_F(PhysicsWorldTest, MeshCourseGuidesTheBodyAsTheSameBoxesDo) {
    struct Block {
        Vector3 center, size;
    };
    const Block course[] = {
        {{0, -0.5f, 3}, {12, 1, 14}},         // floor, ending at z = 10 (a drop beyond)
        {{0, 1.5f, 3.5f}, {4, 3, 1}},         // a wall across the way, face at z = 3
        {{2, 0.15f, 2.5f}, {1, 0.3f, 2}},     // a step to climb, beside the wall's end
        {{4.1f, 1.2f, 3}, {0.2f, 2.4f, 12}},  // a thin wall to stop at and slide along, face at x = 4
        {{-4, 0.4f, 6}, {2, 0.8f, 4}},        // a ledge too high to climb, face at x = -3
    };
    const Vector3 place{1, 0.25f, -2};
    const Quaternion turn = Quaternion::Euler(0, 90, 0);
    const Vector3 stretch{2, 1, 0.5f};
    auto mesh = std::make_shared<CollisionMesh>();
    for (const Block& block : course) {
        const int first = static_cast<int>(mesh->Vertices.size());
        for (int corner = 0; corner < 8; ++corner) {
            const Vector3 offset{(corner & 1) ? 0.5f : -0.5f, (corner & 2) ? 0.5f : -0.5f, (corner & 4) ? 0.5f : -0.5f};
            const Vector3 inWorld = block.center + Vector3::Scale(block.size, offset);
            const Vector3 local = Quaternion::Inverse(turn) * (inWorld - place);
            mesh->Vertices.push_back({local.x / stretch.x, local.y / stretch.y, local.z / stretch.z});
        }
        for (int index : {0, 1, 3, 0, 3, 2, 4, 7, 5, 4, 6, 7, 0, 4, 5, 0, 5, 1,
                          2, 3, 7, 2, 7, 6, 0, 2, 6, 0, 6, 4, 1, 5, 7, 1, 7, 3}) {
            mesh->Indices.push_back(first + index);
        }
    }
    PhysicsWorld meshWorld;
    PhysicsObjectDesc desc;
    desc.Shape = PhysicsShape::FromMesh(mesh);
    desc.Position = place;
    desc.Rotation = turn;
    desc.Scale = stretch;
    ASSERT_TRUE(meshWorld.Add(desc).Valid());
    world.Clear();
    for (const Block& block : course) AddBox(block.center, block.size);

    struct Leg {
        const char* what;
        Vector3 perStep;
        int steps;
    };
    const Leg legs[] = {
        {"settling", {0, 0, 0}, 30},
        {"into the wall", {0, 0, 0.1f}, 40},
        {"over the step to the thin wall", {0.1f, 0, 0}, 50},
        {"along the thin wall", {0.05f, 0, 0.1f}, 40},
        {"against the ledge", {-0.1f, 0, 0}, 80},
    };
    PhysicsObjectDesc bodyDesc;
    bodyDesc.Shape = PhysicsShape::Capsule(BODY_RADIUS, BODY_HEIGHT, {0, BODY_HEIGHT / 2, 0});
    bodyDesc.Position = {0, 0.1f, 0};
    bodyDesc.IsBody = true;
    const PhysicsObjectId onBoxes = world.Add(bodyDesc);
    const PhysicsObjectId onMesh = meshWorld.Add(bodyDesc);
    float highest = 0;
    for (const Leg& leg : legs) {
        for (int i = 0; i < leg.steps; ++i) {
            const Vector3 boxes = world.MoveBody(onBoxes, world.Position(onBoxes) + leg.perStep, STEP);
            const Vector3 triangles = meshWorld.MoveBody(onMesh, meshWorld.Position(onMesh) + leg.perStep, STEP);
            highest = std::max(highest, triangles.y);
            // Boxes have edges rounded by their collision margin (4 cm), triangles sharp ones:
            // passing over an edge the two may differ by that much, never by more.
            ASSERT_LT((boxes - triangles).Magnitude(), 0.05f)
                << leg.what << ", step " << i << ": boxes (" << boxes.x << ", " << boxes.y << ", " << boxes.z
                << "), mesh (" << triangles.x << ", " << triangles.y << ", " << triangles.z << ")";
        }
        EXPECT_LT((world.Position(onBoxes) - meshWorld.Position(onMesh)).Magnitude(), 0.02f) << "after " << leg.what;
        EXPECT_EQ(world.IsGrounded(onBoxes), meshWorld.IsGrounded(onMesh)) << "after " << leg.what;
    }
    // The course was really walked: up the step and stopped by the ledge.
    EXPECT_NEAR(highest, 0.3f, 0.02f);
    EXPECT_NEAR(meshWorld.Position(onMesh).x, -3.0f + BODY_RADIUS, 0.02f);
    // Over the far edge both fall (from a rounded edge and a sharp one, so not in step).
    for (int i = 0; i < 80; ++i) {
        world.MoveBody(onBoxes, world.Position(onBoxes) + Vector3{0, 0, 0.1f}, STEP);
        meshWorld.MoveBody(onMesh, meshWorld.Position(onMesh) + Vector3{0, 0, 0.1f}, STEP);
    }
    EXPECT_LT(world.Position(onBoxes).y, -0.5f);
    EXPECT_LT(meshWorld.Position(onMesh).y, -0.5f);
    EXPECT_FALSE(meshWorld.IsGrounded(onMesh));
}

// The body keeps what is around it from step to step; whatever changes there must count at
// the next step: a wall added, moved in or out of the way, made a volume, removed.
TEST_F(PhysicsWorldTest, BodyMeetsWhatChangesAroundItAtTheNextStep) {
    auto wallMesh = std::make_shared<CollisionMesh>();
    wallMesh->Vertices = {{-2, 0, 0}, {2, 0, 0}, {2, 3, 0}, {-2, 3, 0}};
    wallMesh->Indices = {0, 1, 2, 0, 2, 3};
    const PhysicsObjectId body = AddBody({0, 0, 0});
    Settle(body);
    // One step towards z = 1 from wherever the body is, and where it got to.
    auto stepAhead = [&] { return world.MoveBody(body, world.Position(body) + Vector3{0, 0, 0.1f}, STEP).z; };
    stepAhead();

    PhysicsObjectDesc desc;
    desc.Shape = PhysicsShape::FromMesh(wallMesh);
    desc.Position = {0, 0, 0.6f};  // 0.1 m ahead of the capsule's front
    const PhysicsObjectId wall = world.Add(desc);
    for (int i = 0; i < 5; ++i) stepAhead();
    EXPECT_NEAR(world.Position(body).z, 0.6f - BODY_RADIUS, 0.02f) << "a wall added in the way";

    world.SetPose(wall, {0, 0, 3}, Quaternion::Identity(), Vector3::One());
    for (int i = 0; i < 5; ++i) stepAhead();
    EXPECT_NEAR(world.Position(body).z, 0.7f, 0.02f) << "the wall moved away";

    world.SetPose(wall, {0, 0, 1.2f}, Quaternion::Identity(), Vector3::One());
    for (int i = 0; i < 5; ++i) stepAhead();
    EXPECT_NEAR(world.Position(body).z, 1.2f - BODY_RADIUS, 0.02f) << "the wall moved back in the way";

    world.SetTrigger(wall, true);
    for (int i = 0; i < 5; ++i) stepAhead();
    EXPECT_NEAR(world.Position(body).z, 1.3f, 0.02f) << "the wall made a volume";

    world.SetTrigger(wall, false);
    world.SetPose(wall, {0, 0, 1.8f}, Quaternion::Identity(), Vector3::One());
    world.Remove(wall);
    for (int i = 0; i < 5; ++i) stepAhead();
    EXPECT_NEAR(world.Position(body).z, 1.8f, 0.02f) << "the wall removed";
}

TEST_F(PhysicsWorldTest, ColliderMovedIntoTheBodyPushesItOut) {
    // A door leaf swings shut through where the body stands, its face 0.1 m into the capsule; the
    // same leaf as a mesh (the level's walls are meshes) moved there.
    auto leaf = std::make_shared<CollisionMesh>();
    leaf->Vertices = {{-1, 0, -0.05f}, {1, 0, -0.05f}, {1, 2.2f, -0.05f}, {-1, 2.2f, -0.05f}};
    leaf->Indices = {0, 1, 2, 0, 2, 3};
    for (const bool mesh : {false, true}) {
        world.Clear();
        floor = AddBox({0, -0.5f, 0}, {60, 1, 60});
        const PhysicsObjectId body = AddBody({0, 0, 0});
        Settle(body);
        if (mesh) {
            PhysicsObjectDesc desc;
            desc.Shape = PhysicsShape::FromMesh(leaf);
            desc.Position = {0, 0, 5};
            const PhysicsObjectId door = world.Add(desc);
            world.SetPose(door, {0, 0, 0.35f}, Quaternion::Identity(), Vector3::One());
        } else {
            AddBox({0, 1.1f, 0.35f}, {2, 2.2f, 0.1f}, DOORS);
        }
        // Out at the first step, straight back by the overlap, and it stays out.
        EXPECT_NEAR(Walk(body, {}, 1).z, 0.3f - BODY_RADIUS, 0.003f) << (mesh ? "mesh" : "box");
        const Vector3 at = Walk(body, {}, 3);
        EXPECT_NEAR(at.z, 0.3f - BODY_RADIUS, 0.03f) << (mesh ? "mesh" : "box");
        EXPECT_NEAR(at.y, 0.0f, 0.02f) << (mesh ? "mesh" : "box");
    }
}

TEST_F(PhysicsWorldTest, PlacingABodyWithSetPoseTeleportsIt) {
    AddBox({0, 1.5f, 2}, {20, 3, 0.5f});
    const PhysicsObjectId body = AddBody({0, 0, 0});
    Settle(body);
    world.SetPose(body, {0, 0, 5}, Quaternion::Identity(), Vector3::One());
    EXPECT_FLOAT_EQ(world.Position(body).z, 5.0f);
    Settle(body);
    EXPECT_NEAR(world.Position(body).z, 5.0f, 1e-3f);
}

// --- volume contacts ---

TEST_F(PhysicsWorldTest, VolumeContactsBeginAndEndOnceEach) {
    const PhysicsObjectId volume = AddBox({0, 1, 3}, {2, 2, 1}, 0, true);
    const PhysicsObjectId wallInVolume = AddBox({0.9f, 1, 3}, {0.5f, 2, 0.5f});  // neither is a body
    (void)wallInVolume;
    const PhysicsObjectId body = AddBody({0, 0, 0});
    Settle(body);
    const PhysicsContact expected = body < volume ? PhysicsContact{body, volume} : PhysicsContact{volume, body};

    std::vector<PhysicsContact> entered, left;
    int entries = 0, exits = 0;
    for (int i = 0; i < 100; ++i) {
        world.MoveBody(body, world.Position(body) + Vector3{0, 0, 0.1f}, STEP);
        world.UpdateContacts(entered, left);
        for (const PhysicsContact& contact : entered) {
            EXPECT_EQ(contact, expected);
            ++entries;
            EXPECT_NEAR(world.Position(body).z, 3 - 0.5f - BODY_RADIUS, 0.11f);
        }
        for (const PhysicsContact& contact : left) {
            EXPECT_EQ(contact, expected);
            ++exits;
            EXPECT_NEAR(world.Position(body).z, 3 + 0.5f + BODY_RADIUS, 0.11f);
        }
    }
    EXPECT_EQ(entries, 1);
    EXPECT_EQ(exits, 1);
}

TEST_F(PhysicsWorldTest, TurnedVolumeIsEnteredAndLeftAtItsFaces) {
    // 0.6 m thick and 4 m long, turned 45 degrees across the way: walking along z through its
    // middle the capsule meets a face when 0.99 m ((0.3 + 0.4) / sin 45) before or past the middle.
    PhysicsObjectDesc desc;
    desc.Shape = PhysicsShape::Box({0.6f, 2, 4});
    desc.Position = {0, 1, 3};
    desc.Rotation = Quaternion::Euler(0, 45, 0);
    desc.IsTrigger = true;
    world.Add(desc);
    const PhysicsObjectId body = AddBody({0, 0, 0});
    Settle(body);
    std::vector<PhysicsContact> entered, left;
    std::vector<float> enteredAt, leftAt;
    for (int i = 0; i < 120; ++i) {
        const float z = world.MoveBody(body, world.Position(body) + Vector3{0, 0, 0.05f}, STEP).z;
        world.UpdateContacts(entered, left);
        if (!entered.empty()) enteredAt.push_back(z);
        if (!left.empty()) leftAt.push_back(z);
    }
    ASSERT_EQ(enteredAt.size(), 1u);
    ASSERT_EQ(leftAt.size(), 1u);
    EXPECT_NEAR(enteredAt[0], 3.0f - 0.99f, 0.06f);
    EXPECT_NEAR(leftAt[0], 3.0f + 0.99f, 0.06f);
}

TEST_F(PhysicsWorldTest, BodyThatStartsInsideAVolumeEntersAtTheFirstUpdate) {
    const PhysicsObjectId volume = AddBox({0, 1, 0}, {3, 3, 3}, 0, true);
    const PhysicsObjectId body = AddBody({0, 0, 0});
    std::vector<PhysicsContact> entered, left;
    world.UpdateContacts(entered, left);
    ASSERT_EQ(entered.size(), 1u);
    EXPECT_TRUE(entered[0].First == volume || entered[0].Second == volume);
    EXPECT_TRUE(entered[0].First == body || entered[0].Second == body);
    world.UpdateContacts(entered, left);
    EXPECT_TRUE(entered.empty());
    EXPECT_TRUE(left.empty());
}

TEST_F(PhysicsWorldTest, RemovingEitherSideEndsTheContactSilentlyAndReturningEntersAgain) {
    const PhysicsObjectId firstVolume = AddBox({0, 1, 0}, {3, 3, 3}, 0, true);
    const PhysicsObjectId body = AddBody({0, 0, 0});
    std::vector<PhysicsContact> entered, left;
    world.UpdateContacts(entered, left);
    ASSERT_EQ(entered.size(), 1u);

    // One side removed ends the contact silently; the same made anew is entered.
    auto removeAndReturn = [&](PhysicsObjectId gone, const std::function<PhysicsObjectId()>& makeAgain) {
        world.Remove(gone);
        world.UpdateContacts(entered, left);
        EXPECT_TRUE(entered.empty());
        EXPECT_TRUE(left.empty());
        const PhysicsObjectId back = makeAgain();
        world.UpdateContacts(entered, left);
        EXPECT_EQ(entered.size(), 1u);
        EXPECT_TRUE(!entered.empty() && (entered[0].First == back || entered[0].Second == back));
        return back;
    };
    removeAndReturn(body, [&] { return AddBody({0, 0, 0}); });

    // A volume that stops being a volume is left, since the body is still there to see it; a
    // volume once more, it is entered again.
    world.SetTrigger(firstVolume, false);
    world.UpdateContacts(entered, left);
    EXPECT_EQ(left.size(), 1u);
    world.SetTrigger(firstVolume, true);
    world.UpdateContacts(entered, left);
    EXPECT_EQ(entered.size(), 1u);
    const PhysicsObjectId newVolume = removeAndReturn(firstVolume, [&] {
        return AddBox({0, 1, 0}, {3, 3, 3}, 0, true);
    });
    EXPECT_EQ(newVolume.Index, firstVolume.Index);  // in the freed slot
}

}  // namespace
}  // namespace engine
