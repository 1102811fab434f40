/*
 * Tests how a DoubleDoor works two SingleDoor leaves as one. The fixture builds a root with two
 * leaves that swing opposite ways, each with a refusal message of its own, and gives both to the
 * pair. The tests use the pair through InteractWith and Open, run a swing with Frames, and read
 * the result from the leaves' states, the sounds taken and the refusals that the base fixture
 * collects. The left leaf's state decides whether a use of the pair opens, closes or does nothing.
 */
#include <string>
#include <vector>

#include "engine/core/SceneManager.h"
#include "game/doors/DoubleDoor.h"
#include "game/doors/SingleDoor.h"
#include "tests/game/doors/DoorTest.h"

namespace test {
namespace {

using game::DoubleDoor;
using game::SingleDoor;
using STATE = SingleDoor::STATE;

// Eight frames of 1/8 s make up the one-second swing of a leaf, and 0.125 adds up without
// rounding.
constexpr float STEP = 0.125f;

class DoubleDoorTest : public DoorTest {
protected:
    void SetUp() override {
        DoorTest::SetUp();
        Frames(1, STEP);
        engine::SceneObject& root = engine::SceneManager::CreateObject("double door");
        root.SetActive(false);
        left = &AddLeaf(root, "left", SingleDoor::DIRECTION::RIGHT, {"left_leaf_stuck"});
        right = &AddLeaf(root, "right", SingleDoor::DIRECTION::LEFT, {"right_leaf_stuck"});
        pair = &root.AddComponent<DoubleDoor>();
        // Despite their names, these two fields take the leaves' SingleDoor components, not the
        // pivot transforms those turn.
        pair->LeftDoorPivot = left;
        pair->RightDoorPivot = right;
        pair->LockedMessagesIDs = {"double_door_locked"};
        root.SetActive(true);
        // Empties the sound record, so that a test counts just the sounds it causes itself.
        TakeSounds();
    }

    // A leaf's door object beside its pivot, as the templates have them.
    static SingleDoor& AddLeaf(engine::SceneObject& root, const std::string& name, SingleDoor::DIRECTION direction,
                               std::vector<std::string> messages) {
        // The root is still inactive here, so each leaf gets its pivot, direction and messages
        // before it first becomes active.
        engine::SceneObject& pivot = engine::SceneManager::CreateObject(name + " pivot", &root.GetTransform());
        engine::SceneObject& leaf = engine::SceneManager::CreateObject(name + " leaf", &root.GetTransform());
        auto& door = leaf.AddComponent<SingleDoor>();
        door.DoorPivot = &pivot.GetTransform();
        door.Direction = direction;
        door.LockedMessagesIDs = std::move(messages);
        return door;
    }

    // Plain pointers: after a test destroys a leaf's object, its pointer must not be followed
    // again.
    SingleDoor* left = nullptr;
    SingleDoor* right = nullptr;
    DoubleDoor* pair = nullptr;
};

TEST_F(DoubleDoorTest, PairOpensAndClosesBothLeaves) {
    pair->InteractWith();
    EXPECT_EQ(left->State, STATE::Moving);
    EXPECT_EQ(right->State, STATE::Moving);
    EXPECT_EQ(TakeSounds().size(), 2u);
    Frames(8, STEP);
    EXPECT_EQ(left->State, STATE::Opened);
    EXPECT_EQ(right->State, STATE::Opened);

    // While the monster is out, the player's use does not close the open pair. The same call works
    // once the monster is gone.
    test::SetMonsterOut(true);
    pair->InteractWith();
    EXPECT_EQ(left->State, STATE::Opened);
    test::SetMonsterOut(false);
    pair->InteractWith();
    EXPECT_EQ(left->State, STATE::Moving);
    EXPECT_EQ(right->State, STATE::Moving);
    Frames(8, STEP);
    EXPECT_EQ(left->State, STATE::Closed);
    EXPECT_EQ(right->State, STATE::Closed);
}

TEST_F(DoubleDoorTest, LockedPairRefusesWithItsOwnMessagesOnly) {
    int leafRefusals = 0;
    struct Listener {
        int* count;
        void OnFailed() { ++*count; }
    } listener{&leafRefusals};
    left->FailedToOpen.Subscribe(&listener, &Listener::OnFailed);
    right->FailedToOpen.Subscribe(&listener, &Listener::OnFailed);
    // The left leaf is locked as well, so a pair that asked its leaves in spite of its own lock
    // would add "left_leaf_stuck" to the refusals and raise the leaf count.
    left->IsLocked = true;
    pair->IsLocked = true;

    pair->Open();
    pair->InteractWith();
    // Two tries, one by Open and one by InteractWith, give two refusals with the pair's message.
    EXPECT_EQ(refusals, (std::vector<std::vector<std::string>>{{"double_door_locked"}, {"double_door_locked"}}));
    EXPECT_EQ(leafRefusals, 0);
    EXPECT_EQ(left->State, STATE::Closed);
    EXPECT_EQ(right->State, STATE::Closed);
}

TEST_F(DoubleDoorTest, LockedLeafRefusesOnItsOwnWhileTheOtherOpens) {
    int leftRefusals = 0;
    struct Listener {
        int* count;
        void OnFailed() { ++*count; }
    } listener{&leftRefusals};
    left->FailedToOpen.Subscribe(&listener, &Listener::OnFailed);
    // Here the pair itself stays unlocked, so the use reaches both leaves and each answers for
    // itself.
    left->IsLocked = true;

    pair->InteractWith();
    EXPECT_EQ(leftRefusals, 1);
    EXPECT_EQ(refusals, (std::vector<std::vector<std::string>>{{"left_leaf_stuck"}}));
    EXPECT_EQ(left->State, STATE::Closed);
    EXPECT_EQ(right->State, STATE::Moving);
    Frames(8, STEP);
    EXPECT_EQ(right->State, STATE::Opened);

    // The left leaf is still closed, so the next use tries to open again rather than close.
    pair->InteractWith();
    // The second try is refused by the left leaf again, and the right one, already open, stays as
    // it is.
    EXPECT_EQ(leftRefusals, 2);
    EXPECT_EQ(right->State, STATE::Opened);
}

TEST_F(DoubleDoorTest, MovingLeftLeafMakesThePairIgnoreThePlayer) {
    left->Open();
    // Drops the left leaf's own opening sound, so that the empty list below speaks for the pair's
    // use alone.
    TakeSounds();
    pair->InteractWith();
    EXPECT_EQ(right->State, STATE::Closed);
    EXPECT_TRUE(TakeSounds().empty());
    EXPECT_TRUE(refusals.empty());

    // The left leaf alone decides: open on the left, closed on the right means "close".
    Frames(8, STEP);
    pair->InteractWith();
    EXPECT_EQ(left->State, STATE::Moving);
    // The right leaf is already closed, so being told to close leaves it unchanged.
    EXPECT_EQ(right->State, STATE::Closed);
}

TEST_F(DoubleDoorTest, PairWithAMissingLeafSaysSoAndWorksTheOther) {
    engine::SceneManager::Destroy(&left->Object());
    Frames(1, STEP);
    pair->InteractWith();
    // Counted before Open is called, so the single message belongs to the InteractWith above.
    EXPECT_EQ(engine::Log::CapturedCount("DoubleDoor 'double door': LeftDoorPivot is not set"), 1);
    pair->Open();
    EXPECT_EQ(right->State, STATE::Moving);
}

}  // namespace
}  // namespace test
