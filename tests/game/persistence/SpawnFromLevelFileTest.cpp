/*
 * Runs the persistence components from level data instead of building them in code: a JSON level
 * is registered as the scene "hospital", loaded, and stepped by frames. The fixture registers the
 * component types, the player template and the scene; each test then makes a save manager, loads
 * the level and checks where the player appears, which floor is announced and what has been
 * unlocked or removed. One test resumes from a stored checkpoint, the other reaches a checkpoint
 * in play and loads the level again.
 */
#include <string>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/data/Layers.h"
#include "engine/data/SceneFile.h"
#include "engine/math/Quaternion.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Rigidbody.h"
#include "game/core/EventManager.h"
#include "game/doors/DoorTypes.h"
#include "game/doors/SingleDoor.h"
#include "game/persistence/AutoSaveTrigger.h"
#include "game/persistence/PersistenceTypes.h"
#include "game/player/Player.h"
#include "tests/game/persistence/SaveLoadManagerFixture.h"

namespace {

using engine::SceneManager;
using engine::SceneObject;

// The persistence part of the level as level data writes it: every field by its name.
constexpr const char* LevelText = R"({"objects": [
  {"id": "spot_new", "position": [1, 0, 1]},
  {"id": "spot_1", "position": [10, 0, 5]},
  {"id": "spot_2", "position": [20, 3, 5], "rotation": [0, 180, 0]},
  {"id": "spot_3", "position": [30, 3, -5]},
  {"id": "door_2", "components": [{"type": "SingleDoor", "IsLocked": true}]},
  {"id": "door_3", "components": [{"type": "SingleDoor", "IsLocked": true}]},
  {"id": "barrier_2"},
  {"id": "cp_1", "name": "autosave 1", "position": [0, 1, 10], "components": [
    {"type": "BoxCollider", "isTrigger": true, "size": [3, 2, 1]},
    {"type": "AutoSaveTrigger", "Index": 1, "TransformForPlayerSpawn": "spot_1"}]},
  {"id": "cp_2", "name": "autosave 2", "components": [
    {"type": "AutoSaveTrigger", "Index": 2, "IsWorks": true, "TransformForPlayerSpawn": "spot_2",
     "DoorsToUnlock": ["door_2"], "ObjectsToDestroy": ["barrier_2"]}]},
  {"id": "cp_3", "name": "autosave 3", "components": [
    {"type": "AutoSaveTrigger", "Index": 3, "TransformForPlayerSpawn": "spot_3", "DoorsToUnlock": ["door_3"]}]},
  {"id": "runtime", "components": [
    {"type": "RuntimeDataHandler", "AutoSaveTriggers": ["cp_1", "cp_2", "cp_3"]},
    {"type": "PlayerSpawner", "newGameTransformToSpawn": "spot_new"}]}
]})";

class SpawnFromLevelFileTest : public test::PersistenceTest {
protected:
    // Callers first ASSERT that exactly one player exists, because the EXPECT here does not stop
    // the test and front() needs a non-empty list.
    static game::Player& OnlyPlayer() {
        const std::vector<game::Player*> players = SceneManager::FindObjectsOfType<game::Player>();
        EXPECT_EQ(players.size(), 1u);
        return *players.front();
    }

    void SetUp() override {
        PersistenceTest::SetUp();
        // The level text names its components by type, so these types must be registered before
        // the scene is built.
        game::RegisterDoorTypes();
        game::RegisterPersistenceTypes();
        SceneManager::RegisterTemplate("Player", [](engine::Scene& scene, engine::Transform* parent) {
            SceneObject& player = scene.CreateObject("Player", parent);
            player.SetLayer(engine::Layers::NameToLayer("Player"));
            // Unlike the bare player in SpawnTest, this one needs a body, because a test moves it
            // into a checkpoint's trigger volume. The capsule is 2 high and centred at y = 1, so
            // it stands on its own origin. Kinematic and without gravity, it stays exactly where
            // the spawner puts it.
            auto& body = player.AddComponent<engine::CapsuleCollider>();
            body.SetRadius(0.4f);
            body.SetHeight(2.0f);
            body.SetCenter({0, 1, 0});
            auto& rigidbody = player.AddComponent<engine::Rigidbody>();
            rigidbody.SetIsKinematic(true);
            rigidbody.SetUseGravity(false);
            player.AddComponent<game::Player>();
            return &player;
        });
        SceneManager::RegisterScene("hospital", [](engine::Scene& scene) {
            return engine::SceneFile::BuildScene(LevelText, "hospital", scene);
        });
    }
};

