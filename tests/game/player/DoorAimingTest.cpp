// Aiming at doors and at the padlock in the level: what the context buttons offer, and what a
// press on them does.
#include <string>

#include "game/core/EventManager.h"
#include "game/doors/SingleDoor.h"
#include "tests/game/player/InteractionLevel.h"

namespace {

using game::ContextButton;

constexpr const char* EXIT_DOOR_EXTRA = R"x(, "name": "wall_ark_1 (final door)", "tag": "FinalDoor")x";
constexpr const char* LOCKED =
    R"("SingleDoor.IsLocked": true, "SingleDoor.LockedMessagesIDs": ["locked_default_door"])";

class DoorAimingTest : public test::InteractionLevel {
protected:
    game::SingleDoor& DoorNamed(const std::string& name) {
        engine::SceneObject* object = engine::SceneManager::Find(name);
        EXPECT_NE(object, nullptr) << name;
        return *object->GetComponent<game::SingleDoor>();
    }
};

TEST_F(DoorAimingTest, ADoorIsOfferedWithinReachAndNotThroughAWall) {
    struct Case {
        const char* name;
        std::string objects;
        bool offered;
    };
    const Case cases[] = {
        {"door at 2.4", DoorAt("door", 2.4f), true},
        {"door at 2.6", DoorAt("door", 2.6f), false},
        {"door behind a wall", Slab("wall", 1.0f) + ",\n" + DoorAt("door", 2.0f), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LoadLevel(c.objects);
        EXPECT_EQ(Shown(ContextButton::Interaction), c.offered);
        if (c.offered) {
            ASSERT_TRUE(Press(ContextButton::Interaction));
            Seconds(2.0f);
            EXPECT_EQ(DoorNamed("Door").State, game::SingleDoor::STATE::Opened);
        }
    }
}

TEST_F(DoorAimingTest, TheExitDoorRefusesWithoutTheKeyAndIsUnlockedThenOpenedWithIt) {
    LoadLevel(DoorAt("exit", 2.0f, LOCKED, EXIT_DOOR_EXTRA));
    game::SingleDoor& exit = DoorNamed("wall_ark_1 (final door)");

    // Without the key it is a locked door like any other: it refuses, and the player hears why
    // (once two seconds of play have passed: the player's refusal feedback is throttled).
    Seconds(2.0f);
    ASSERT_TRUE(Shown(ContextButton::Interaction));
    EXPECT_FALSE(Shown(ContextButton::Unlock));
    ASSERT_TRUE(Press(ContextButton::Interaction));
    EXPECT_EQ(canvas->Message->text, game::LocalizatonManager::Text("locked_default_door"));
    EXPECT_EQ(SoundsNamed("sound_door_needKey"), 1);
    EXPECT_TRUE(exit.IsLocked);

    // With the key, after looking away once, only the unlock button.
    player->IsGotKey = true;
    Face(180.0f);
    Seconds(0.2f);
    EXPECT_FALSE(Shown(ContextButton::Interaction));
    Face(0.0f);
    Seconds(0.2f);
    EXPECT_TRUE(Shown(ContextButton::Unlock));
    EXPECT_FALSE(Shown(ContextButton::Interaction));
    EXPECT_EQ(Listeners(ContextButton::Unlock), 1);

    ASSERT_TRUE(Press(ContextButton::Unlock));
    EXPECT_FALSE(exit.IsLocked);
    EXPECT_FALSE(Shown(ContextButton::Unlock));
    EXPECT_EQ(SoundsNamed("sound_door_key_unlock"), 1);
    Seconds(0.1f);
    ASSERT_TRUE(Shown(ContextButton::Interaction));
    ASSERT_TRUE(Press(ContextButton::Interaction));
    Seconds(2.0f);
    EXPECT_EQ(exit.State, game::SingleDoor::STATE::Opened);
}

TEST_F(DoorAimingTest, LookingAwayWithdrawsTheDoorsOfferIncludingTheExitDoorsUnlock) {
    // A wall to the right within reach: looking at it is looking away from the door.
    LoadLevel(
        DoorAt("exit", 2.0f, LOCKED, EXIT_DOOR_EXTRA) + ",\n" +
        R"({"id": "wall", "position": [2, 1.5, 0], "components": [{"type": "BoxCollider", "size": [0.2, 3, 6]}]})");
    player->IsGotKey = true;
    Face(90.0f);
    Seconds(0.2f);
    Face(0.0f);
    Seconds(0.2f);
    ASSERT_TRUE(Shown(ContextButton::Unlock));

    Face(90.0f);
    Seconds(0.2f);
    EXPECT_FALSE(Shown(ContextButton::Unlock));
    EXPECT_FALSE(Shown(ContextButton::Interaction));
    EXPECT_TRUE(DoorNamed("wall_ark_1 (final door)").IsLocked);
}

TEST_F(DoorAimingTest, AnOfferedDoorThatIsGoneDoesNothingWhenPressed) {
    LoadLevel(DoorAt("door", 2.0f));
    ASSERT_TRUE(Shown(ContextButton::Interaction));
    engine::SceneManager::Destroy(engine::SceneManager::Find("Door"));
    engine::SceneManager::EndOfFrame();
    EXPECT_TRUE(Press(ContextButton::Interaction));
    Seconds(0.2f);
    EXPECT_FALSE(Shown(ContextButton::Interaction));
}

// The padlock hangs on a locked door, as in the hospital: both are in reach at once.
TEST_F(DoorAimingTest, ThePadlockViewKeepsItsOneButtonAndIsOfferedAgainWhenClosed) {
    LoadLevel(Slab("padlock", 1.9f, R"(, "layer": "LockPreview")") + ",\n" + DoorAt("door", 2.0f, LOCKED));
    int shows = 0;
    int hides = 0;
    const auto countShow = [&shows] { ++shows; };
    const auto countHide = [&hides] { ++hides; };
    game::EventManager::ShowLock.Subscribe(this, 1, countShow);
    game::EventManager::HideLock.Subscribe(this, 2, countHide);

    // The padlock check starts a second after the player's first frame.
    EXPECT_FALSE(Shown(ContextButton::Unlock));
    Seconds(1.1f);
    ASSERT_TRUE(Shown(ContextButton::Unlock));
    EXPECT_TRUE(Shown(ContextButton::Interaction)) << "the locked door behind it";
    ASSERT_FALSE(canvas->ContextKeyMarks.empty());
    const engine::Text& unlockMark = *canvas->ContextKeyMarks.front();
    const std::string useMark = canvas->UseKeyMark();
    ASSERT_FALSE(useMark.empty());
    EXPECT_EQ(unlockMark.text, useMark);
    canvas->SetCloseKeyMark("Esc");
    for (int opening = 1; opening <= 2; ++opening) {
        SCOPED_TRACE("opening " + std::to_string(opening));
        ASSERT_TRUE(Press(ContextButton::Unlock));
        EXPECT_EQ(shows, opening);
        EXPECT_TRUE(player->IsLockShowed());
        // While the view is open the same button closes it; neither check touches it, and the
        // door's own button stays away (the door check would hide the unlock button otherwise).
        EXPECT_FALSE(Shown(ContextButton::Interaction));
        Seconds(1.0f);
        EXPECT_TRUE(Shown(ContextButton::Unlock));
        EXPECT_FALSE(Shown(ContextButton::Interaction));
        EXPECT_EQ(Listeners(ContextButton::Unlock), 1);
        EXPECT_EQ(unlockMark.text, "Esc") << "in the close-up the use key turns the ring under the pointer";
        ASSERT_TRUE(Press(ContextButton::Unlock));
        EXPECT_EQ(hides, opening);
        EXPECT_EQ(unlockMark.text, useMark);
        EXPECT_FALSE(player->IsLockShowed());

        // Still looking at the padlock, its button comes back without a look away.
        Seconds(0.2f);
        ASSERT_TRUE(Shown(ContextButton::Unlock));
        EXPECT_EQ(Listeners(ContextButton::Unlock), 1);
        EXPECT_TRUE(Shown(ContextButton::Interaction));
    }
    // Looking away withdraws it.
    Face(180.0f);
    Seconds(0.2f);
    EXPECT_FALSE(Shown(ContextButton::Unlock));
    EXPECT_FALSE(Shown(ContextButton::Interaction));
    game::EventManager::ShowLock.Unsubscribe(this, 1);
    game::EventManager::HideLock.Unsubscribe(this, 2);
}

}  // namespace
