#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include "engine/core/Log.h"
#include "engine/nav/NavMesh.h"
#include "engine/nav/NavMeshBuilder.h"
#include "tests/engine/nav/TestBuilding.h"

using engine::Log;
using engine::NavMesh;
using engine::NavMeshBuilder;
using engine::NavMeshBuildReport;
using engine::NavMeshBuildSettings;
using engine::NavMeshGeometry;
using engine::NavPath;
using engine::NavPathStatus;
using engine::Vector3;
using nightward_test::TestBuilding;

namespace {

// The mesh is built once, before the first test of the suite, and freed after the last. The tests
// share it, so they must only query it; a change made in one would show up in the others.
class NavMeshTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        NavMeshBuildReport report;
        auto built = NavMeshBuilder::Build(TestBuilding::Make(), NavMeshBuildSettings{}, &report);
        ASSERT_NE(built, nullptr);
        // The builder's result is moved into the NavMesh, which owns it from here on; the local
        // pointer must not be used again.
        mesh = std::make_unique<NavMesh>(std::move(built));
    }
    static void TearDownTestSuite() { mesh.reset(); }

    static inline std::unique_ptr<NavMesh> mesh;
};

TEST_F(NavMeshTest, EveryFloorAndTheStairsAreWalkable) {
    struct Case {
        Vector3 query;
        float expectedHeight;
    };
    const Case cases[] = {
        {TestBuilding::OnFloor(0, 5, 5), 0}, {TestBuilding::OnFloor(1, 15, 5), 4},
        {TestBuilding::OnFloor(2, 5, 8), 8}, {TestBuilding::OnFloor(3, 15, 2), 12},
        {{21.5f, 1.0f, 6.0f}, 1.0f},   // halfway up the first flight
        {{23.0f, 2.0f, 11.0f}, 2.0f},  // half landing between floors 0 and 1
        {{24.5f, 7.0f, 6.0f}, 7.0f},   // halfway up the second flight of floor 1
        {TestBuilding::InHideRoom(), 0},
    };
    for (const Case& c : cases) {
        Vector3 onMesh;
        ASSERT_TRUE(mesh->ClosestPoint(c.query, onMesh)) << c.query.x << ", " << c.query.y << ", " << c.query.z;
        EXPECT_NEAR(onMesh.y, c.expectedHeight, 0.2f) << c.query.x << ", " << c.query.y << ", " << c.query.z;
        EXPECT_NEAR(onMesh.x, c.query.x, 0.05f);
        EXPECT_NEAR(onMesh.z, c.query.z, 0.05f);
    }
}

TEST_F(NavMeshTest, PointsAboveAFloorSnapToThatFloorNotTheOneAbove) {
    Vector3 onMesh;
    // Eye height on floor 1: the floor above is 2.3 m up, the floor under it 1.7 m down.
    ASSERT_TRUE(mesh->ClosestPoint({5, 4 + 1.7f, 5}, onMesh));
    EXPECT_NEAR(onMesh.y, 4.0f, 0.2f);
    // Nothing within reach (outside the building, far below it).
    EXPECT_FALSE(mesh->ClosestPoint({50, -20, 50}, onMesh));
}

TEST_F(NavMeshTest, PathToAnotherFloorClimbsTheStairwell) {
    const Vector3 from = TestBuilding::OnFloor(0, 15, 5);
    const Vector3 to = TestBuilding::OnFloor(3, 15, 8);
    const NavPath path = mesh->FindPath(from, to);
    ASSERT_EQ(path.Status, NavPathStatus::Complete);
    ASSERT_GE(path.Corners.size(), 2u);
    EXPECT_NEAR(path.Corners.front().y, 0.0f, 0.2f);
    EXPECT_NEAR(Vector3::Distance(path.Corners.back(), to), 0.0f, 0.2f);
    // Three storeys of two flights each: the route goes into the stairwell and up every half
    // landing, so it is far longer than the straight line between the points.
    const auto inStairwell =
        std::count_if(path.Corners.begin(), path.Corners.end(), [](Vector3 c) { return c.x > 20.0f; });
    EXPECT_GE(inStairwell, 6);
    EXPECT_GT(path.Length(), 3 * 16.0f);
    // The climb never jumps between storeys: consecutive corners rise at most a flight's height.
    for (size_t i = 1; i < path.Corners.size(); ++i) {
        EXPECT_LE(std::abs(path.Corners[i].y - path.Corners[i - 1].y), 2.05f) << "corner " << i;
    }
}

