/*
 * Drives single doors through opening, closing, slamming and refusing, and checks state, pivot
 * rotation, sounds and events after an exact number of frames. MakeDoor builds a configured door
 * from a DoorSetup; a case then calls the door's operations and steps time with Frames. An
 * operation takes effect in its own call, so state and sound can be checked at once, while the end
 * of a swing needs the full count of frames. TakeSounds empties the list it returns, so every
 * check of sounds covers only what started since the previous one.
 */
#include <string>
#include <vector>

#include "engine/audio/AudioSource.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/SceneManager.h"
#include "engine/math/Quaternion.h"
#include "game/doors/SingleDoor.h"
#include "tests/game/doors/DoorTest.h"

namespace test {
namespace {

using engine::Quaternion;
using game::SingleDoor;
using STATE = SingleDoor::STATE;

// Frames of 1/8 s: a 1 s swing is eight frames, a slam two, and fractions add up exactly.
constexpr float STEP = 0.125f;

// The default is an unlocked, closed door swinging left. The setters change this object and return
// it, so a temporary can be chained inside the call to MakeDoor, which copies the values before
// the temporary ends.
struct DoorSetup {
    SingleDoor::DIRECTION direction = SingleDoor::DIRECTION::LEFT;
    SingleDoor::INITIAL_STATE initialState = SingleDoor::INITIAL_STATE::Closed;
    bool locked = false;
    std::vector<std::string> lockedMessages;

