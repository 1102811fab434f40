/*
 * Places door templates and level data in a scene and checks them from the outside, mostly by
 * casting rays. A ray hit leads from the collider to the door component; the test then uses the
 * door, runs simulated time and casts again to see whether the way is clear. The last two tests
 * build their scenes from JSON, which also covers references between objects by id, event calls
 * wired in data, and the direction a placed cabinet faces.
 */
#include <string>

#include <nlohmann/json.hpp>

#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/data/Layers.h"
#include "engine/data/Resources.h"
#include "engine/data/SceneFile.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "game/doors/CommodeDoor.h"
#include "game/doors/DoorUnlockTrigger.h"
#include "game/doors/DoubleDoor.h"
#include "game/doors/SingleDoor.h"
#include "tests/TestWard.h"
#include "tests/game/doors/DoorTest.h"

namespace test {
namespace {

using engine::Vector3;

constexpr float FRAME = 0.02f;

// The templates a level places, as the player meets them: a ray from in front of the doorway,
// at chest height, finds the leaf and its door the way the player's aiming does.
class DoorTemplatesTest : public DoorTest {
protected:
    // What a ray along +z from x at chest height meets first on the given layers.
    static engine::Collider* RayAt(float x, int layerMask, float height = 1.3f) {
        // The ray starts 3 units in front of the doorway and is 6 long, so it ends 3 units behind
        // it. Null means that nothing on the given layers was met in that stretch.
        engine::RaycastHit hit;
        if (!engine::Physics::Raycast({x, height, -3}, {0, 0, 1}, hit, 6.0f, layerMask)) return nullptr;
        return hit.Collider;
    }
    // Raycasts take a bit mask rather than a layer index: index 3, for example, becomes 1 << 3 =
    // 8.
    static int DoorsLayer() { return 1 << engine::Layers::NameToLayer("Doors"); }
};

TEST_F(DoorTemplatesTest, DoorLeafBlocksTheDoorwayUntilItSwingsOpen) {
    engine::SceneObject& placed = PlaceTemplate("Door");
    engine::Collider* leaf = RayAt(0, DoorsLayer());
    ASSERT_NE(leaf, nullptr);
    auto* door = leaf->Object().GetComponentInParent<game::BaseDoor>();
    ASSERT_NE(door, nullptr);
    EXPECT_EQ(door, placed.GetComponent<game::SingleDoor>());

    door->InteractWith();
    // 1.2 s at 0.02 s a frame makes 60 frames, in which the swing has to finish.
    Seconds(1.2f, FRAME);
    EXPECT_EQ(placed.GetComponent<game::SingleDoor>()->State, game::SingleDoor::STATE::Opened);
    EXPECT_EQ(RayAt(0, DoorsLayer()), nullptr);
    EXPECT_EQ(RayAt(0.4f, DoorsLayer()), nullptr);
    // The leaf stands open beyond the doorway, on its hinge side.
    engine::RaycastHit hit;
    ASSERT_TRUE(engine::Physics::Raycast({-3, 1.3f, 0.5f}, {1, 0, 0}, hit, 6.0f, DoorsLayer()));
    // The ray runs along +x at z = 0.5, behind the doorway plane, so a hit near x = -0.5 is the
    // side of a leaf swung out of the opening.
    EXPECT_NEAR(hit.Point.x, -0.5f, 0.1f);
}

TEST_F(DoorTemplatesTest, EitherLeafOfTheDoubleDoorLeadsTheRayToThePair) {
    engine::SceneObject& placed = PlaceTemplate("DoubleDoor");
    auto* pair = placed.GetComponent<game::DoubleDoor>();
    ASSERT_NE(pair, nullptr);
    for (const float x : {-0.5f, 0.5f}) {
        engine::Collider* leaf = RayAt(x, DoorsLayer());
        ASSERT_NE(leaf, nullptr) << x;
        EXPECT_EQ(leaf->Object().GetComponentInParent<game::BaseDoor>(), pair) << x;
    }

    pair->InteractWith();
    Seconds(1.2f, FRAME);
    // The samples cover both leaves and x = 0, where they meet, so one use of the pair has to
    // clear the whole width.
    for (const float x : {-0.7f, -0.3f, 0.0f, 0.3f, 0.7f}) EXPECT_EQ(RayAt(x, DoorsLayer()), nullptr) << x;
}

TEST_F(DoorTemplatesTest, CabinetDoorIsInTheDefaultRayAndSlidesAsideToShowTheInside) {
    PlaceTemplate("Cabinet");
    // The height is lowered from the default 1.3 to 0.7 for the cabinet, and the mask is the
    // default one instead of the doors' own layer.
    engine::Collider* front = RayAt(0, engine::LayerMask::DEFAULT_RAYCAST_LAYERS, 0.7f);
    ASSERT_NE(front, nullptr);
    auto* cabinetDoor = front->Object().GetComponent<game::CommodeDoor>();
    ASSERT_NE(cabinetDoor, nullptr);

    cabinetDoor->InteractWith();
    Seconds(1.0f, FRAME);
    EXPECT_EQ(cabinetDoor->CurrentState(), game::CommodeDoor::STATE::OPENED);
    // The same ray is cast again. Meeting "Back" shows more than a miss would: the door has left
    // the ray's path and the cabinet's inside is now reachable.
    engine::Collider* inside = RayAt(0, engine::LayerMask::DEFAULT_RAYCAST_LAYERS, 0.7f);
    ASSERT_NE(inside, nullptr);
    EXPECT_EQ(inside->Object().Name(), "Back");
}

TEST_F(DoorTemplatesTest, LevelDataConfiguresPlacedDoorsAndWiresThemUp) {
    // The ids tie the three objects together: the door's Opened event calls the probe, and the
    // unlock volume names the door both in its list and in its OnUnlock call.
    const std::string level = R"({"objects": [
      {"id": "reaction", "components": [{"type": "CallProbe"}]},
      {"id": "ward", "template": "Door", "position": [0, 0, 0],
       "set": {"SingleDoor.IsLocked": true, "SingleDoor.LockedMessagesIDs": ["ward_locked"],
               "SingleDoor.Direction": "RIGHT", "SingleDoor.InitialState": "Closed",
               "SingleDoor.Opened": [{"target": "reaction", "type": "CallProbe", "method": "Hit"}]}},
      {"id": "unlock", "position": [0, 1, -3], "layer": "Ignore Raycast",
       "components": [{"type": "BoxCollider", "isTrigger": true, "size": [2, 2, 1]},
                      {"type": "DoorUnlockTrigger", "doorsToUnlock": ["ward"], "objectsToDestroy": [],
                       "OnUnlock": [{"target": "ward", "type": "SingleDoor", "method": "Open"}]}]}
    ]})";
    // The lambda captures the text by value, so the registered builder does not depend on this
    // local variable.
    engine::SceneManager::RegisterScene("door level", [level](engine::Scene& scene) {
        return engine::SceneFile::BuildScene(level, "door level.json", scene);
    });
    ASSERT_TRUE(engine::SceneManager::LoadScene("door level"));
    // Each captured log line counts as a failure, so a problem reported while building the level
    // shows its own text before the lookups below.
    for (const auto& line : engine::Log::Captured()) ADD_FAILURE() << line.text;
    engine::Scene& scene = engine::SceneManager::ActiveScene();
    auto* door = scene.FindById("ward")->GetComponent<game::SingleDoor>();
    auto* probe = scene.FindById("reaction")->GetComponent<CallProbe>();
    auto* trigger = scene.FindById("unlock")->GetComponent<game::DoorUnlockTrigger>();
    ASSERT_TRUE(door && probe && trigger);

    door->InteractWith();
    EXPECT_EQ(refusals, (std::vector<std::vector<std::string>>{{"ward_locked"}}));
    // The unlock volume's own calls open the door it has just unlocked.
    ASSERT_EQ(trigger->doorsToUnlock.size(), 1u);
    EXPECT_EQ(trigger->doorsToUnlock[0].Get(), door);
    // Raising the event directly runs only the wired Open call. Nothing has cleared the lock yet,
    // so the door must stay Closed.
    trigger->OnUnlock.Invoke();
    EXPECT_EQ(door->State, game::SingleDoor::STATE::Closed) << "still locked";
    door->IsLocked = false;
    trigger->OnUnlock.Invoke();
    Seconds(1.2f, FRAME);
    EXPECT_EQ(door->State, game::SingleDoor::STATE::Opened);
    // A single hit also shows that the refused Open did not raise Opened.
    EXPECT_EQ(probe->Hits, 1);
    // A RIGHT door stands open towards +x from its hinge.
    const engine::Vector3 leafForward = door->DoorPivot->Rotation() * engine::Vector3::Forward();
    // An x above 0.9 for a unit vector means that the leaf points within about 26 degrees of +x.
    EXPECT_GT(leafForward.x, 0.9f);
}