TEST_F(NavMeshTest, PathThroughTheDoorwayTurnsAtItsFrame) {
    // Both ends are at z = 1, well to the side of the doorway, so the path has to bend towards it
    // and back.
    const NavPath path = mesh->FindPath(TestBuilding::OnFloor(2, 5, 1), TestBuilding::OnFloor(2, 15, 1));
    ASSERT_EQ(path.Status, NavPathStatus::Complete);
    // The wall spans the whole floor but for the doorway at z in [4.5, 5.5].
    const bool throughDoor = std::any_of(path.Corners.begin(), path.Corners.end(), [](Vector3 c) {
        return std::abs(c.x - 10.0f) < 0.6f && c.z > 4.4f && c.z < 5.6f;
    });
    EXPECT_TRUE(throughDoor);
    // Even a path that touched the frame at z = 4.5 would have two legs of about 6.1, 12.2 in all.
    EXPECT_GT(path.Length(), 12.0f);  // the straight line, through the wall, is 10
}

// Tells the two kinds of failure apart. When both ends are on the mesh but not connected, the path
// is Partial and leads as far as it can; when an end has no mesh near it, the path is Invalid.
TEST_F(NavMeshTest, TheClosedRoomIsAnIsland) {
    // Into the room: the walk ends as near as the mesh allows, outside the north wall.
    const NavPath in = mesh->FindPath(TestBuilding::OnFloor(0, 15, 5), TestBuilding::InHideRoom());
    ASSERT_EQ(in.Status, NavPathStatus::Partial);
    // The room lies at negative z, so an end between 0 and 1 is on the building's side of the
    // wall, close up against it.
    EXPECT_GT(in.Corners.back().z, 0.0f);
    EXPECT_LT(in.Corners.back().z, 1.0f);
    // Out of it: the same, from the inside.
    const NavPath out = mesh->FindPath(TestBuilding::InHideRoom(), TestBuilding::OnFloor(0, 15, 5));
    ASSERT_EQ(out.Status, NavPathStatus::Partial);
    EXPECT_LT(out.Corners.back().z, -0.2f);
    // Within it, paths are ordinary.
    EXPECT_EQ(mesh->FindPath({1, 0, -1}, {5, 0, -5}).Status, NavPathStatus::Complete);
    // Nowhere near the mesh: no path at all.
    EXPECT_EQ(mesh->FindPath(TestBuilding::OnFloor(0, 5, 5), {50, -20, 50}).Status, NavPathStatus::Invalid);
    // With the start off the mesh there is no point to set out from, so the corner list is empty.
    EXPECT_TRUE(mesh->FindPath({50, -20, 50}, TestBuilding::OnFloor(0, 5, 5)).Corners.empty());
}

// Raycast returns true when a wall stops it. The stop point is then where it was halted; on a
// clear line it is the target itself. The pointer for it may be left out, as in the last call.
TEST_F(NavMeshTest, RaycastStopsAtWallsAndPassesOpenFloor) {
    Vector3 stop;
    EXPECT_TRUE(mesh->Raycast(TestBuilding::OnFloor(1, 5, 2), TestBuilding::OnFloor(1, 15, 2), &stop));
    // 10 less half the wall's thickness, 0.1, less the radius, 0.3, gives 9.6.
    EXPECT_NEAR(stop.x, 10.0f - 0.1f - 0.3f, 0.15f);  // wall face less the agent's radius
    EXPECT_NEAR(stop.y, 4.0f, 0.2f);
    EXPECT_FALSE(mesh->Raycast(TestBuilding::OnFloor(1, 2, 2), TestBuilding::OnFloor(1, 8, 8), &stop));
    EXPECT_NEAR(Vector3::Distance(stop, TestBuilding::OnFloor(1, 8, 8)), 0.0f, 0.2f);
    // Straight through the doorway.
    EXPECT_FALSE(mesh->Raycast(TestBuilding::OnFloor(1, 5, 5), TestBuilding::OnFloor(1, 15, 5)));
}