    DoorSetup& Swinging(SingleDoor::DIRECTION value) {
        direction = value;
        return *this;
    }
    DoorSetup& Initially(SingleDoor::INITIAL_STATE value) {
        initialState = value;
        return *this;
    }
    DoorSetup& Locked(std::vector<std::string> messages = {}) {
        locked = true;
        lockedMessages = std::move(messages);
        return *this;
    }
};

class SingleDoorTest : public DoorTest {
protected:
    // A door object with a pivot below it and no audio source of its own: the door adds one.
    static SingleDoor& MakeDoor(const std::string& name, const DoorSetup& setup = {}) {
        engine::SceneObject& root = engine::SceneManager::CreateObject(name);
        // Inactive while the fields are set, because the door takes up its initial state and pivot
        // rotation on becoming active. Both are right when MakeDoor returns, without a frame in
        // between.
        root.SetActive(false);
        engine::SceneObject& pivot = engine::SceneManager::CreateObject(name + " pivot", &root.GetTransform());
        auto& door = root.AddComponent<SingleDoor>();
        door.DoorPivot = &pivot.GetTransform();
        door.Direction = setup.direction;
        door.InitialState = setup.initialState;
        door.IsLocked = setup.locked;
        door.LockedMessagesIDs = setup.lockedMessages;
        root.SetActive(true);
        return door;
    }
    static Quaternion PivotRotation(const SingleDoor& door) { return door.DoorPivot->LocalRotation(); }
    static engine::AudioSource& SourceOf(const SingleDoor& door) { return *door.GetComponent<engine::AudioSource>(); }
    // Opens the door and runs the whole swing.
    static void OpenFully(SingleDoor& door) {
        door.Open();
        Frames(8, STEP);
        ASSERT_EQ(door.State, STATE::Opened);
    }
    void SetUp() override {
        DoorTest::SetUp();
        Frames(1, STEP);  // the frame time that the first pass of a swing adds is STEP
    }
};

TEST_F(SingleDoorTest, DirectionDecidesWhichWayTheDoorStandsOpen) {
    struct Case {
        SingleDoor::DIRECTION direction;
        float yaw;
        engine::Vector3 forward;
    };
    // Each round makes new doors under the same names; they are held by reference, so the
    // duplicates do not matter.
    for (const Case& c : {Case{SingleDoor::DIRECTION::LEFT, -90.0f, {-1, 0, 0}},
                          Case{SingleDoor::DIRECTION::RIGHT, 90.0f, {1, 0, 0}}}) {
        SCOPED_TRACE(c.yaw);
        SingleDoor& door =
            MakeDoor("door", DoorSetup().Swinging(c.direction).Initially(SingleDoor::INITIAL_STATE::Opened));
        EXPECT_EQ(door.State, STATE::Opened);
        EXPECT_LT(Quaternion::Angle(PivotRotation(door), Quaternion::Euler(0, c.yaw, 0)), 1e-3f);
        // Checked as a vector too, which shows the side directly: a yaw of -90 degrees takes
        // forward (0, 0, 1) to (-1, 0, 0).
        const engine::Vector3 forward = PivotRotation(door) * engine::Vector3::Forward();
        EXPECT_NEAR(forward.x, c.forward.x, 1e-5f);
        EXPECT_NEAR(forward.z, c.forward.z, 1e-5f);

        SingleDoor& closed = MakeDoor("closed", DoorSetup().Swinging(c.direction));
        EXPECT_EQ(closed.State, STATE::Closed);
        EXPECT_LT(Quaternion::Angle(PivotRotation(closed), Quaternion::Identity()), 1e-3f);
    }
}

TEST_F(SingleDoorTest, SwingTakesOneSecondWithItsSoundAndRestsOneStepShortOfTheEnd) {
    SingleDoor& door = MakeDoor("ward door");
    CallProbe& opened = AddProbe("opened");
    CallProbe& closed = AddProbe("closed");
    door.Opened.Add(HitOn(opened));
    door.Closed.Add(HitOn(closed));
    // The door's own source: quiet and close by.
    EXPECT_FLOAT_EQ(SourceOf(door).Volume(), 0.1f);
    EXPECT_FLOAT_EQ(SourceOf(door).MinDistance(), 1.5f);

    door.Open();
    EXPECT_EQ(door.State, STATE::Moving);
    // Taking the sounds here also clears them, so the list taken after Close holds the closing
    // sound alone.
    auto sounds = TakeSounds();
    ASSERT_EQ(sounds.size(), 1u);
    EXPECT_EQ(sounds[0].clipName, "sound_door_opening");
    EXPECT_FLOAT_EQ(sounds[0].volume, 0.1f);
    // The pitch varies from one sound to the next, so only its range can be checked.
    EXPECT_GE(sounds[0].pitch, 0.9f);
    EXPECT_LE(sounds[0].pitch, 1.1f);

    // The call to Open makes the pass at 0/8 itself. Frame 1 turns the pivot to 1/8 and frame 7 to
    // 7/8; frame 8 finds the time used up and ends the swing without turning.
    Frames(7, STEP);
    EXPECT_EQ(door.State, STATE::Moving);
    EXPECT_EQ(opened.Hits, 0);
    Frames(1, STEP);
    EXPECT_EQ(door.State, STATE::Opened);
    EXPECT_EQ(opened.Hits, 1);
    EXPECT_EQ(closed.Hits, 0);
    // The last pass was at 7/8 of the way: the door rests there, not at the open rotation.
    const Quaternion openEnd = Quaternion::Euler(0, -90, 0);
    const Quaternion rest = PivotRotation(door);
    EXPECT_LT(Quaternion::Angle(rest, Quaternion::Nlerp(Quaternion::Identity(), openEnd, 0.875f)), 1e-3f);
    // The blend at 0.875 is about 79.5 degrees, which leaves some 10.5 to the open rotation. This
    // keeps the check above from passing for a door that went all the way.
    EXPECT_GT(Quaternion::Angle(rest, openEnd), 5.0f);
    Frames(5, STEP);
    // Compared exactly: once the swing is over, nothing may touch the pivot any more.
    EXPECT_EQ(PivotRotation(door), rest);

    // Closing starts from the resting rotation.
    door.Close();
    EXPECT_EQ(door.State, STATE::Moving);
    sounds = TakeSounds();
    ASSERT_EQ(sounds.size(), 1u);
    EXPECT_EQ(sounds[0].clipName, "sound_door_closing");
    Frames(1, STEP);
    // The first frame is 1/8 of the way from the resting rotation. Starting from the full 90
    // degrees would give a jump and a different value here.
    EXPECT_LT(Quaternion::Angle(PivotRotation(door), Quaternion::Nlerp(rest, Quaternion::Identity(), 0.125f)), 1e-3f);
    Frames(7, STEP);
    EXPECT_EQ(door.State, STATE::Closed);
    EXPECT_EQ(closed.Hits, 1);
    EXPECT_EQ(opened.Hits, 1);
}

TEST_F(SingleDoorTest, OperationsOutOfTheirStateDoNothing) {
    SingleDoor& door = MakeDoor("door");
    // On a closed door FastClose must not even lock, although locking is part of a slam.
    door.Close();
    door.FastClose();
    EXPECT_EQ(door.State, STATE::Closed);
    EXPECT_FALSE(door.IsLocked);

    door.Open();
    // Throws away the opening sound, so that any sound found below comes from the calls made
    // during the swing.
    TakeSounds();
    door.Open();
    door.Close();
    door.FastClose();
    door.InteractWith();
    EXPECT_EQ(door.State, STATE::Moving);
    EXPECT_FALSE(door.IsLocked);
    EXPECT_EQ(screamers, 0);
    EXPECT_TRUE(TakeSounds().empty());
    // Still eight frames from the first Open: the ignored calls neither restarted the swing nor
    // made it longer.
    Frames(8, STEP);
    EXPECT_EQ(door.State, STATE::Opened);

    door.Open();
    EXPECT_EQ(door.State, STATE::Opened);
    EXPECT_TRUE(TakeSounds().empty());
}

TEST_F(SingleDoorTest, LockedDoorRefusesEveryTryWithBothEvents) {
    SingleDoor& door = MakeDoor("office", DoorSetup().Locked({"locked_office", "need_key"}));
    struct Listener {
        int failed = 0;
        void OnFailed() { ++failed; }
    } listener;
    door.FailedToOpen.Subscribe(&listener, &Listener::OnFailed);

    // Both ways in, the direct call and the player's interaction, must refuse in the same manner,
    // with one local event and one bus event each.
    door.Open();
    door.InteractWith();
    EXPECT_EQ(listener.failed, 2);
    EXPECT_EQ(refusals,
              (std::vector<std::vector<std::string>>{{"locked_office", "need_key"}, {"locked_office", "need_key"}}));
    EXPECT_EQ(door.State, STATE::Closed);
    EXPECT_TRUE(TakeSounds().empty());
    // Longer than a whole swing, so a movement that started in spite of the refusal would be seen.
    Frames(10, STEP);
    EXPECT_LT(Quaternion::Angle(PivotRotation(door), Quaternion::Identity()), 1e-3f);

    // A door without messages still refuses on the bus, with an empty list.
    SingleDoor& plain = MakeDoor("plain", DoorSetup().Locked());
    plain.Open();
    ASSERT_EQ(refusals.size(), 3u);
    EXPECT_TRUE(refusals.back().empty());
}

TEST_F(SingleDoorTest, LockedOpenDoorClosesButOnlyForThePlayerWhileNoMonsterIsOut) {
    for (const bool monster : {false, true}) {
        SCOPED_TRACE(monster);
        SingleDoor& door = MakeDoor("door", DoorSetup().Initially(SingleDoor::INITIAL_STATE::Opened).Locked());
        // The lock is looked at before the state: a locked door refuses Open even when it already
        // stands open, whereas an unlocked one stays silent.
        door.Open();
        EXPECT_EQ(door.State, STATE::Opened);
        EXPECT_EQ(refusals.size(), 1u);
        // Emptied for the next round, which expects exactly one refusal again.
        refusals.clear();

        test::SetMonsterOut(monster);
        door.InteractWith();
        EXPECT_EQ(door.State, monster ? STATE::Opened : STATE::Moving);
        // Level code closes it whatever the monster does.
        door.Close();
        // Without a monster the door is already closing and this second call changes nothing; with
        // one, it is this call that starts the swing. Either way eight frames finish it.
        EXPECT_EQ(door.State, STATE::Moving);
        Frames(8, STEP);
        EXPECT_EQ(door.State, STATE::Closed);

        // The monster does not keep the player from opening a closed door.
        door.IsLocked = false;
        door.InteractWith();
        EXPECT_EQ(door.State, STATE::Moving);
        // Switched back so that the next round begins with no monster out, as the first one did.
        test::SetMonsterOut(false);
    }
}

TEST_F(SingleDoorTest, FastCloseSlamsLocksAndKeepsTheDoorLoud) {
    SingleDoor& door = MakeDoor("slammer", DoorSetup().Initially(SingleDoor::INITIAL_STATE::Opened));
    CallProbe& closed = AddProbe("closed");
    door.Closed.Add(HitOn(closed));

    door.FastClose();
    EXPECT_EQ(door.State, STATE::Moving);
    // The lock is set when the slam starts, not when the door reaches its frame.
    EXPECT_TRUE(door.IsLocked);
    EXPECT_EQ(screamers, 1);
    auto sounds = TakeSounds();
    ASSERT_EQ(sounds.size(), 1u);
    EXPECT_EQ(sounds[0].clipName, "sound_door_fastClose");
    EXPECT_FLOAT_EQ(sounds[0].volume, 0.75f);
    EXPECT_FLOAT_EQ(SourceOf(door).MinDistance(), 3.0f);
    EXPECT_GE(SourceOf(door).Pitch(), 0.9f);
    EXPECT_LE(SourceOf(door).Pitch(), 1.1f);

    // A quarter-second swing: two frames of 1/8 s.
    Frames(1, STEP);
    EXPECT_EQ(door.State, STATE::Moving);
    Frames(1, STEP);
    EXPECT_EQ(door.State, STATE::Closed);
    EXPECT_EQ(closed.Hits, 1);

    // Locked until something unlocks it.
    Frames(20, STEP);
    door.Open();
    EXPECT_EQ(door.State, STATE::Closed);
    EXPECT_EQ(refusals.size(), 1u);

    // Its later sounds keep the slam's loudness and reach.
    door.IsLocked = false;
    door.Open();
    Frames(8, STEP);
    door.Close();
    // Two sounds, one per swing. The refused Open before them played nothing, or there would be a
    // third.
    sounds = TakeSounds();
    ASSERT_EQ(sounds.size(), 2u);
    EXPECT_EQ(sounds[0].clipName, "sound_door_opening");
    EXPECT_EQ(sounds[1].clipName, "sound_door_closing");
    for (const auto& sound : sounds) EXPECT_FLOAT_EQ(sound.volume, 0.75f);
    EXPECT_FLOAT_EQ(SourceOf(door).MinDistance(), 3.0f);
    // Ordinary opening and closing after a slam does not ask for the screamer again.
    EXPECT_EQ(screamers, 1);
}

TEST_F(SingleDoorTest, RandomInitialStateIsAFairCoinPerDoor) {
    // A fixed seed makes the draws repeatable, so the case cannot fail by chance from one run to
    // the next.
    engine::Random::Seed(7);
    constexpr int DOORS = 400;
    std::vector<bool> closed;
    for (int i = 0; i < DOORS; ++i) {
        SingleDoor& door =
            MakeDoor("door " + std::to_string(i), DoorSetup().Initially(SingleDoor::INITIAL_STATE::Random));
        ASSERT_NE(door.State, STATE::Moving);
        closed.push_back(door.State == STATE::Closed);
        // The pivot agrees with the state drawn.
        const Quaternion expected = closed.back() ? Quaternion::Identity() : Quaternion::Euler(0, -90, 0);
        ASSERT_LT(Quaternion::Angle(PivotRotation(door), expected), 1e-3f);
    }
    int closedCount = 0, sameAsPrevious = 0;
    for (int i = 0; i < DOORS; ++i) {
        closedCount += closed[static_cast<std::size_t>(i)] ? 1 : 0;
        // Catches draws that are balanced but not independent: doors alternating between open and
        // closed would give 200 closed ones and yet no equal neighbours.
        if (i > 0 && closed[static_cast<std::size_t>(i)] == closed[static_cast<std::size_t>(i - 1)]) ++sameAsPrevious;
    }
    // Four standard deviations either side of one half.
    EXPECT_NEAR(closedCount, DOORS / 2, 40);
    // For 400 fair draws the standard deviation is the root of 400 / 4, which is 10, so four of
    // them make 40. The 399 neighbouring pairs come out almost the same, around 199.
    EXPECT_NEAR(sameAsPrevious, (DOORS - 1) / 2, 40);
}

TEST_F(SingleDoorTest, DoorSwitchedOffMidSwingFinishesTheSwingWhenBack) {
    SingleDoor& door = MakeDoor("door");
    door.Open();
    Frames(3, STEP);
    door.Object().SetActive(false);
    // 2.5 s, far longer than the swing, which must stand still while the object is off.
    Frames(20, STEP);
    EXPECT_EQ(door.State, STATE::Moving);
    door.Object().SetActive(true);
    // Enough whether the swing goes on from where it stopped, which takes five more frames, or
    // runs from the start, which takes eight.
    Frames(9, STEP);
    EXPECT_EQ(door.State, STATE::Opened);
    // An undisturbed swing rests at about 79.5 degrees; the lower bound asks only that the door
    // has clearly opened.
    EXPECT_GT(Quaternion::Angle(PivotRotation(door), Quaternion::Identity()), 60.0f);
    door.InteractWith();
    EXPECT_EQ(door.State, STATE::Moving);
}

TEST_F(SingleDoorTest, BadLevelDataIsReportedAndTheDoorStillWorks) {
    engine::SceneObject& root = engine::SceneManager::CreateObject("broken door");
    root.SetActive(false);
    auto& door = root.AddComponent<SingleDoor>();
    door.Direction = static_cast<SingleDoor::DIRECTION>(3);
    door.InitialState = static_cast<SingleDoor::INITIAL_STATE>(9);
    root.SetActive(true);
    // The data is checked as the object becomes active, so all three messages are there before any
    // frame has run, one for each fault.
    EXPECT_EQ(engine::Log::CapturedCount("SingleDoor 'broken door': Direction 3"), 1);
    EXPECT_EQ(engine::Log::CapturedCount("SingleDoor 'broken door': InitialState 9"), 1);
    EXPECT_EQ(engine::Log::CapturedCount("SingleDoor 'broken door': DoorPivot is not set"), 1);
    EXPECT_EQ(door.State, STATE::Closed);
    // The bad direction is replaced in the field itself, and the bad initial state counts as
    // closed.
    EXPECT_EQ(door.Direction, SingleDoor::DIRECTION::LEFT);

    // Without a pivot nothing turns, but the door still goes through its states.
    door.Open();
    Frames(8, STEP);
    EXPECT_EQ(door.State, STATE::Opened);
    // A pivot removed mid-swing is no crash either.
    engine::SceneObject& pivot = engine::SceneManager::CreateObject("pivot", &root.GetTransform());
    // The pivot is handed over while the door stands open, so the closing swing begins with one
    // and loses it on the way.
    door.DoorPivot = &pivot.GetTransform();
    door.Close();
    engine::SceneManager::Destroy(&pivot);
    Frames(8, STEP);
    // The state must reach Closed on time even though there is nothing left to turn.
    EXPECT_EQ(door.State, STATE::Closed);
}

}  // namespace
}  // namespace test