TEST_F(SpawnFromLevelFileTest, LevelDataResumesAtTheStoredCheckpoint) {
    WriteSave({2, false});
    MakeManager();
    test::BusRecord<std::int32_t> floors(game::EventManager::StartFloorDetected);
    ASSERT_TRUE(SceneManager::LoadScene("hospital"));
    // The level gives this object no name, so it is found by its id, while the checkpoints are
    // found by name. A Ref turns false once its object is destroyed, which the later checks use.
    const engine::Ref<SceneObject> barrier = SceneManager::Find("barrier_2");
    const engine::Ref<SceneObject> third = SceneManager::Find("autosave 3");
    ASSERT_TRUE(barrier);
    ASSERT_TRUE(third);
    // Checked before the first frame. Neither entry mentions IsWorks, yet checkpoint 1 comes out
    // armed and checkpoint 3 does not.
    EXPECT_FALSE(third->GetComponent<game::AutoSaveTrigger>()->IsWorks);
    EXPECT_TRUE(SceneManager::Find("autosave 1")->GetComponent<game::AutoSaveTrigger>()->IsWorks);

    Frames(1);
    EXPECT_EQ(floors.Values, std::vector<std::int32_t>{2});
    const std::vector<game::Player*> players = SceneManager::FindObjectsOfType<game::Player>();
    ASSERT_EQ(players.size(), 1u);
    EXPECT_LT(engine::Vector3::Distance(players.front()->GetTransform().Position(), {20, 3, 5}), 1e-4f);
    EXPECT_LT(engine::Quaternion::Angle(players.front()->GetTransform().Rotation(),
                                        engine::Quaternion::Euler(0, 180, 0)),
              0.01f);
    EXPECT_FALSE(SceneManager::Find("door_2")->GetComponent<game::SingleDoor>()->IsLocked);
    EXPECT_TRUE(SceneManager::Find("door_3")->GetComponent<game::SingleDoor>()->IsLocked);
    // Passed checkpoints are removed after a delay, not at the spawn, so time has to pass before
    // they are looked up.
    Seconds(0.6f);
    EXPECT_FALSE(barrier);
    EXPECT_EQ(SceneManager::Find("autosave 1"), nullptr);
    EXPECT_EQ(SceneManager::Find("autosave 2"), nullptr);
    EXPECT_TRUE(third);
}

TEST_F(SpawnFromLevelFileTest, CheckpointReachedInOneRunIsWhereTheRestartedLevelBegins) {
    MakeManager();
    test::BusRecord<std::int32_t> floors(game::EventManager::StartFloorDetected);
    ASSERT_TRUE(SceneManager::LoadScene("hospital"));
    Frames(2);
    // With no save file this is a new game: floor 3, at spot_new.
    ASSERT_EQ(floors.Values, std::vector<std::int32_t>{3});
    ASSERT_EQ(SceneManager::FindObjectsOfType<game::Player>().size(), 1u);
    game::Player& firstRun = OnlyPlayer();
    EXPECT_LT(engine::Vector3::Distance(firstRun.GetTransform().Position(), {1, 0, 1}), 1e-4f);

    // The trigger box is centred at (0, 1, 10) with size 3 x 2 x 1, so it spans z from 9.5 to 10.5
    // and the player now stands inside it. The new-game spot at z = 1 lies well outside.
    firstRun.GetTransform().SetPosition({0, 0, 10});  // into checkpoint 1
    Frames(1);
    EXPECT_EQ(FileRecord(), (game::SavedData{1, false}));

    // The player's restart: the level is loaded again; the manager and its record stay.
    ASSERT_TRUE(SceneManager::LoadScene("hospital"));
    Frames(2);
    EXPECT_EQ(floors.Values, (std::vector<std::int32_t>{3, 1}));
    ASSERT_EQ(SceneManager::FindObjectsOfType<game::Player>().size(), 1u);
    EXPECT_LT(engine::Vector3::Distance(OnlyPlayer().GetTransform().Position(), {10, 0, 5}), 1e-4f);
    EXPECT_EQ(SceneManager::FindObjectsOfType<game::SaveLoadManager>().size(), 1u);
    Seconds(0.6f);
    EXPECT_EQ(SceneManager::Find("autosave 1"), nullptr);
    EXPECT_NE(SceneManager::Find("autosave 2"), nullptr);
}

}  // namespace
