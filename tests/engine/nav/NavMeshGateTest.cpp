/*
 * Opens and shuts navigation mesh gates and watches the effect through path queries and through an
 * agent that walks. Each setup resets the engine, starts its systems, places the gates and then
 * builds the mesh; the tests then call SetOpen and query the same two sides of the wall. Complete
 * means the far side can be reached, Partial that the route ends short of it. The navigation world
 * and the log capture are reached through static calls, so state would carry over between tests
 * without the resets.
 */
#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/nav/NavMeshGate.h"
#include "engine/nav/NavigationWorld.h"
#include "engine/types/EngineSystems.h"
#include "tests/engine/nav/TestBuilding.h"

namespace {

using engine::NavigationWorld;
using engine::NavMeshGate;
using engine::NavPathStatus;
using engine::Vector3;
using nightward_test::TestBuilding;

// The test building with a gate in the doorway of floor 0 (the wall across x = 10), turned so
// its width runs along the wall.
class NavMeshGateTest : public ::testing::Test {
protected:
    NavMeshGate* gate = nullptr;

    void SetUp() override {
        engine::Engine::ResetForTests();
        engine::StartEngineSystems();
        engine::Log::StartCapture();
        engine::SceneObject& door = engine::SceneManager::CreateObject("door");
        // x = 10 is the middle of the wall's thickness and z = 5 the centre of the doorway, which
        // runs from z = 4.5 to 5.5.
        door.GetTransform().SetPosition({10, 0, 5});
        door.GetTransform().SetEulerAngles({0, 90, 0});
        gate = &door.AddComponent<NavMeshGate>();
        // A fatal failure in SetUp makes GoogleTest skip the test body, so the tests can use
        // Mesh() without checking that a build succeeded.
        ASSERT_TRUE(NavigationWorld::Build(TestBuilding::Make(), engine::NavMeshBuildSettings{}));
    }
    void TearDown() override {
        engine::Engine::ResetForTests();
        engine::Log::StopCapture();
    }
    // Asks for the mesh on each call instead of keeping a pointer, so a query after a rebuild goes
    // to the mesh in place by then.
    static NavPathStatus Path(Vector3 from, Vector3 to) { return NavigationWorld::Mesh()->FindPath(from, to).Status; }
};

TEST_F(NavMeshGateTest, AShutGateClosesItsDoorwayAloneWithoutARebuild) {
    ASSERT_FALSE(gate->Polygons().empty());
    const auto generation = NavigationWorld::Generation();
    const Vector3 west = TestBuilding::OnFloor(0, 5, 5), east = TestBuilding::OnFloor(0, 15, 5);
    EXPECT_EQ(Path(west, east), NavPathStatus::Complete);

    gate->SetOpen(false);
    EXPECT_EQ(Path(west, east), NavPathStatus::Partial) << "the only way through is shut";
    EXPECT_EQ(Path(west, TestBuilding::OnFloor(0, 5, 9)), NavPathStatus::Complete) << "the room itself stays walkable";
    EXPECT_EQ(Path(TestBuilding::OnFloor(1, 5, 5), TestBuilding::OnFloor(1, 15, 5)), NavPathStatus::Complete)
        << "the doorway of the floor above is another one";
    EXPECT_EQ(NavigationWorld::Generation(), generation) << "flags only: the mesh is not rebuilt";

    // A rebuild (the level's geometry changed) keeps the shut gate shut.
    ASSERT_TRUE(NavigationWorld::Build(TestBuilding::Make(), engine::NavMeshBuildSettings{}));
    // Nothing calls SetOpen between the rebuild and this query, so the shut state has to come from
    // the gate itself.
    EXPECT_EQ(Path(west, east), NavPathStatus::Partial);

    gate->SetOpen(true);
    EXPECT_EQ(Path(west, east), NavPathStatus::Complete);
}

TEST_F(NavMeshGateTest, AnAgentWaitsAtTheShutGateAndWalksOnWhenItOpens) {
    gate->SetOpen(false);
    engine::SceneObject& walker = engine::SceneManager::CreateObject("walker");
    walker.GetTransform().SetPosition(TestBuilding::OnFloor(0, 5, 5));
    auto& agent = walker.AddComponent<engine::NavMeshAgent>();
    agent.SetDestination(TestBuilding::OnFloor(0, 15, 5));
    for (int frame = 0; frame < 6 * 60; ++frame) engine::Engine::RunFrame(1.0f / 60.0f);
    // The wall's near face is at x = 9.9, so the walker is still in front of it. The lower bound
    // shows that it did walk up from x = 5.
    EXPECT_LT(walker.GetTransform().Position().x, 9.8f);
    EXPECT_GT(walker.GetTransform().Position().x, 9.0f) << "it waits at the door";

    gate->SetOpen(true);
    // The destination is not set again: the agent has to keep it while it waits. Five seconds
    // remain for the last 5.2 to 6 m.
    for (int frame = 0; frame < 5 * 60; ++frame) engine::Engine::RunFrame(1.0f / 60.0f);
    EXPECT_NEAR(walker.GetTransform().Position().x, 15.0f, 0.2f);
}

}  // namespace

namespace {

// The two leaves of a double door, each with a gate over its half of the doorway: the doorway
// is shut only while both are.
TEST(NavMeshDoubleGate, TheDoorwayStaysOpenWhileEitherLeafIs) {
    engine::Engine::ResetForTests();
    engine::StartEngineSystems();
    engine::Log::StartCapture();
    NavMeshGate* leaves[2] = {};
    for (int side = 0; side < 2; ++side) {
        engine::SceneObject& leaf = engine::SceneManager::CreateObject(side == 0 ? "left" : "right");
        leaf.GetTransform().SetPosition({10, 0, side == 0 ? 4.75f : 5.25f});
        leaf.GetTransform().SetEulerAngles({0, 90, 0});
        leaves[side] = &leaf.AddComponent<NavMeshGate>();
        // With the 90 degree yaw the 0.5 m width lies along z, so the leaves cover 4.5 to 5.0 and
        // 5.0 to 5.5, together the whole doorway.
        leaves[side]->Size = {0.5f, 2.4f, 0.6f};
    }
    ASSERT_TRUE(NavigationWorld::Build(TestBuilding::Make(), engine::NavMeshBuildSettings{}));
    const Vector3 west = TestBuilding::OnFloor(0, 5, 5), east = TestBuilding::OnFloor(0, 15, 5);
    const auto path = [&] { return NavigationWorld::Mesh()->FindPath(west, east).Status; };

    // Pass 0 opens the left leaf and shuts the right one; pass 1 swaps them.
    for (int open = 0; open < 2; ++open) {
        SCOPED_TRACE(open);
        leaves[open]->SetOpen(true);
        leaves[1 - open]->SetOpen(false);
        EXPECT_EQ(path(), NavPathStatus::Complete);
    }
    leaves[0]->SetOpen(false);
    leaves[1]->SetOpen(false);
    EXPECT_EQ(path(), NavPathStatus::Partial);
    leaves[1]->SetOpen(true);
    EXPECT_EQ(path(), NavPathStatus::Complete);
    engine::Engine::ResetForTests();
    engine::Log::StopCapture();
}

}  // namespace
