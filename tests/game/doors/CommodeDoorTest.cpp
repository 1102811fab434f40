/*
 * Exercises a cabinet door that slides between two local positions, and the companion component
 * that reports when such a door has opened. One helper builds the door, runs its first frame and
 * discards the sounds of setting up; a test then alternates uses with runs of frames until the
 * door rests. Time is simulated in steps of 0.02 s, and the expected positions and frame counts
 * hold for that step length. A slide has to finish before the next use counts, because a use
 * during a slide is ignored.
 */
#include <string>

#include "engine/audio/AudioSource.h"
#include "engine/core/SceneManager.h"
#include "engine/math/Vector3.h"
#include "game/doors/CommodeDoor.h"
#include "game/doors/FinalCommodeDoor.h"
#include "tests/game/doors/DoorTest.h"

namespace test {
namespace {

using engine::Vector3;
using game::CommodeDoor;
using STATE = CommodeDoor::STATE;

constexpr float FRAME = 0.02f;

class CommodeDoorTest : public DoorTest {
protected:
    // A cabinet door at (0, 0.5, 0.3) in its cabinet that slides 0.6 to the side to open.
    static CommodeDoor& MakeCabinetDoor(bool worksOnce, bool final = false) {
        engine::SceneObject& cabinet = engine::SceneManager::CreateObject("cabinet");
        engine::SceneObject& door = engine::SceneManager::CreateObject("cabinet door", &cabinet.GetTransform());
        // The object stays inactive until its position, its fields and the optional second
        // component are set, so the door is switched on with all of them in place.
        door.SetActive(false);
        door.GetTransform().SetLocalPosition(CLOSED_AT);
        auto& commode = door.AddComponent<CommodeDoor>();
        commode.WorksOnce = worksOnce;
        commode.openedLocalPositionOfDoor = OPEN_AT;
        if (final) door.AddComponent<game::FinalCommodeDoor>();
        door.SetActive(true);
        Frames(1, FRAME);  // its audio source comes before the first frame
        TakeSounds();
        return commode;
    }
    static Vector3 PositionOf(const CommodeDoor& door) { return door.GetTransform().LocalPosition(); }
    // Runs frames until the door rests; how many it took.
    static int FramesUntilAtRest(const CommodeDoor& door) {
        // The cap of 1000 frames, 20 s of simulated time, turns a door that never rests into
        // failed expectations instead of an endless loop. A door already at rest gives 0.
        int frames = 0;
        while (door.CurrentState() == STATE::MOVING && frames < 1000) {
            Frames(1, FRAME);
            ++frames;
        }
        return frames;
    }

