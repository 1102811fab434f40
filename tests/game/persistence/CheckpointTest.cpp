/*
 * Walks a kinematic body into a checkpoint's trigger box and checks what follows: the auto-save
 * event, the record on disk, the log and the removal of the box. The fixture gives each case its
 * own data folder, and helpers build the checkpoint and the body. A case that stores a save writes
 * it before the manager is made, because the manager reads the file while it is being created.
 * Time then moves only through Place, Frames and Seconds, so the delay before a used checkpoint
 * goes away can be bracketed. Two cases call the trigger's methods by name through the type
 * registry.
 */
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Ref.h"
#include "engine/core/SceneManager.h"
#include "engine/data/Layers.h"
#include "engine/data/TypeRegistry.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Rigidbody.h"
#include "game/core/EventManager.h"
#include "game/doors/SingleDoor.h"
#include "game/persistence/AutoSaveTrigger.h"
#include "game/persistence/PersistenceTypes.h"
#include "tests/game/persistence/SaveLoadManagerFixture.h"

namespace {

using engine::SceneManager;
using engine::SceneObject;
using engine::Vector3;
using game::AutoSaveTrigger;
using game::SavedData;

constexpr Vector3 Outside{0, 0, 0};
// With the size set in AddCheckpoint the box spans x -1.5 to 1.5, y 0 to 2 and z 9.5 to 10.5.
// Positions of a body are its feet: at Inside the capsule fills y 0 to 2 in the middle of the box,
// and at Outside its 0.4 radius ends far short of z 9.5.
constexpr Vector3 VolumeCentre{0, 1, 10};
constexpr Vector3 Inside{0, 0, 10};

class CheckpointTest : public test::PersistenceTest {
protected:
    // The base goes first because it creates the folder and sets path. The registration is what
    // lets TypeRegistry::Invoke find AutoSaveTrigger and its methods by name.
    void SetUp() override {
        PersistenceTest::SetUp();
        game::RegisterPersistenceTypes();
    }

    // Fields are set before the checkpoint is created, as the level loader does.
    static AutoSaveTrigger& AddCheckpoint(int index, bool armed = false) {
        SceneObject& object = SceneManager::CreateObject("checkpoint " + std::to_string(index));
        // The object stays inactive until its place, collider and fields are set, so it goes live
        // with Index and IsWorks already in place.
        object.SetActive(false);
        object.GetTransform().SetPosition(VolumeCentre);
        auto& volume = object.AddComponent<engine::BoxCollider>();
        volume.SetSize({3, 2, 1});
        volume.SetIsTrigger(true);
        auto& checkpoint = object.AddComponent<AutoSaveTrigger>();
        checkpoint.Index = index;
        checkpoint.IsWorks = armed;
        object.SetActive(true);
        return checkpoint;
    }

    static SceneObject& AddBody(const char* layer) {
        SceneObject& body = SceneManager::CreateObject("body");
        body.SetLayer(engine::Layers::NameToLayer(layer));
        auto& capsule = body.AddComponent<engine::CapsuleCollider>();
        capsule.SetRadius(0.4f);
        capsule.SetHeight(2.0f);
        capsule.SetCenter({0, 1, 0});
        auto& rigidbody = body.AddComponent<engine::Rigidbody>();
        // Kinematic and without gravity, the body stays exactly where Place puts it, so only the
        // test decides when it enters or leaves.
        rigidbody.SetIsKinematic(true);
        rigidbody.SetUseGravity(false);
        return body;
    }

