/*
 * Walks capsule bodies into a trigger volume and checks what the unlock does to two doors, a piece
 * of rubble and a callback list. SetUp builds the volume at z = 10 and hangs everything on its
 * trigger; each case then puts bodies at z = -10, moves them in and runs frames. References to the
 * volume and the rubble are taken before the unlock, because both objects are expected to be gone
 * later and only a Ref can be asked about that.
 */
#include <string>
#include <vector>

#include "engine/core/SceneManager.h"
#include "engine/data/Layers.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Rigidbody.h"
#include "game/doors/DoorUnlockTrigger.h"
#include "game/doors/SingleDoor.h"
#include "tests/game/doors/DoorTest.h"

namespace test {
namespace {

using game::DoorUnlockTrigger;
using game::SingleDoor;

// At this step the half second that the volume outlives its unlock is 25 frames.
constexpr float FRAME = 0.02f;

class DoorUnlockTriggerTest : public DoorTest {
protected:
    void SetUp() override {
        DoorTest::SetUp();
        engine::SceneObject& volume = engine::SceneManager::CreateObject("unlock volume");
        volume.SetLayer(engine::Layers::NameToLayer("Ignore Raycast"));
        volume.GetTransform().SetPosition({0, 1, 10});
        // Kept inactive until the lists are filled, so the trigger first becomes active with its
        // doors, rubble and calls already in place.
        volume.SetActive(false);
        auto& box = volume.AddComponent<engine::BoxCollider>();
        box.SetSize({3, 2, 1});
        box.SetIsTrigger(true);
        trigger = &volume.AddComponent<DoorUnlockTrigger>();
        for (const char* name : {"morgue door", "stair door"}) {
            auto& door = engine::SceneManager::CreateObject(name).AddComponent<SingleDoor>();
            door.IsLocked = true;
            trigger->doorsToUnlock.push_back(&door);
            doors.push_back(&door);
        }
        blocker = &engine::SceneManager::CreateObject("rubble");
        trigger->objectsToDestroy.push_back(blocker.Get());
        probe = &AddProbe("level reaction");
        trigger->OnUnlock.Add(HitOn(*probe));
        volume.SetActive(true);
        engine::Log::ClearCaptured();  // the doors have no pivots here; that is not the point
    }

    // A body with a capsule on `layer`, standing far from the volume.
    static engine::SceneObject& AddBody(const std::string& name, int layer) {
        engine::SceneObject& body = engine::SceneManager::CreateObject(name);
        body.SetLayer(layer);
        body.GetTransform().SetPosition({0, 0, -10});
        auto& capsule = body.AddComponent<engine::CapsuleCollider>();
        capsule.SetRadius(0.4f);
        capsule.SetHeight(1.8f);
        capsule.SetCenter({0, 0.9f, 0});
        body.AddComponent<engine::Rigidbody>().SetUseGravity(false);
        return body;
    }
    // Sets the position outright instead of moving through space. The capsule's centre lands at y
    // = 1.1 and z = 10, inside the box, which spans y 0 to 2 and z 9.5 to 10.5.
    static void WalkInto(engine::SceneObject& body) { body.GetTransform().SetPosition({0, 0.2f, 10}); }

    // True while at least one door is locked, so false means that both are unlocked.
    bool DoorsLocked() const {
        bool locked = false;
        for (const auto& door : doors) locked = locked || door->IsLocked;
        return locked;
    }

    // Only until the volume goes.
    DoorUnlockTrigger* trigger = nullptr;
    std::vector<engine::Ref<SingleDoor>> doors;
    engine::Ref<engine::SceneObject> blocker;
    CallProbe* probe = nullptr;
};

TEST_F(DoorUnlockTriggerTest, PlayerWalkingInUnlocksRunsTheCallsClearsTheWayAndTheVolumeGoes) {
    const engine::Ref<engine::SceneObject> volume = &trigger->Object();
    engine::SceneObject& player = AddBody("player", engine::Layers::NameToLayer("Player"));
    Frames(5, FRAME);
    ASSERT_TRUE(DoorsLocked());

    WalkInto(player);
    Frames(1, FRAME);
    EXPECT_FALSE(DoorsLocked());
    EXPECT_EQ(probe->Hits, 1);
    EXPECT_FALSE(blocker);
    // The volume itself stays half a second longer, and hears nobody meanwhile.
    player.GetTransform().SetPosition({0, 0, -10});
    // Two frames outside make the return a fresh entry, which must not add a second hit.
    Frames(2, FRAME);
    WalkInto(player);
    Frames(17, FRAME);
    // Now 19 frames (0.38 s) after the unlocking frame; the six below bring it to 25 (0.5 s).
    EXPECT_TRUE(volume);
    EXPECT_EQ(probe->Hits, 1);
    Frames(6, FRAME);
    EXPECT_FALSE(volume);
}

TEST_F(DoorUnlockTriggerTest, BodiesNotOnThePlayerLayerChangeNothing) {
    const engine::Ref<engine::SceneObject> volume = &trigger->Object();
    for (const char* layer : {"Default", "Doors"}) {
        engine::SceneObject& body = AddBody(std::string("body on ") + layer, engine::Layers::NameToLayer(layer));
        WalkInto(body);
    }
    // 1.2 s, well past the half second after which a used volume would be gone.
    Frames(60, FRAME);
    EXPECT_TRUE(DoorsLocked());
    EXPECT_EQ(probe->Hits, 0);
    EXPECT_TRUE(blocker);
    EXPECT_TRUE(volume);
}

}  // namespace
}  // namespace test