    static constexpr Vector3 CLOSED_AT{0, 0.5f, 0.3f};
    static constexpr Vector3 OPEN_AT{0.6f, 0.5f, 0.3f};
};

TEST_F(CommodeDoorTest, SlidesOpenAndShutEasingIntoPlaceWithItsSounds) {
    CommodeDoor& door = MakeCabinetDoor(false);
    const auto* source = door.GetComponent<engine::AudioSource>();
    ASSERT_NE(source, nullptr);
    EXPECT_FLOAT_EQ(source->SpatialBlend(), 1.0f);
    EXPECT_FLOAT_EQ(source->MinDistance(), 2.0f);
    EXPECT_FLOAT_EQ(source->Volume(), 0.5f);
    int opened = 0;
    struct Listener {
        int* count;
        void OnOpened() { ++*count; }
    } listener{&opened};
    door.Opened.Subscribe(&listener, &Listener::OnOpened);

    door.InteractWith();
    EXPECT_EQ(door.CurrentState(), STATE::MOVING);
    auto sounds = TakeSounds();
    ASSERT_EQ(sounds.size(), 1u);
    EXPECT_EQ(sounds[0].clipName, "commode-door-open");
    // The first step is taken in the frame of the use: a tenth of the way at 0.02 s frames.
    EXPECT_NEAR(PositionOf(door).x, 0.06f, 1e-4f);
    Frames(1, FRAME);
    // The second step covers a tenth of what the first one left: 0.6 - 0.06 = 0.54, so x becomes
    // 0.06 + 0.054 = 0.114.
    EXPECT_NEAR(PositionOf(door).x, 0.06f + 0.54f * 0.1f, 1e-4f);

    const int openingFrames = FramesUntilAtRest(door);
    EXPECT_EQ(door.CurrentState(), STATE::OPENED);
    EXPECT_EQ(opened, 1);
    // 0.9^n of the way left: within 0.05 of 0.6 after about 21 steps, and never snapped.
    EXPECT_GT(openingFrames, 15);
    EXPECT_LT(openingFrames, 30);
    // Each step keeps 0.9 of the distance, so the step that first gets below 0.05 cannot end below
    // 0.045; here 0.6 * 0.9^24 is about 0.048. A door snapped onto its target would leave 0 and
    // fail the lower bound.
    const float left = Vector3::Distance(PositionOf(door), OPEN_AT);
    EXPECT_LT(left, 0.05f);
    EXPECT_GT(left, 0.04f);

    door.InteractWith();
    sounds = TakeSounds();
    ASSERT_EQ(sounds.size(), 1u);
    EXPECT_EQ(sounds[0].clipName, "commode-door-close");
    FramesUntilAtRest(door);
    EXPECT_EQ(door.CurrentState(), STATE::CLOSED);
    EXPECT_LT(Vector3::Distance(PositionOf(door), CLOSED_AT), 0.05f);
    EXPECT_EQ(opened, 1);
}

TEST_F(CommodeDoorTest, UsesWhileMovingAreIgnored) {
    CommodeDoor& door = MakeCabinetDoor(false);
    door.InteractWith();
    Frames(3, FRAME);
    // A use that starts a slide plays a sound and moves the door within the call, so silence and
    // an unchanged position show that the second use did nothing.
    const Vector3 before = PositionOf(door);
    TakeSounds();
    door.InteractWith();
    EXPECT_TRUE(TakeSounds().empty());
    EXPECT_EQ(PositionOf(door), before);
    FramesUntilAtRest(door);
    EXPECT_EQ(door.CurrentState(), STATE::OPENED);
}

TEST_F(CommodeDoorTest, DoorSwitchedOffMidSlideFinishesTheSlideWhenBack) {
    CommodeDoor& door = MakeCabinetDoor(false);
    door.InteractWith();
    Frames(3, FRAME);
    door.Object().SetActive(false);
    // Fifty frames are about twice what a whole slide takes, so a door still MOVING afterwards
    // shows that its slide stood still while it was switched off.
    Frames(50, FRAME);
    EXPECT_EQ(door.CurrentState(), STATE::MOVING);
    door.Object().SetActive(true);
    FramesUntilAtRest(door);
    EXPECT_EQ(door.CurrentState(), STATE::OPENED);
    EXPECT_LT(Vector3::Distance(PositionOf(door), OPEN_AT), 0.05f);
}

TEST_F(CommodeDoorTest, SingleUseDoorIsDisabledAfterItsFirstUseButStillObeysDirectCalls) {
    for (const bool worksOnce : {false, true}) {
        SCOPED_TRACE(worksOnce);
        CommodeDoor& door = MakeCabinetDoor(worksOnce);
        EXPECT_FALSE(door.Disabled());
        door.InteractWith();
        // The flag is checked before the slide has ended: the use itself disables the door, not
        // its arrival.
        EXPECT_EQ(door.Disabled(), worksOnce);
        FramesUntilAtRest(door);
        door.InteractWith();
        FramesUntilAtRest(door);
        EXPECT_EQ(door.CurrentState(), STATE::CLOSED);
        EXPECT_EQ(door.Disabled(), worksOnce);
        // Destroying the parent cabinet takes the door with it, so the next round does not share
        // the scene with this one's door.
        engine::SceneManager::Destroy(door.GetTransform().Parent() ? &door.GetTransform().Parent()->Object()
                                                                   : &door.Object());
        Frames(1, FRAME);
    }
}

TEST_F(CommodeDoorTest, FinalCabinetRaisesSeenNoteEachTimeItsDoorHasOpened) {
    CommodeDoor& door = MakeCabinetDoor(true, true);
    door.InteractWith();
    Frames(3, FRAME);
    EXPECT_EQ(seenNotes, 0);
    FramesUntilAtRest(door);
    EXPECT_EQ(seenNotes, 1);
    door.InteractWith();
    FramesUntilAtRest(door);
    // This slide was a closing one, which must leave the count alone.
    EXPECT_EQ(seenNotes, 1);
    door.InteractWith();
    FramesUntilAtRest(door);
    EXPECT_EQ(seenNotes, 2);

    // Once the final cabinet is gone, its door opening says nothing.
    engine::SceneManager::Destroy(door.GetComponent<game::FinalCommodeDoor>());
    Frames(1, FRAME);
    // The door stands open here, so the first use closes it and the second is the opening that
    // must stay silent.
    door.InteractWith();
    FramesUntilAtRest(door);
    door.InteractWith();
    FramesUntilAtRest(door);
    EXPECT_EQ(seenNotes, 2);
}

TEST_F(CommodeDoorTest, FinalCabinetWithoutACabinetDoorSaysSo) {
    engine::SceneObject& object = engine::SceneManager::CreateObject("empty cabinet");
    object.AddComponent<game::FinalCommodeDoor>();
    // No frame has run since the component was added, so the message has to come from adding it.
    EXPECT_EQ(engine::Log::CapturedCount("FinalCommodeDoor 'empty cabinet': no CommodeDoor"), 1);
    engine::SceneManager::Destroy(&object);
    Frames(1, FRAME);
}

}  // namespace
}  // namespace test
