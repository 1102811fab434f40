// The combination padlock, played through the scene "padlock": a locked store door with the
// padlock hanging on it, the player in front of it and the close-up view of the "Padlock"
// template far below the floor.
#include <string>
#include <vector>

#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioService.h"
#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"
#include "engine/input/ScriptedInput.h"
#include "engine/render/Camera.h"
#include "engine/ui/Button.h"
#include "game/core/EventManager.h"
#include "game/doors/CombinationController.h"
#include "game/doors/RaycastManager_Padlock.h"
#include "game/doors/SingleDoor.h"
#include "tests/game/FixtureSceneTest.h"

namespace test {
namespace {

using engine::SceneObject;
using game::CombinationController;
using game::EventManager;

// Opens and closes the padlock view through the event bus, as the game does, and counts the events
// that come back. The counters start at 0 for each case, since every case gets its own fixture
// object.
class PadlockTest : public FixtureSceneTest {
protected:
    void SetUp() override {
        FixtureSceneTest::SetUp();
        // Subscribed before the scene loads, so an event raised during loading would show up in
        // the counters as well.
        EventManager::OpenedLock.Subscribe(this, &PadlockTest::OnOpened);
        EventManager::DisablePlayerInput.Subscribe(this, &PadlockTest::OnInputOff);
        EventManager::EnablePlayerInput.Subscribe(this, &PadlockTest::OnInputOn);
        Load("padlock");
        // Drops whatever the loading scene started, so that Sounds counts from the beginning of
        // the case.
        engine::AudioService::Instance().ClearStartedSounds();
    }

    // Looked up by name at each call, also while the view is inactive: the first case asks
    // ViewOpen before anything has opened it. Once the view is destroyed, a Ref taken earlier has
    // to be used instead.
    static SceneObject& View() { return Named("Lock"); }
    static bool ViewOpen() { return View().ActiveInHierarchy(); }
    static void Open() {
        EventManager::RaiseShowLock();
        Frames(1);
    }
    static void Close() {
        EventManager::RaiseHideLock();
        Frames(1);
    }
    // Clicks the ring's button `presses` times, a frame after each.
    static void Turn(int ring, int presses) {
        for (int i = 0; i < presses; ++i) {
            Get<engine::Button>("Ring Button " + std::to_string(ring)).Press();
            Frames(1);
        }
    }
    // Dials a code on rings that show 1 each: digit d takes d - 1 presses.
    static void Dial(const std::string& code) {
        // The code must have four characters. For "4729" the rings get 3, 6, 1 and 8 presses; a
        // '0' would give -1, which the loop in Turn treats as no press.
        for (int ring = 1; ring <= 4; ++ring) Turn(ring, code[static_cast<std::size_t>(ring - 1)] - '1');
    }
    // Reads the list without clearing it, so the count runs over the whole case and not just since
    // the last call.
    static int Sounds(const std::string& clip) {
        int count = 0;
        for (const auto& sound : engine::AudioService::Instance().StartedSounds())
            count += sound.clipName == clip ? 1 : 0;
        return count;
    }

