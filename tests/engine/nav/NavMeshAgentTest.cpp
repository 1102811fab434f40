#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/nav/NavMeshSource.h"
#include "engine/nav/NavigationWorld.h"
#include "engine/types/EngineSystems.h"
#include "tests/engine/nav/TestBuilding.h"

using engine::Engine;
using engine::Log;
using engine::NavigationWorld;
using engine::NavMeshAgent;
using engine::NavMeshBuildSettings;
using engine::NavMeshSource;
using engine::NavPathStatus;
using engine::Quaternion;
using engine::SceneManager;
using engine::SceneObject;
using engine::StartEngineSystems;
using engine::Time;
using engine::Vector3;
using nightward_test::TestBuilding;

namespace {

// Also used to work out how far an agent may move in one frame.
constexpr float FRAME = 1.0f / 60.0f;

class NavMeshAgentTest : public ::testing::Test {
protected:
    void SetUp() override {
        Engine::ResetForTests();
        StartEngineSystems();
        Log::StartCapture();
        ASSERT_TRUE(NavigationWorld::Build(TestBuilding::Make(), NavMeshBuildSettings{}));
    }
    void TearDown() override {
        Engine::ResetForTests();
        Log::StopCapture();
        Log::ClearCaptured();
    }

    // The position is set before the agent is added, so the agent starts its life in the right
    // place. The scene owns the object: the reference is good until the object is destroyed.
    static NavMeshAgent& MakeAgent(Vector3 at, const char* name = "walker") {
        SceneObject& object = SceneManager::CreateObject(name);
        object.GetTransform().SetPosition(at);
        return object.AddComponent<NavMeshAgent>();
    }

