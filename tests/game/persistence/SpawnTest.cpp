/*
 * Checks how a stored record is applied when a level starts: which spot the player appears at,
 * which floor is announced, whether the key is held, and which doors, barriers and checkpoints are
 * cleared. The fixture builds a small level in code, and each test writes a save, usually makes a
 * manager, adds the parts it wants and steps frames. The other tests vary one condition each, such
 * as creation order, a missing component or a repeated spawn request. Results are read from the
 * event bus and from Refs that turn false when their object is destroyed.
 */
#include <array>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Ref.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/data/Layers.h"
#include "engine/math/Quaternion.h"
#include "engine/physics/BoxCollider.h"
#include "game/core/EventManager.h"
#include "game/doors/SingleDoor.h"
#include "game/persistence/AutoSaveTrigger.h"
#include "game/persistence/PlayerSpawner.h"
#include "game/persistence/RuntimeDataHandler.h"
#include "game/player/Player.h"
#include "tests/game/persistence/SaveLoadManagerFixture.h"

namespace {

using engine::Quaternion;
using engine::Ref;
using engine::SceneManager;
using engine::SceneObject;
using engine::Transform;
using engine::Vector3;
using game::AutoSaveTrigger;
using game::Player;
using game::SavedData;

// The spots the player may be placed at: [0] the new-game spot, [i] checkpoint i's.
const std::array<Vector3, 4> SpotPositions = {Vector3{1, 0, 1}, Vector3{10, 0, 5}, Vector3{20, 3, 5},
                                              Vector3{30, 3, -5}};
// A different yaw for each spot, so that a player given the right position but another spot's
// rotation is caught.
const std::array<float, 4> SpotYaws = {0.0f, 90.0f, 180.0f, 270.0f};

// A level in miniature: three checkpoints, each with a locked door and a barrier that resuming
// past it must clear, the save-data handler, the spawner and the player template.
class SpawnTest : public test::PersistenceTest {
protected:
    void SetUp() override {
        PersistenceTest::SetUp();
        // The player has no collider and the checkpoints stand far from the spots, so whatever
        // gets cleared is cleared by the stored record and not by walking into a trigger.
        SceneManager::RegisterTemplate("Player", [](engine::Scene& scene, Transform* parent) {
            SceneObject& player = scene.CreateObject("Player", parent);
            player.SetLayer(engine::Layers::NameToLayer("Player"));
            player.AddComponent<Player>();
            return &player;
        });
    }

    // Takes 0 to 3, the indices of the two tables above.
    static Transform& AddSpot(int spot) {
        Transform& transform = SceneManager::CreateObject("spot " + std::to_string(spot)).GetTransform();
        transform.SetPosition(SpotPositions[static_cast<std::size_t>(spot)]);
        transform.SetEulerAngles({0, SpotYaws[static_cast<std::size_t>(spot)], 0});
        return transform;
    }

    // Appends to doors, barriers and checkpoints, where element i belongs to checkpoint i + 1.
    // With armed set, the checkpoints start with IsWorks on.
    void AddCheckpoints(bool armed = false) {
        for (int index = 1; index <= 3; ++index) {
            auto& door = SceneManager::CreateObject("door " + std::to_string(index)).AddComponent<game::SingleDoor>();
            door.IsLocked = true;
            doors.push_back(&door);
            SceneObject& barrier = SceneManager::CreateObject("barrier " + std::to_string(index));
            barriers.push_back(&barrier);
            Transform& spot = AddSpot(index);

            SceneObject& object = SceneManager::CreateObject("checkpoint " + std::to_string(index));
            // Inactive while it is put together, so the checkpoint becomes active only once its
            // index, spot, doors and barriers are set.
            object.SetActive(false);
            object.GetTransform().SetPosition({100.0f * static_cast<float>(index), 1, 0});
            auto& volume = object.AddComponent<engine::BoxCollider>();
            volume.SetIsTrigger(true);
            auto& checkpoint = object.AddComponent<AutoSaveTrigger>();
            checkpoint.Index = index;
            checkpoint.IsWorks = armed;
            checkpoint.TransformForPlayerSpawn = &spot;
            checkpoint.DoorsToUnlock = {&door};
            checkpoint.ObjectsToDestroy = {&barrier};
            object.SetActive(true);
            checkpoints.push_back(&checkpoint);
        }
    }