    int opened = 0;
    int inputOff = 0;
    int inputOn = 0;

private:
    void OnOpened() { ++opened; }
    void OnInputOff() { ++inputOff; }
    void OnInputOn() { ++inputOn; }
};

TEST_F(PadlockTest, TheViewOpensWithItsOwnCameraAndEarsAndTakesThePlayersControls) {
    const auto& listener = Get<engine::AudioListener>("Padlock Camera");
    EXPECT_FALSE(ViewOpen());
    EXPECT_FALSE(listener.Enabled());
    // Loading a correct padlock scene must log nothing; each captured line becomes a failure of
    // its own that shows its text.
    for (const auto& line : engine::Log::Captured()) ADD_FAILURE() << line.text;

    Open();
    EXPECT_TRUE(ViewOpen());
    EXPECT_TRUE(listener.Enabled());
    EXPECT_TRUE(Get<engine::Camera>("Lock").IsActiveAndEnabled());
    EXPECT_EQ(inputOff, 1);
    EXPECT_EQ(Sounds("padlock_interact"), 1);

    Close();
    EXPECT_FALSE(ViewOpen());
    EXPECT_FALSE(listener.Enabled());
    EXPECT_EQ(inputOn, 1);
}

TEST_F(PadlockTest, TheCodeOfTheMorgueNoteSolvesItOnce) {
    const auto& door = Get<game::SingleDoor>("Store Door");
    // Both Refs are taken while the objects exist, because the solved padlock removes them and
    // they could no longer be found by name.
    const engine::Ref<SceneObject> preview = &Named("Padlock Preview");
    const engine::Ref<SceneObject> view = &View();
    Open();
    Dial("4729");
    EXPECT_FALSE(door.IsLocked);
    // Right after the code the view is only switched off; the object still exists, so the lookup
    // by name works here.
    EXPECT_FALSE(ViewOpen());
    EXPECT_EQ(opened, 1);
    EXPECT_FALSE(preview) << "the padlock is gone from the level";
    EXPECT_EQ(inputOn, 2) << "the closing view and the right code both give control back";
    // One spin sound per press, 18 in all for "4729".
    EXPECT_EQ(Sounds("padlock_spin"), 3 + 6 + 1 + 8);

    // Whatever comes now, it was opened once; the view goes 0.2 s after the code.
    Open();
    // Asking for the view again after the solution must not raise the opened event a second time.
    EXPECT_EQ(opened, 1);
    Seconds(0.2f);
    EXPECT_FALSE(view);
}

TEST_F(PadlockTest, AWrongCodeDoesNothingAndTheDigitsOutliveAClosedView) {
    const auto& door = Get<game::SingleDoor>("Store Door");
    const auto& controller = Get<CombinationController>("Lock");
    Open();
    // One press short of the right code on the last ring, so that the single press at the end of
    // this case solves it if the other digits were kept.
    Dial("4728");
    EXPECT_EQ(controller.CurrentCombination(), "4728");
    EXPECT_TRUE(door.IsLocked);
    EXPECT_TRUE(ViewOpen());

    // The rotation is compared along with the digits, since a ring that sprang back would show
    // something other than what the controller holds.
    const engine::Quaternion lastRing = Named("Ring 4").GetTransform().LocalRotation();
    Close();
    Open();
    EXPECT_EQ(controller.CurrentCombination(), "4728");
    EXPECT_EQ(Named("Ring 4").GetTransform().LocalRotation(), lastRing);
    EXPECT_EQ(opened, 0);
    // Only ring 4 moves, from 8 to 9. The door can open here only if the other three digits
    // survived the closing.
    Turn(4, 1);
    EXPECT_FALSE(door.IsLocked);
    EXPECT_EQ(opened, 1);
}

TEST_F(PadlockTest, ARingWrapsFromNineToOneInOneFullTurn) {
    const auto& controller = Get<CombinationController>("Lock");
    const engine::Quaternion start = Named("Ring 2").GetTransform().LocalRotation();
    Open();
    std::string shown;
    for (int press = 0; press < 9; ++press) {
        Turn(2, 1);
        // Index 1 is the digit of ring 2. It starts at 1, so the nine presses read 2 to 9 and then
        // 1 again.
        shown += controller.CurrentCombination()[1];
    }
    EXPECT_EQ(shown, "234567891");
    const float turned = engine::Quaternion::Angle(start, Named("Ring 2").GetTransform().LocalRotation());
    EXPECT_NEAR(turned, 0.0f, 0.05f) << "nine 40-degree steps come back round";
}

TEST_F(PadlockTest, ThePlayersUnlockButtonOpensAndClosesTheView) {
    Seconds(1.5f);  // the padlock aiming starts a second after the player
    const auto& unlock = Named("Unlock");
    ASSERT_TRUE(unlock.ActiveInHierarchy()) << "the player, facing the padlock, is offered the unlock button";
    // The same button does both: the first press shows the view and the second hides it, each seen
    // a frame later.
    unlock.GetComponent<engine::Button>()->Press();
    Frames(1);
    EXPECT_TRUE(ViewOpen());
    unlock.GetComponent<engine::Button>()->Press();
    Frames(1);
    EXPECT_FALSE(ViewOpen());
}

using PadlockPartsTest = FixtureSceneTest;

TEST_F(PadlockPartsTest, AMisplacedControllerAndALooseRingSayWhatIsWrong) {
    Load("padlock-faults");
    EXPECT_EQ(engine::Log::CapturedCount(
                  "the CombinationController on 'Inner Controller' must sit on the Lock 'Misplaced View'"),
              1);

    // Removes what loading logged, so the count below belongs to the button press alone.
    engine::Log::ClearCaptured();
    const engine::Quaternion before = Named("Loose Ring").GetTransform().LocalRotation();
    Get<engine::Button>("Loose Button").Press();
    EXPECT_EQ(engine::Log::CapturedCount("Null here: the padlock ring 'Loose Ring' has no CombinationController"), 1);
    // A ring without a controller reports itself and does not turn either, so its look never runs
    // ahead of a digit.
    EXPECT_EQ(Named("Loose Ring").GetTransform().LocalRotation(), before);
}

TEST_F(PadlockPartsTest, TheCrosshairPicksOnlyTaggedThingsAndEOpensTheirExaminableObject) {
    Load("padlock-crosshair");
    engine::Transform& eye = Named("Close-up Eye").GetTransform();
    const SceneObject& normal = Named("Crosshair Normal");
    const SceneObject& highlight = Named("Crosshair Highlight");
    const SceneObject& examined = Named("Examined Padlock");
    // Runs a frame after turning the eye, because the crosshair follows the new aim only when the
    // frame is played.
    auto look = [&eye](engine::Vector3 at) {
        eye.LookAt(at);
        Frames(1);
    };

    look({0, 0, 3});
    EXPECT_TRUE(highlight.ActiveSelf());
    EXPECT_FALSE(normal.ActiveSelf());
    look({4, 0, 3});  // an untagged thing leaves the crosshair as it was
    EXPECT_TRUE(highlight.ActiveSelf());
    engine::ScriptedInput::Tap("e");
    Frames(1);
    // The highlight is still on from the previous look, yet the key opens nothing: what counts is
    // the thing aimed at now, not the state of the crosshair.
    EXPECT_FALSE(examined.ActiveSelf());
    look({0, 10, 3});
    EXPECT_TRUE(normal.ActiveSelf());
    EXPECT_FALSE(highlight.ActiveSelf());

    look({-4, 0, 3});
    engine::ScriptedInput::Tap("e");
    Frames(1);
    // A target without the needed component is only reported. The component keeps working, which
    // the next look relies on.
    EXPECT_EQ(engine::Log::CapturedCount("Null here: 'Bare Lock' has no InteractObject"), 1);

    look({0, 0, 3});
    engine::ScriptedInput::Tap("e");
    Frames(1);
    EXPECT_TRUE(examined.ActiveSelf());
    EXPECT_FALSE(Get<game::RaycastManager_Padlock>("Close-up Eye").Enabled()) << "one look is all it gives";
}

TEST_F(PadlockPartsTest, ARingDrivesOnlyItsFirstRowAndStartsItsDigitsAtOne) {
    Load("padlock-crosshair");
    const auto& controller = Get<CombinationController>("Bench Lock");
    struct Case {
        const char* ring;
        int presses;
        // The cases share one controller and run in order, so each expected value includes the
        // changes of the cases before it.
        std::string rows;  // the four rows after them
    };
    const Case cases[] = {
        {"Two Rows", 1, "1611"},  // from 5 to 6, written to row 2 only
        {"No Row", 1, "1611"},    // turns and sounds, changes no row
        {"Zero", 2, "1612"},      // a ring set to 0 shows 1, then 2
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.ring);
        const std::string ring = std::string(c.ring) + " Ring";
        const engine::Quaternion before = Named(ring).GetTransform().LocalRotation();
        // Unlike in Turn, no frame runs between the presses, and each one still counts: two on the
        // Zero ring must turn it by 80 degrees.
        for (int press = 0; press < c.presses; ++press) Get<engine::Button>(std::string(c.ring) + " Button").Press();
        Frames(1);
        EXPECT_EQ(controller.CurrentCombination(), c.rows);
        // The angle is the shortest way between two rotations, at most 180 degrees, so this
        // product is right only up to four presses.
        EXPECT_NEAR(engine::Quaternion::Angle(before, Named(ring).GetTransform().LocalRotation()), 40.0f * c.presses,
                    0.05f);
    }
}

}  // namespace
}  // namespace test