// The agent's size decides where it fits: the 1 m doorways and the 4 m storeys.
TEST(NavMeshBuilderTest, AgentSizeDecidesWhereItFits) {
    struct Case {
        const char* what;
        float radius;
        float height;
        bool throughDoor;  // floor 1, from one side of the wall to the other
        bool lowerFloorsWalkable;
    };
    const Case cases[] = {
        {"slim", 0.3f, 2.0f, true, true},
        {"too wide for the doorway", 0.6f, 2.0f, false, true},
        {"taller than a storey", 0.3f, 4.5f, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        NavMeshBuildSettings settings;
        settings.AgentRadius = c.radius;
        settings.AgentHeight = c.height;
        auto built = NavMeshBuilder::Build(TestBuilding::Make(), settings);
        ASSERT_NE(built, nullptr);
        NavMesh mesh(std::move(built));
        Vector3 onMesh;
        const bool floorOneFound =
            mesh.ClosestPoint(TestBuilding::OnFloor(1, 5, 5), onMesh) && std::abs(onMesh.y - 4.0f) < 0.2f;
        EXPECT_EQ(floorOneFound, c.lowerFloorsWalkable);
        // The top floor has open sky above it: always walkable.
        ASSERT_TRUE(mesh.ClosestPoint(TestBuilding::OnFloor(3, 5, 5), onMesh));
        const int floor = c.lowerFloorsWalkable ? 1 : 3;
        const NavPath path = mesh.FindPath(TestBuilding::OnFloor(floor, 5, 5), TestBuilding::OnFloor(floor, 15, 5));
        EXPECT_EQ(path.Status == NavPathStatus::Complete, c.throughDoor);
    }
}

TEST(NavMeshBuilderTest, OneTileAndManyTilesGiveTheSameRoutes) {
    NavMeshBuildSettings single;
    // A tile size of 0 puts the whole building into one tile, which the report's tile count
    // confirms below.
    single.TileSize = 0;
    NavMeshBuildSettings tiled;
    tiled.TileSize = 32;
    NavMeshBuildReport singleReport;
    NavMeshBuildReport tiledReport;
    NavMesh one(NavMeshBuilder::Build(TestBuilding::Make(), single, &singleReport));
    NavMesh many(NavMeshBuilder::Build(TestBuilding::Make(), tiled, &tiledReport));
    EXPECT_EQ(singleReport.TileCount, 1);
    EXPECT_GT(tiledReport.TileCount, 4);
    // Floor 0 to floor 3 crosses many tile seams.
    const NavPath a = one.FindPath(TestBuilding::OnFloor(0, 2, 8), TestBuilding::OnFloor(3, 18, 8));
    const NavPath b = many.FindPath(TestBuilding::OnFloor(0, 2, 8), TestBuilding::OnFloor(3, 18, 8));
    ASSERT_EQ(a.Status, NavPathStatus::Complete);
    ASSERT_EQ(b.Status, NavPathStatus::Complete);
    // The tolerance is a share of the length, 3 for a route of 60, because tile borders cut the
    // floor into other polygons and the corners may shift a little.
    EXPECT_NEAR(a.Length(), b.Length(), 0.05f * a.Length());
}

// Captures the log around each test and empties it afterwards, so that no message is left over for
// a later one.
class NavMeshBuilderInputTest : public ::testing::Test {
protected:
    void SetUp() override { Log::StartCapture(); }
    void TearDown() override {
        Log::StopCapture();
        Log::ClearCaptured();
    }
};

TEST_F(NavMeshBuilderInputTest, FloorsWoundUpsideDownGiveNoMeshAndSaySo) {
    const std::vector<Vector3> vertices = {{0, 0, 0}, {10, 0, 0}, {10, 0, 10}, {0, 0, 10}};
    // For the first triangle b - a is (10, 0, 0) and c - a is (10, 0, 10), so the cross product's
    // y is 0 * 10 - 10 * 10 = -100.
    const std::vector<int> upsideDown = {0, 1, 2, 0, 2, 3};  // cross(b - a, c - a) points down
    EXPECT_EQ(NavMeshBuilder::Build(vertices, upsideDown, NavMeshBuildSettings{}), nullptr);
    EXPECT_TRUE(Log::CapturedContains("must face up"));
    // The same square with two indices of each triangle swapped: y is now +100. Only the winding
    // differs, so it alone explains why this one is built.
    const std::vector<int> faceUp = {0, 2, 1, 0, 3, 2};
    EXPECT_NE(NavMeshBuilder::Build(vertices, faceUp, NavMeshBuildSettings{}), nullptr);
}

TEST_F(NavMeshBuilderInputTest, BrokenTrianglesAreLeftOutAndTheRestIsBuilt) {
    NavMeshGeometry geometry = TestBuilding::Make();
    // Also the index of the first broken triangle, since those are added after the good ones; the
    // log must name it.
    const int good = geometry.TriangleCount();
    // Taken before the push, so it is the index of the vertex with the NaN.
    const int last = static_cast<int>(geometry.Vertices.size());
    geometry.Vertices.push_back({std::nanf(""), 0, 0});
    // Ten indices: a triangle with an index past the end, one with a negative index, one that uses
    // the NaN vertex, and a single 7 left over. The 7 makes no triangle, so three are counted as
    // skipped and the odd length is reported separately.
    geometry.Triangles.insert(geometry.Triangles.end(), {0, 1, 99999, -4, 1, 2, 0, 1, last, 7});
    NavMeshBuildReport report;
    auto built = NavMeshBuilder::Build(geometry, NavMeshBuildSettings{}, &report);
    ASSERT_NE(built, nullptr);
    EXPECT_EQ(report.SkippedTriangles, 3);
    EXPECT_EQ(Log::CapturedCount("left out 3 triangles"), 1);
    EXPECT_TRUE(Log::CapturedContains("first: triangle " + std::to_string(good)));
    EXPECT_TRUE(Log::CapturedContains("not a multiple of 3"));
    NavMesh mesh(std::move(built));
    // A route across two storeys shows that the floors and stairs survived the bad input.
    EXPECT_EQ(mesh.FindPath(TestBuilding::OnFloor(0, 5, 5), TestBuilding::OnFloor(2, 5, 5)).Status,
              NavPathStatus::Complete);
}

TEST_F(NavMeshBuilderInputTest, UnusableInputIsRefusedWithAReason) {
    struct Case {
        const char* what;
        NavMeshBuildSettings settings;
        NavMeshGeometry geometry;
        const char* logged;
    };
    NavMeshBuildSettings zeroCell;
    zeroCell.CellSize = 0;
    NavMeshBuildSettings steep;
    steep.AgentMaxSlope = 90;
    NavMeshGeometry tinyFloor;
    // Wound to face up, so only its size is at fault: 0.4 across, while an agent of radius 0.3
    // needs 0.6.
    tinyFloor.Append({{0, 0, 0}, {0, 0, 0.4f}, {0.4f, 0, 0.4f}, {0.4f, 0, 0}}, {0, 1, 2, 0, 2, 3}, false);
    NavMeshGeometry wallsOnly;
    wallsOnly.Append({{0, 0, 0}, {0, 3, 0}, {5, 3, 0}, {5, 0, 0}}, {0, 1, 2, 0, 2, 3}, false);
    NavMeshGeometry floorMarkedObstacle;
    // A 5 by 5 floor facing up, which would be large enough to walk on; the last argument, true,
    // makes it an obstacle only.
    floorMarkedObstacle.Append({{0, 0, 0}, {0, 0, 5}, {5, 0, 5}, {5, 0, 0}}, {0, 1, 2, 0, 2, 3}, true);
    const Case cases[] = {
        {"cell size zero", zeroCell, TestBuilding::Make(), "unusable settings"},
        {"slope 90", steep, TestBuilding::Make(), "unusable settings"},
        {"nothing at all", {}, {}, "none of the 0 triangles"},
        {"a floor smaller than the agent", {}, tinyFloor, "too small"},
        {"walls only", {}, wallsOnly, "is walkable floor"},
        {"floor that is marked obstacle only", {}, floorMarkedObstacle, "is walkable floor"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Two cases expect the same text, so a message left from the one before could make the
        // next pass wrongly.
        Log::ClearCaptured();
        EXPECT_EQ(NavMeshBuilder::Build(c.geometry, c.settings), nullptr);
        EXPECT_TRUE(Log::CapturedContains(c.logged));
    }
}

}  // namespace