    // Copies the checkpoints made so far, so AddCheckpoints must come first; called earlier, it
    // would give the handler an empty list.
    game::RuntimeDataHandler& AddHandler() {
        auto& handler = SceneManager::CreateObject("runtime data").AddComponent<game::RuntimeDataHandler>();
        for (const Ref<AutoSaveTrigger>& checkpoint : checkpoints) handler.AutoSaveTriggers.push_back(checkpoint);
        return handler;
    }

    static game::PlayerSpawner& AddSpawner() {
        Transform& newGameSpot = AddSpot(0);
        auto& spawner = SceneManager::CreateObject("spawner").AddComponent<game::PlayerSpawner>();
        spawner.newGameTransformToSpawn = &newGameSpot;
        return spawner;
    }

    // The whole level, created in the order of the level file.
    void AddLevel(bool armed = false) {
        AddCheckpoints(armed);
        AddHandler();
        AddSpawner();
    }

    static std::vector<Player*> Players() { return SceneManager::FindObjectsOfType<Player>(); }

    static void ExpectPlayerAt(const Player& player, int spot) {
        const Transform& placed = player.GetTransform();
        EXPECT_LT(Vector3::Distance(placed.Position(), SpotPositions[static_cast<std::size_t>(spot)]), 1e-4f) << spot;
        EXPECT_LT(Quaternion::Angle(placed.Rotation(),
                                    Quaternion::Euler(0, SpotYaws[static_cast<std::size_t>(spot)], 0)),
                  0.01f)
            << spot;
    }