    // Runs frames until `done` holds or the time is up; returns the seconds it took (or more).
    template <class Done>
    static float RunUntil(Done done, float maxSeconds, float frame = FRAME) {
        // The condition is asked before each frame, so nothing runs if it already holds. When time
        // runs out it is not asked again after the last frame, which is why callers check the
        // outcome themselves. Some pass a condition that also takes measurements each frame.
        float elapsed = 0.0f;
        while (elapsed < maxSeconds && !done()) {
            Engine::RunFrame(frame);
            elapsed += frame;
        }
        return elapsed;
    }
    static void RunFor(float seconds) {
        RunUntil([] { return false; }, seconds);
    }
    static Vector3 At(const NavMeshAgent& agent) { return agent.GetTransform().Position(); }
};

TEST_F(NavMeshAgentTest, WalksToAnotherFloorByTheStairs) {
    struct Case {
        Vector3 from;
        Vector3 to;
    };
    // Up three floors, down three and up one, so the stairs are walked both ways.
    const Case cases[] = {
        {TestBuilding::OnFloor(0, 15, 5), TestBuilding::OnFloor(3, 15, 8)},
        {TestBuilding::OnFloor(3, 2, 2), TestBuilding::OnFloor(0, 3, 9)},
        {TestBuilding::OnFloor(1, 5, 5), TestBuilding::OnFloor(2, 12, 1)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "to floor " << c.to.y / TestBuilding::FLOOR_HEIGHT);
        NavMeshAgent& agent = MakeAgent(c.from);
        ASSERT_TRUE(agent.SetDestination(c.to));
        ASSERT_EQ(agent.PathStatus(), NavPathStatus::Complete);
        // Read before any frame has run, so this is the length of the whole path. The times below
        // are judged by it.
        const float pathLength = agent.RemainingDistance();

        float highestX = 0.0f;
        float largestJump = 0.0f;
        float fastest = 0.0f;
        // Starts at the spawn position, so the first frame's step is measured too.
        Vector3 last = At(agent);
        const float took = RunUntil(
            [&] {
                // Runs once per frame as a probe. The last position is updated only after the jump
                // has been measured, or each jump would be zero.
                highestX = std::max(highestX, At(agent).x);
                largestJump = std::max(largestJump, Vector3::Distance(At(agent), last));
                const Vector3 v = agent.Velocity();
                // Speed over the ground only: the rise on the stairs is left out.
                fastest = std::max(fastest, std::hypot(v.x, v.z));
                last = At(agent);
                return Vector3::Distance(At(agent), c.to) < 0.05f;
            },
            120.0f);
        EXPECT_LT(Vector3::Distance(At(agent), c.to), 0.05f);
        // Starts and goals lie at x = 15 or less, so an agent that got past 23 must have gone by
        // the stairwell.
        EXPECT_GT(highestX, 23.0f) << "never went up the stairwell";
        // It walked, never jumped: no step longer than the top speed allows, but for the few
        // centimetres by which the mesh's surface rises and falls over the floor.
        EXPECT_LE(largestJump, agent.Speed * FRAME + 0.05f);
        EXPECT_LE(fastest, agent.Speed * 1.01f);
        // Nobody covers the path faster than at top speed. The two seconds allowed below are for
        // speeding up and other small losses.
        EXPECT_GE(took, pathLength / agent.Speed);
        EXPECT_LT(took, pathLength / agent.Speed + 2.0f);
        SceneManager::Destroy(&agent.Object());
        // Gives the engine a frame to take the old walker away before the next case makes its own.
        Engine::RunFrame(FRAME);
    }
}

TEST_F(NavMeshAgentTest, DisabledAgentStandsStillAndKeepsItsDestination) {
    const Vector3 goal = TestBuilding::OnFloor(1, 15, 8);
    NavMeshAgent& agent = MakeAgent(TestBuilding::OnFloor(0, 15, 5));
    ASSERT_TRUE(agent.SetDestination(goal));
    RunFor(1.0f);
    agent.SetEnabled(false);
    const Vector3 stoppedAt = At(agent);
    RunFor(3.0f);
    // Exact equality: a disabled agent is not moved at all, not even to settle it on the mesh.
    EXPECT_EQ(At(agent), stoppedAt);
    EXPECT_EQ(agent.Velocity(), Vector3::Zero());
    EXPECT_TRUE(agent.HasDestination());
    EXPECT_EQ(agent.Destination(), goal);

    // No new destination is given. The agent has to find its way from the one it kept.
    agent.SetEnabled(true);
    RunUntil([&] { return Vector3::Distance(At(agent), goal) < 0.05f; }, 60.0f);
    EXPECT_LT(Vector3::Distance(At(agent), goal), 0.05f);
}

TEST_F(NavMeshAgentTest, DestinationGivenWhileDisabledIsWalkedToOnceEnabled) {
    const Vector3 goal = TestBuilding::OnFloor(0, 5, 8);
    NavMeshAgent& agent = MakeAgent(TestBuilding::OnFloor(0, 5, 2));
    agent.SetEnabled(false);
    const Vector3 start = At(agent);
    // Accepted while the agent is off: it returns true, but nothing moves until the agent is
    // enabled.
    EXPECT_TRUE(agent.SetDestination(goal));
    RunFor(1.0f);
    EXPECT_EQ(At(agent), start);
    agent.SetEnabled(true);
    RunUntil([&] { return Vector3::Distance(At(agent), goal) < 0.05f; }, 20.0f);
    EXPECT_LT(Vector3::Distance(At(agent), goal), 0.05f);
}

// The monster's round: parked in the closed room with its agent off, warped out to a spawn
// point, enabled, sent after the player, then disabled and put back by a plain move.
TEST_F(NavMeshAgentTest, ParkedWarpedOutChasingAndParkedAgain) {
    NavMeshAgent& agent = MakeAgent(TestBuilding::InHideRoom(), "monster");
    agent.SetEnabled(false);
    const Vector3 spawnPoint = TestBuilding::OnFloor(2, 3, 3) + Vector3{0, 0.5f, 0};  // a marker above the floor
    // Warping works on a disabled agent. The marker is at 8.5 and floor 2 at 8, so the agent has
    // to come down half a metre.
    ASSERT_TRUE(agent.Warp(spawnPoint));
    EXPECT_NEAR(At(agent).y, 8.0f, 0.1f) << "warp puts the agent on the mesh";
    EXPECT_FALSE(agent.HasPath());
    agent.SetEnabled(true);
    // One metre above the floor, as a body's centre would be. The destination is brought down to
    // the mesh, so arrival is judged by the remaining distance and by the floor point below, not
    // by the distance to this position.
    const Vector3 player = TestBuilding::OnFloor(1, 16, 8) + Vector3{0, 1.0f, 0};
    ASSERT_TRUE(agent.SetDestination(player));
    EXPECT_EQ(agent.PathStatus(), NavPathStatus::Complete);
    RunUntil([&] { return agent.RemainingDistance() < 0.05f; }, 60.0f);
    EXPECT_NEAR(Vector3::Distance(At(agent), TestBuilding::OnFloor(1, 16, 8)), 0.0f, 0.1f);

    agent.SetEnabled(false);
    // With the agent off, its object can be moved like any other. The exact comparison below shows
    // that the agent does not pull it back onto the mesh.
    agent.GetTransform().SetPosition(TestBuilding::InHideRoom());
    RunFor(0.5f);
    EXPECT_EQ(At(agent), TestBuilding::InHideRoom());
    // Out again somewhere else: it starts from the warp point, not from where it was parked.
    ASSERT_TRUE(agent.Warp(TestBuilding::OnFloor(3, 18, 2)));
    agent.SetEnabled(true);
    ASSERT_TRUE(agent.SetDestination(TestBuilding::OnFloor(3, 18, 8)));
    RunFor(0.5f);
    EXPECT_NEAR(At(agent).y, 12.0f, 0.1f);
    // It started at z = 2, so half a second of walking must show. The height of 12 shows it is on
    // floor 3, where it was warped to.
    EXPECT_GT(At(agent).z, 2.5f);
}

TEST_F(NavMeshAgentTest, WarpMovesAtOnceAndDropsThePath) {
    NavMeshAgent& agent = MakeAgent(TestBuilding::OnFloor(0, 2, 2));
    ASSERT_TRUE(agent.SetDestination(TestBuilding::OnFloor(0, 8, 8)));
    RunFor(0.5f);
    ASSERT_TRUE(agent.Warp(TestBuilding::OnFloor(3, 15, 5)));
    // Sideways the warp is exact to a millimetre; only the height gives way to the mesh.
    EXPECT_NEAR(At(agent).x, 15.0f, 1e-3f);
    EXPECT_NEAR(At(agent).z, 5.0f, 1e-3f);
    EXPECT_NEAR(At(agent).y, 12.0f, 0.1f);
    EXPECT_FALSE(agent.HasDestination());
    EXPECT_FALSE(agent.HasPath());
    // A second of frames shows that the old path is really gone and does not lead the agent away.
    RunFor(1.0f);
    EXPECT_NEAR(Vector3::Distance(At(agent), TestBuilding::OnFloor(3, 15, 5)), 0.0f, 0.1f);

    // Off the mesh: refused with a line in the log, and the agent stays.
    const Vector3 before = At(agent);
    // A refused warp changes nothing: the position is compared exactly.
    EXPECT_FALSE(agent.Warp({100, -30, 100}));
    EXPECT_EQ(At(agent), before);
    EXPECT_TRUE(Log::CapturedContains("NavMeshAgent on 'walker': cannot warp to (100.00, -30.00, 100.00)"));
}

TEST_F(NavMeshAgentTest, HaltsAtTheStoppingDistance) {
    const float distances[] = {0.0f, 1.5f, 4.0f};
    for (float stopping : distances) {
        SCOPED_TRACE(testing::Message() << "stopping distance " << stopping);
        NavMeshAgent& agent = MakeAgent(TestBuilding::OnFloor(2, 1, 2));
        // Set before the destination is given, on a straight walk of 7 m that is longer than any
        // of the three distances.
        agent.StoppingDistance = stopping;
        const Vector3 goal = TestBuilding::OnFloor(2, 8, 2);
        ASSERT_TRUE(agent.SetDestination(goal));
        float closest = 1e9f;
        // The condition never holds, so the full five seconds run. An agent that ran past its
        // stopping point and came back would end in the right place, and only the closest distance
        // would give it away.
        RunUntil(
            [&] {
                closest = std::min(closest, Vector3::Distance(At(agent), goal));
                return false;
            },
            5.0f);
        // Within the mesh's height above the floor.
        EXPECT_NEAR(Vector3::Distance(At(agent), goal), stopping, 0.03f);
        EXPECT_GE(closest, stopping - 0.03f) << "ran past the stopping point";
        // The remaining distance counts to the destination, not to the stopping point, so it
        // settles at the stopping distance and not at 0.
        EXPECT_NEAR(agent.RemainingDistance(), stopping, 0.01f);
        EXPECT_EQ(agent.Velocity(), Vector3::Zero());
        // Having stopped is not the same as having no path: the path is kept after the halt.
        EXPECT_TRUE(agent.HasPath());
        SceneManager::Destroy(&agent.Object());
        Engine::RunFrame(FRAME);
    }
}

TEST_F(NavMeshAgentTest, UnreachableDestinationTakesItAsNearAsItCanGet) {
    // From the corridor into the closed room: it walks up to the room's wall and waits there.
    NavMeshAgent& outside = MakeAgent(TestBuilding::OnFloor(0, 15, 5), "outside");
    // Returns true although the goal cannot be reached. Only the status Partial tells the caller
    // that the path ends short of it.
    ASSERT_TRUE(outside.SetDestination(TestBuilding::InHideRoom()));
    EXPECT_EQ(outside.PathStatus(), NavPathStatus::Partial);
    EXPECT_TRUE(outside.HasPath());
    // From inside the room towards the corridor: it stays inside.
    NavMeshAgent& inside = MakeAgent(TestBuilding::InHideRoom(), "inside");
    ASSERT_TRUE(inside.SetDestination(TestBuilding::OnFloor(0, 3, 5)));
    EXPECT_EQ(inside.PathStatus(), NavPathStatus::Partial);
    // Both agents walk in the same ten seconds, long enough for either to come to rest.
    RunFor(10.0f);
    // The wall is near z = 0. The outer agent stops just on the positive side and the inner one
    // just on the negative side, both at about x = 3, so neither came through.
    EXPECT_NEAR(At(outside).x, 3.0f, 0.1f);
    EXPECT_GT(At(outside).z, 0.0f);
    EXPECT_LT(At(outside).z, 0.6f);
    EXPECT_EQ(outside.Velocity(), Vector3::Zero());
    EXPECT_NEAR(At(inside).x, 3.0f, 0.1f);
    EXPECT_LT(At(inside).z, -0.2f);
    EXPECT_GT(At(inside).z, -0.8f);
}

TEST_F(NavMeshAgentTest, DestinationOffTheMeshKeepsTheLastPathAndSaysSoOnce) {
    NavMeshAgent& agent = MakeAgent(TestBuilding::OnFloor(0, 2, 5));
    const Vector3 goal = TestBuilding::OnFloor(0, 8, 5);
    ASSERT_TRUE(agent.SetDestination(goal));
    // Like code that sends an agent after a target in every frame. Thirty refusals give one line
    // in the log, and the walk already under way goes on.
    for (int frame = 0; frame < 30; ++frame) {
        EXPECT_FALSE(agent.SetDestination({100, 50, 100}));
        Engine::RunFrame(FRAME);
    }
    EXPECT_EQ(Log::CapturedCount("is not near the navigation mesh"), 1);
    EXPECT_EQ(agent.Destination(), goal);
    RunUntil([&] { return Vector3::Distance(At(agent), goal) < 0.05f; }, 10.0f);
    EXPECT_LT(Vector3::Distance(At(agent), goal), 0.05f);
}

TEST_F(NavMeshAgentTest, TurnsTowardsItsWayAtTheAngularSpeed) {
    NavMeshAgent& agent = MakeAgent(TestBuilding::OnFloor(1, 1, 5));
    agent.AngularSpeed = 90.0f;
    // Facing +z, sent along +x: a quarter turn at 90 degrees a second.
    ASSERT_TRUE(agent.SetDestination(TestBuilding::OnFloor(1, 9, 5)));
    // Half a second at 90 degrees a second is 45 degrees.
    RunFor(0.5f);
    EXPECT_NEAR(agent.GetTransform().EulerAngles().y, 45.0f, 2.0f);
    RunFor(0.6f);
    // After 1.1 seconds the turn could have reached 99 degrees; it stops at 90, the direction of
    // the walk. The pitch stays at 0, so the agent does not lean.
    EXPECT_NEAR(agent.GetTransform().EulerAngles().y, 90.0f, 0.5f);
    EXPECT_NEAR(agent.GetTransform().EulerAngles().x, 0.0f, 0.01f);
}

TEST_F(NavMeshAgentTest, MovesByScaledTime) {
    NavMeshAgent& agent = MakeAgent(TestBuilding::OnFloor(1, 1, 2));
    // A slow start, so that the speeding up is long enough to be measured.
    agent.Acceleration = 4.0f;
    ASSERT_TRUE(agent.SetDestination(TestBuilding::OnFloor(1, 9, 2)));
    // The frames still run, but scaled time stands still, and neither position nor speed may build
    // up.
    Time::SetTimeScale(0.0f);
    RunFor(1.0f);
    EXPECT_NEAR(At(agent).x, 1.0f, 1e-4f);
    EXPECT_NEAR(At(agent).z, 2.0f, 1e-4f);
    Time::SetTimeScale(1.0f);
    // Speeding up from rest at 4 m/s²: half a second covers about 0.5 m.
    RunFor(0.5f);
    // Half the acceleration times the time squared: 0.5 * 4 * 0.25 = 0.5 m. The speed by then is 4
    // * 0.5 = 2 m/s.
    EXPECT_NEAR(At(agent).x - 1.0f, 0.5f * 4.0f * 0.25f, 0.06f);
    EXPECT_NEAR(agent.Velocity().Magnitude(), 2.0f, 0.1f);
}

TEST_F(NavMeshAgentTest, WithoutAMeshItStandsStillAndSaysSoOnce) {
    // Takes away the mesh the fixture has built.
    NavigationWorld::Clear();
    NavMeshAgent& agent = MakeAgent(TestBuilding::OnFloor(0, 2, 2));
    // Returns false, but the destination is kept for later. A destination off an existing mesh is
    // treated differently: there the earlier one stays.
    EXPECT_FALSE(agent.SetDestination(TestBuilding::OnFloor(0, 8, 8)));
    RunFor(1.0f);
    EXPECT_EQ(At(agent), TestBuilding::OnFloor(0, 2, 2));
    // One line for the refused destination and a whole second of frames together.
    EXPECT_EQ(Log::CapturedCount("NavMeshAgent on 'walker': there is no navigation mesh"), 1);
    // The mesh arrives later (the level finished loading): the kept destination is walked to.
    ASSERT_TRUE(NavigationWorld::Build(TestBuilding::Make(), NavMeshBuildSettings{}));
    // The destination is not given again, so the agent has to notice the new mesh by itself.
    RunUntil([&] { return Vector3::Distance(At(agent), TestBuilding::OnFloor(0, 8, 8)) < 0.05f; }, 10.0f);
    EXPECT_LT(Vector3::Distance(At(agent), TestBuilding::OnFloor(0, 8, 8)), 0.05f);
}

class NavigationWorldTest : public ::testing::Test {
protected:
    void SetUp() override {
        Engine::ResetForTests();
        StartEngineSystems();
        Log::StartCapture();
    }
    void TearDown() override {
        Engine::ResetForTests();
        Log::StopCapture();
        Log::ClearCaptured();
    }
};

// The level's geometry arrives as sources on scene objects; the mesh is made from them before
// the first frame's work, so an agent of the same scene walks in that very frame.
TEST_F(NavigationWorldTest, SourcesOfTheSceneBecomeTheMeshBeforeTheFirstFrame) {
    const engine::NavMeshGeometry building = TestBuilding::Make();
    // Floors in one source, and one wall in another, marked as never walkable.
    SceneObject& level = SceneManager::CreateObject("level");
    level.AddComponent<NavMeshSource>().SetGeometry(building.Vertices, building.Triangles);
    SceneObject& barrier = SceneManager::CreateObject("barrier");
    // The wall is a box: corners 0 to 3 are its foot and 4 to 7 the same corners 3 m higher. Its
    // ten triangles make the four sides and the top; the underside is left out.
    NavMeshSource& wall = barrier.AddComponent<NavMeshSource>();
    wall.Walkable = false;
    // A wall across floor 0 from z = 0 to z = 9, 1 m thick: the way round is at its far end.
    wall.SetGeometry({{4, 0, 0}, {5, 0, 0}, {5, 0, 9}, {4, 0, 9}, {4, 3, 0}, {5, 3, 0}, {5, 3, 9}, {4, 3, 9}},
                     {0, 4, 5, 0, 5, 1, 1, 5, 6, 1, 6, 2, 2, 6, 7, 2, 7, 3, 3, 7, 4, 3, 4, 0, 4, 7, 6, 4, 6, 5});
    SceneObject& walker = SceneManager::CreateObject("walker");
    walker.GetTransform().SetPosition(TestBuilding::OnFloor(0, 2, 1));
    NavMeshAgent& agent = walker.AddComponent<NavMeshAgent>();
    // Adding sources builds nothing yet. The mesh is made within the next frame.
    EXPECT_EQ(NavigationWorld::Mesh(), nullptr);

    Engine::RunFrame(FRAME);
    ASSERT_NE(NavigationWorld::Mesh(), nullptr);
    EXPECT_TRUE(Log::CapturedContains("Navigation mesh: "));
    ASSERT_TRUE(agent.SetDestination(TestBuilding::OnFloor(0, 7, 1)));
    EXPECT_EQ(agent.PathStatus(), NavPathStatus::Complete);
    // Straight through the wall would be 5 m. The way round its end goes from z = 1 to z = 9 and
    // back, which is 16 m before any step sideways.
    EXPECT_GT(agent.RemainingDistance(), 2 * 8.0f) << "went through the wall, not round it";

    // The level goes: so does its mesh, and the agent stands.
    SceneManager::Destroy(&level);
    SceneManager::Destroy(&barrier);
    Engine::RunFrame(FRAME);
    Engine::RunFrame(FRAME);
    EXPECT_EQ(NavigationWorld::Mesh(), nullptr);
    // The agent still has a destination at this point, but no mesh to walk on, so it must stay
    // exactly where it is.
    const Vector3 at = walker.GetTransform().Position();
    Engine::RunFrame(FRAME);
    EXPECT_EQ(walker.GetTransform().Position(), at);
    EXPECT_FALSE(agent.IsOnNavMesh());
}

TEST_F(NavigationWorldTest, SwitchingASourceOffDoesNotRebuildTheMesh) {
    const engine::NavMeshGeometry building = TestBuilding::Make();
    SceneObject& level = SceneManager::CreateObject("level");
    NavMeshSource& source = level.AddComponent<NavMeshSource>();
    source.SetGeometry(building.Vertices, building.Triangles);
    Engine::RunFrame(FRAME);
    // Read after the first build. A rebuild would change the number, even if the new mesh looked
    // the same.
    const auto generation = NavigationWorld::Generation();
    // First the component alone is switched off, then its whole object. Neither takes the geometry
    // out of the mesh; in the test above, destroying the sources did.
    source.SetEnabled(false);
    level.SetActive(false);
    Engine::RunFrame(FRAME);
    EXPECT_EQ(NavigationWorld::Generation(), generation);
    EXPECT_NE(NavigationWorld::Mesh(), nullptr);
}

// A scene loaded while another runs is built with its sources' geometry before any of them is
// in play: the running level's mesh is not made again for them, only once they arrive.
TEST_F(NavigationWorldTest, ASourceNotYetInPlayRebuildsNothingUntilItArrives) {
    const engine::NavMeshGeometry building = TestBuilding::Make();
    SceneManager::CreateObject("level").AddComponent<NavMeshSource>().SetGeometry(building.Vertices,
                                                                                  building.Triangles);
    Engine::RunFrame(FRAME);
    const auto generation = NavigationWorld::Generation();
    SceneObject& next = SceneManager::CreateObject("next level");
    next.SetActive(false);
    next.AddComponent<NavMeshSource>().SetGeometry(building.Vertices, building.Triangles);
    Engine::RunFrame(FRAME);
    EXPECT_EQ(NavigationWorld::Generation(), generation) << "rebuilt for a source not yet in play";
    next.SetActive(true);
    Engine::RunFrame(FRAME);
    Engine::RunFrame(FRAME);
    EXPECT_EQ(NavigationWorld::Generation(), generation + 1) << "built once when it arrived";
}

}  // namespace