    // Teleports the body and runs one frame (one physics step at least).
    static void Place(SceneObject& body, Vector3 feet) {
        body.GetTransform().SetPosition(feet);
        Frames(1);
    }
};

struct GuardCase {
    const char* name;
    const char* layer;
    bool withManager;
    SavedData stored;
    int index;
    bool armed;                        // IsWorks from the level data
    bool armedByLevelEvent;            // Activate called through the level data's method table
    // Empty means the checkpoint must not fire at all: no event, an unchanged file and a volume
    // that stays.
    std::optional<SavedData> written;  // the record written when the checkpoint fires
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// GuardCase.
void PrintTo(const GuardCase& c, std::ostream* out) { *out << c.name; }

class CheckpointEntryTest : public CheckpointTest, public ::testing::WithParamInterface<GuardCase> {};

TEST_P(CheckpointEntryTest, FiresOnlyForThePlayerPastTheStoredIndexWhenArmed) {
    const GuardCase& c = GetParam();
    WriteSave(c.stored);
    const Bytes before = Get(path);
    if (c.withManager) MakeManager();
    AutoSaveTrigger& checkpoint = AddCheckpoint(c.index, c.armed);
    // The Ref turns false once the object is destroyed, so it can still be asked after the plain
    // reference has gone stale.
    const engine::Ref<SceneObject> volume = &checkpoint.Object();
    if (c.armedByLevelEvent) {
        ASSERT_TRUE(engine::TypeRegistry::Invoke(checkpoint.Object(), "AutoSaveTrigger", "Activate", {}));
    }
    SceneObject& body = AddBody(c.layer);
    test::BusRecord<std::int32_t> saves(game::EventManager::AutoSave);
    // Two frames before the body is moved in: arming or start-up alone must not raise a save.
    Frames(2);
    ASSERT_TRUE(saves.Values.empty());

    Place(body, Inside);
    if (c.written) {
        EXPECT_EQ(saves.Values, std::vector<std::int32_t>{c.index});
        EXPECT_EQ(FileRecord(), *c.written);
        // The two waits bracket the half-second delay: still there after 0.4 s, gone after 0.6 s.
        Seconds(0.4f);
        EXPECT_TRUE(volume);
        Seconds(0.2f);
        EXPECT_FALSE(volume);
    } else {
        // A full second is longer than the removal delay, so a late event or removal would show
        // here too.
        Seconds(1.0f);
        EXPECT_TRUE(saves.Values.empty());
        EXPECT_EQ(Get(path), before);
        EXPECT_TRUE(volume);
    }
}

// The index must be strictly past the stored one: 2 fires over a stored 1, but not over 2 or 3.
// Index 1 needs no arming and its save clears the flag, so {0, true} becomes {1, false}; a later
// index keeps it, so {2, true} becomes {3, true}. In the last two rows the checkpoint is armed and
// past the index, which leaves the layer or the missing manager as the only reason not to fire.
INSTANTIATE_TEST_SUITE_P(
    Guards, CheckpointEntryTest,
    ::testing::Values(
        GuardCase{"ArmedAndPastTheStoredIndex", "Player", true, {1, false}, 2, true, false, SavedData{2, false}},
        GuardCase{
            "FirstArmsItselfAndClearsTheFinishedFlag", "Player", true, {0, true}, 1, false, false, SavedData{1, false}},
        GuardCase{"ArmedByALevelEvent", "Player", true, {2, true}, 3, false, true, SavedData{3, true}},
        GuardCase{"SameIndexAsStored", "Player", true, {2, false}, 2, true, false, std::nullopt},
        GuardCase{"BelowTheStoredIndex", "Player", true, {3, false}, 2, true, false, std::nullopt},
        GuardCase{"Unarmed", "Player", true, {1, false}, 2, false, false, std::nullopt},
        GuardCase{"NotThePlayersBody", "Default", true, {0, false}, 1, true, false, std::nullopt},
        GuardCase{"NoSaveManager", "Player", false, {0, false}, 1, true, false, std::nullopt}),
    [](const ::testing::TestParamInfo<GuardCase>& instance) { return std::string(instance.param.name); });

TEST_F(CheckpointTest, NoSaveManagerIsReportedOnce) {
    AddCheckpoint(1);
    SceneObject& body = AddBody("Player");
    Place(body, Inside);
    EXPECT_EQ(engine::Log::CapturedCount("no save manager"), 1);
}

TEST_F(CheckpointTest, FiresOnceWhileItWaitsToBeRemoved) {
    MakeManager();
    AutoSaveTrigger& checkpoint = AddCheckpoint(1);
    const engine::Ref<SceneObject> volume = &checkpoint.Object();
    SceneObject& body = AddBody("Player");
    test::BusRecord<std::int32_t> saves(game::EventManager::AutoSave);

    Place(body, Inside);
    Place(body, Outside);
    Place(body, Inside);
    // The volume must still exist after the second entry; otherwise the single event would prove
    // nothing about re-entry.
    ASSERT_TRUE(volume);
    EXPECT_EQ(saves.Values, std::vector<std::int32_t>{1});
    Seconds(0.6f);
    EXPECT_FALSE(volume);
    EXPECT_EQ(saves.Values, std::vector<std::int32_t>{1});
}

TEST_F(CheckpointTest, DeactivateOpensTheWayAndRemovesTheVolumeHalfASecondLater) {
    auto addDoor = [](const char* name) -> game::SingleDoor& {
        auto& door = SceneManager::CreateObject(name).AddComponent<game::SingleDoor>();
        door.IsLocked = true;
        return door;
    };
    game::SingleDoor& listedA = addDoor("door a");
    game::SingleDoor& listedB = addDoor("door b");
    game::SingleDoor& other = addDoor("other door");
    SceneObject& crate = SceneManager::CreateObject("crate");
    SceneObject& board = SceneManager::CreateObject("board");
    SceneObject& kept = SceneManager::CreateObject("kept");
    const engine::Ref<SceneObject> crateRef = &crate, boardRef = &board, keptRef = &kept;

    AutoSaveTrigger& checkpoint = AddCheckpoint(2);
    // The null sits between two valid entries, so the list must be worked through past it, and the
    // log has to name its position, 1.
    checkpoint.DoorsToUnlock = {&listedA, nullptr, &listedB};
    checkpoint.ObjectsToDestroy = {&crate, nullptr, &board};
    const engine::Ref<SceneObject> volume = &checkpoint.Object();
    Frames(1);

    ASSERT_TRUE(engine::TypeRegistry::Invoke(checkpoint.Object(), "AutoSaveTrigger", "Deactivate", {}));
    EXPECT_FALSE(listedA.IsLocked);
    EXPECT_FALSE(listedB.IsLocked);
    EXPECT_TRUE(other.IsLocked);
    EXPECT_EQ(engine::Log::CapturedCount("DoorsToUnlock[1]"), 1);
    EXPECT_EQ(engine::Log::CapturedCount("ObjectsToDestroy[1]"), 1);
    Frames(1);
    EXPECT_FALSE(crateRef);
    EXPECT_FALSE(boardRef);
    EXPECT_TRUE(keptRef);
    Seconds(0.4f);
    EXPECT_TRUE(volume);
    Seconds(0.2f);
    EXPECT_FALSE(volume);
}

}  // namespace