    // These are Refs and not plain pointers because the tests look at them after the objects may
    // have been destroyed.
    std::vector<Ref<game::SingleDoor>> doors;
    std::vector<Ref<SceneObject>> barriers;
    std::vector<Ref<AutoSaveTrigger>> checkpoints;
};

// The stored index, with the floor and key expected from it.
struct ResumeCase {
    int stored;
    int floor;
    bool key;
};

// GoogleTest finds this by its name and argument type; without it, a failing case would be printed
// as raw bytes.
void PrintTo(const ResumeCase& c, std::ostream* out) { *out << "stored index " << c.stored; }

class ResumeTest : public SpawnTest, public ::testing::WithParamInterface<ResumeCase> {};

TEST_P(ResumeTest, PlacesThePlayerAndClearsTheCheckpointsPassed) {
    const ResumeCase& c = GetParam();
    // The flag is stored as false in every case, so the key expected for index 3 has to follow
    // from the index.
    WriteSave({c.stored, false});
    MakeManager();
    AddLevel();

    // What the floor controller finds when it hears the start floor.
    struct Seen {
        std::size_t players = 0;
        bool key = false;
        int lockedDoors = 0;
    } seen;
    test::BusRecord<std::int32_t> floors(game::EventManager::StartFloorDetected);
    // The snapshot is taken inside the event, which fixes the order: player placed, key given and
    // doors unlocked must be done before the floor is announced. For stored index 2, one player
    // and one locked door must be seen at that moment.
    game::EventManager::StartFloorDetected.Subscribe(&seen, 1, [this, &seen](std::int32_t) {
        const std::vector<Player*> players = Players();
        seen.players = players.size();
        seen.key = !players.empty() && players.front()->IsGotKey;
        for (const auto& door : doors) seen.lockedDoors += door->IsLocked ? 1 : 0;
    });

    Frames(1);
    EXPECT_EQ(floors.Values, std::vector<std::int32_t>{c.floor});
    EXPECT_EQ(seen.players, 1u);
    EXPECT_EQ(seen.key, c.key);
    EXPECT_EQ(seen.lockedDoors, 3 - c.stored);

    const std::vector<Player*> players = Players();
    ASSERT_EQ(players.size(), 1u);
    ExpectPlayerAt(*players.front(), c.stored);
    EXPECT_EQ(players.front()->IsGotKey, c.key);
    // Doors were open when the floor was announced, but barriers are checked a frame later, once
    // their destruction has taken effect. With index 2 stored, elements 0 and 1 count as passed
    // and element 2 does not.
    Frames(1);
    for (int element = 0; element < 3; ++element) {
        const bool passed = element < c.stored;
        SCOPED_TRACE("checkpoint " + std::to_string(element + 1));
        EXPECT_EQ(doors[static_cast<std::size_t>(element)]->IsLocked, !passed);
        EXPECT_EQ(static_cast<bool>(barriers[static_cast<std::size_t>(element)]), !passed);
    }
    // Brackets the delay before passed checkpoints disappear: they all still exist after 0.3
    // seconds, and the passed ones are gone after 0.6.
    Seconds(0.3f);
    for (const auto& checkpoint : checkpoints) EXPECT_TRUE(checkpoint);
    Seconds(0.3f);
    for (int element = 0; element < 3; ++element) {
        EXPECT_EQ(static_cast<bool>(checkpoints[static_cast<std::size_t>(element)]), element >= c.stored)
            << "checkpoint " << element + 1;
    }
    // Nothing applies the record twice.
    Seconds(1.0f);
    EXPECT_EQ(Players().size(), 1u);
    EXPECT_EQ(floors.Values.size(), 1u);
    // The callback holds a reference to the local seen, so it has to leave the bus before seen
    // goes out of scope.
    game::EventManager::StartFloorDetected.Unsubscribe(&seen, 1);
}

// Index 0 is the new game and starts on floor 3. Indices 2 and 3 share floor 2, and only 3 brings
// the key.
INSTANTIATE_TEST_SUITE_P(Checkpoints, ResumeTest,
                         ::testing::Values(ResumeCase{0, 3, false}, ResumeCase{1, 1, false}, ResumeCase{2, 2, false},
                                           ResumeCase{3, 2, true}),
                         [](const ::testing::TestParamInfo<ResumeCase>& instance) {
                             // Gives names such as Stored2. GoogleTest requires these suffixes to
                             // be unique and accepts only letters, digits and underscores.
                             return "Stored" + std::to_string(instance.param.stored);
                         });

TEST_F(SpawnTest, ResetDataThenALevelStartIsANewGameEvenWithArmedCheckpoints) {
    WriteSave({3, true});
    // The manager is made while index 3 is on disk and is then reset, so the level has to follow
    // the manager's cleared record.
    MakeManager().ResetData();
    AddLevel(true);
    test::BusRecord<std::int32_t> floors(game::EventManager::StartFloorDetected);
    Frames(2);
    EXPECT_EQ(floors.Values, std::vector<std::int32_t>{3});
    ASSERT_EQ(Players().size(), 1u);
    ExpectPlayerAt(*Players().front(), 0);
    EXPECT_FALSE(Players().front()->IsGotKey);
    Seconds(1.0f);
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_TRUE(doors[i]->IsLocked);
        EXPECT_TRUE(barriers[i]);
        EXPECT_TRUE(checkpoints[i]);
    }
}

TEST_F(SpawnTest, LevelWithoutASaveManagerAppliesNothing) {
    WriteSave({2, false});
    AddLevel();
    test::BusRecord<std::int32_t> floors(game::EventManager::StartFloorDetected);
    Frames(3);
    EXPECT_TRUE(Players().empty());
    EXPECT_TRUE(floors.Values.empty());
    EXPECT_TRUE(doors[0]->IsLocked);
    // Three frames pass, but the missing manager is reported once, not once per frame.
    EXPECT_EQ(engine::Log::CapturedCount("no SaveLoadManager"), 1);
}

TEST_F(SpawnTest, SaveManagerMadeBeforeTheFirstFrameEndsIsFound) {
    // A level started on its own gets its manager from a component's first-frame work.
    WriteSave({2, false});
    // The manager appears only while the first frame is running, and its maker is created after
    // the handler and the spawner. Neither may give up for good before that frame is over.
    AddLevel();
    struct MakesManager : engine::Component {
        void OnFirstFrame() override {
            SceneManager::CreateObject("SaveLoadManager").AddComponent<game::SaveLoadManager>();
        }
    };
    SceneManager::CreateObject("editor start").AddComponent<MakesManager>();
    Frames(1);
    ASSERT_EQ(Players().size(), 1u);
    ExpectPlayerAt(*Players().front(), 2);
}