TEST_F(DoorTemplatesTest, WardCabinetShowsItsDoorToTheCorridor) {
    // The cabinet as the ward places it, against the left wall: a player standing in the
    // corridor and looking at it must meet its door, not its back.
    test::UseTestWard();
    const std::optional<std::string> ward = engine::Resources::ReadText("Scenes/ward");
    ASSERT_TRUE(ward);
    const nlohmann::json document = nlohmann::json::parse(*ward);
    nlohmann::json cabinet;
    for (const nlohmann::json& object : document["objects"]) {
        // The default "" lets objects without an id pass through the comparison. If no object
        // matches, the variable stays null and the is_object check stops the test.
        if (object.value("id", "") == "cabinet") cabinet = object;
    }
    ASSERT_TRUE(cabinet.is_object());
    // The level built here holds the cabinet alone, so a parent id would have no object to refer
    // to. Without a parent, its position is also its place in the scene, as the ray below assumes.
    cabinet.erase("parent");
    const std::string level = nlohmann::json{{"objects", nlohmann::json::array({cabinet})}}.dump();
    engine::SceneManager::RegisterScene("cabinet level", [level](engine::Scene& scene) {
        return engine::SceneFile::BuildScene(level, "cabinet level.json", scene);
    });
    engine::SceneFile::RegisterAll();
    ASSERT_TRUE(engine::SceneManager::LoadScene("cabinet level"));
    Frames(1);

    const std::vector<float> position = cabinet["position"].get<std::vector<float>>();
    ASSERT_EQ(position.size(), 3u);
    const engine::Vector3 at{position[0], 0.7f, position[2]};
    // From the corridor's middle line towards the cabinet.
    const engine::Vector3 from{0.0f, 0.7f, at.z};
    engine::RaycastHit hit;
    ASSERT_TRUE(
        engine::Physics::Raycast(from, (at - from).Normalized(), hit, 3.0f, engine::LayerMask::DEFAULT_RAYCAST_LAYERS));
    // The component is looked up on the hit object itself, not on its parents, so meeting another
    // panel of the cabinet fails and prints that panel's name.
    EXPECT_NE(hit.Collider->Object().GetComponent<game::CommodeDoor>(), nullptr)
        << "met " << hit.Collider->Object().Name();
}

}  // namespace
}  // namespace test