TEST_F(SpawnTest, SpawnerListedBeforeTheHandlerStillSpawns) {
    WriteSave({1, false});
    MakeManager();
    // The reverse of AddLevel's order. Spawning must not depend on which component was created
    // first.
    AddSpawner();
    AddCheckpoints();
    AddHandler();
    Frames(1);
    ASSERT_EQ(Players().size(), 1u);
    ExpectPlayerAt(*Players().front(), 1);
    EXPECT_FALSE(engine::Log::CapturedContains("no RuntimeDataHandler"));
}

// Unlocking doors and announcing the floor do not depend on the spawner; only the player is
// absent.
TEST_F(SpawnTest, LevelWithoutASpawnerStillOpensTheWay) {
    WriteSave({2, false});
    MakeManager();
    AddCheckpoints();
    AddHandler();
    test::BusRecord<std::int32_t> floors(game::EventManager::StartFloorDetected);
    Frames(2);
    EXPECT_TRUE(Players().empty());
    EXPECT_EQ(floors.Values, std::vector<std::int32_t>{2});
    EXPECT_FALSE(doors[1]->IsLocked);
}

TEST_F(SpawnTest, MissingCheckpointDataStillPlacesThePlayer) {
    // Each damage is done after the level is built and before its first frame. A spot of -1 means
    // the position is not checked, and a null logged means no log line is looked for.
    struct Case {
        const char* name;
        int stored;
        std::function<void()> damage;
        int spot;
        const char* logged;
    };
    // Checkpoint n is element n - 1 of the handler's list, so stored index 3 with a list cut to
    // two reports AutoSaveTriggers[2]. In the three checkpoint cases the player falls back to the
    // new-game spot.
    const Case cases[] = {
        {"checkpoint missing from the list", 3,
         [] { SceneManager::FindObjectOfType<game::RuntimeDataHandler>()->AutoSaveTriggers.resize(2); }, 0,
         "AutoSaveTriggers[2]"},
        {"checkpoint removed", 2, [this] { SceneManager::Destroy(&checkpoints[1]->Object()); }, 0,
         "AutoSaveTriggers[1]"},
        {"checkpoint without a spot", 1, [this] { checkpoints[0]->TransformForPlayerSpawn = nullptr; }, 0, nullptr},
        {"spawner without a new-game spot", 0,
         [] { SceneManager::FindObjectOfType<game::PlayerSpawner>()->newGameTransformToSpawn = nullptr; }, -1,
         "no newGameTransformToSpawn"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Restarts the fixture by hand so each case gets a new world and log. The three lists
        // belong to the test object and survive that, so they are cleared; otherwise AddHandler
        // would pass on the previous level's checkpoints.
        TearDown();
        SetUp();
        doors.clear();
        barriers.clear();
        checkpoints.clear();
        WriteSave({c.stored, false});
        MakeManager();
        AddLevel();
        c.damage();
        test::BusRecord<std::int32_t> floors(game::EventManager::StartFloorDetected);
        Frames(1);
        ASSERT_EQ(Players().size(), 1u);
        if (c.spot >= 0) ExpectPlayerAt(*Players().front(), c.spot);
        EXPECT_EQ(floors.Values.size(), 1u);
        if (c.logged) {
            EXPECT_EQ(engine::Log::CapturedCount(c.logged), 1);
        }
    }
}

TEST_F(SpawnTest, BusPlayerSpawnAppliesTheRecordAgainUntilTheHandlerIsGone) {
    WriteSave({1, false});
    MakeManager();
    AddLevel();
    test::BusRecord<std::int32_t> floors(game::EventManager::StartFloorDetected);
    Frames(1);
    ASSERT_EQ(Players().size(), 1u);

    // Handled within the call, with no frame needed. The record is applied afresh, so a second
    // player joins the first and floor 1 is announced again.
    game::EventManager::RaiseSpawnPlayer();
    EXPECT_EQ(Players().size(), 2u);
    EXPECT_EQ(floors.Values, (std::vector<std::int32_t>{1, 1}));

    SceneManager::Destroy(SceneManager::FindObjectOfType<game::RuntimeDataHandler>());
    // Lets the destruction take effect, after which the same event must find no listener that
    // spawns a player or announces a floor.
    Frames(1);
    game::EventManager::RaiseSpawnPlayer();
    EXPECT_EQ(Players().size(), 2u);
    EXPECT_EQ(floors.Values.size(), 2u);
}

}  // namespace
