// The desktop's use key and Escape in a level with the real player: each taps the button a
// finger would, and nothing a finger could not reach.
#include <string>

#include "app/DesktopKeys.h"
#include "app/MenuNavigation.h"
#include "engine/input/Input.h"
#include "engine/input/ScriptedInput.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiImage.h"
#include "game/doors/SingleDoor.h"
#include "game/menus/KeyBindingButton.h"
#include "game/menus/SettingsTabs.h"
#include "game/player/KeyBindings.h"
#include "game/player/PlayerCaster.h"
#include "game/presentation/ControlsHint.h"
#include "game/presentation/LocalizatonManager.h"
#include "tests/game/player/InteractionLevel.h"

namespace {

using game::ContextButton;

constexpr const char* KEYS =
    R"({"id": "keys", "name": "Desktop Keys", "components": [{"type": "UseKey"}, {"type": "PauseKey"}]})";
constexpr const char* EXIT_DOOR =
    R"x({"id": "exit", "template": "Door", "name": "wall_ark_1 (final door)", "tag": "FinalDoor",
   "position": [0, 0, 2.0], "set": {"SingleDoor.IsLocked": true}})x";

class DesktopKeysTest : public test::InteractionLevel {
protected:
    void SetUp() override {
        InteractionLevel::SetUp();
        app::RegisterDesktopKeys();
    }
    void Tap(const char* key) {
        engine::ScriptedInput::Tap(key);
        Frames(1);
    }
    // The locked exit door ahead with its key held: the unlock button is offered.
    void FaceTheLockedExitWithItsKey() {
        player->IsGotKey = true;
        Face(180.0f);  // the door offered before the key was held is offered anew after a look away
        Seconds(0.2f);
        Face(0.0f);
        Seconds(0.2f);
        ASSERT_TRUE(Shown(ContextButton::Unlock));
    }
    game::SingleDoor& ExitDoor() const {
        return *engine::SceneManager::Find("wall_ark_1 (final door)")->GetComponent<game::SingleDoor>();
    }
};

TEST_F(DesktopKeysTest, TheUseKeyTapsTheShownButtonUnlockFirstAndNothingUnderThePausePanel) {
    LoadLevel(std::string(KEYS) + ",\n" + EXIT_DOOR);
    FaceTheLockedExitWithItsKey();
    for (const auto& mark : canvas->ContextKeyMarks) {
        ASSERT_TRUE(mark);
        EXPECT_EQ(mark->text, "F");
    }
    EXPECT_TRUE(canvas->ContextKeyMarks.front()->Object().ActiveInHierarchy());

    Tap("f");
    EXPECT_FALSE(ExitDoor().IsLocked);
    Seconds(0.2f);
    ASSERT_TRUE(Shown(ContextButton::Interaction));

    // Paused, the pause panel covers the buttons: the key reaches them no more than a finger.
    Tap("escape");
    ASSERT_TRUE(canvas->PausePanel->ActiveSelf());
    Tap("f");
    Tap("escape");
    ASSERT_FALSE(canvas->PausePanel->ActiveSelf());
    EXPECT_EQ(ExitDoor().State, game::SingleDoor::STATE::Closed);
    Tap("f");
    Seconds(2.0f);
    EXPECT_EQ(ExitDoor().State, game::SingleDoor::STATE::Opened);
}

// The player's bindings move both keys, and the key marks follow at once.
TEST_F(DesktopKeysTest, BoundKeysUseAndPauseInsteadOfTheDefaults) {
    LoadLevel(std::string(KEYS) + ",\n" + EXIT_DOOR);
    FaceTheLockedExitWithItsKey();
    ASSERT_TRUE(game::KeyBindings::Bind(game::PlayerAction::Use, "g"));
    ASSERT_TRUE(game::KeyBindings::Bind(game::PlayerAction::Pause, "p"));
    Frames(1);
    EXPECT_EQ(canvas->ContextKeyMarks.front()->text, "G");

    Tap("f");
    Tap("escape");
    EXPECT_TRUE(ExitDoor().IsLocked) << "the old use key does nothing";
    EXPECT_FALSE(canvas->PausePanel->ActiveSelf()) << "nor does the old pause key";
    Tap("g");
    EXPECT_FALSE(ExitDoor().IsLocked);
    Tap("p");
    EXPECT_TRUE(canvas->PausePanel->ActiveSelf());
    Tap("p");
    EXPECT_FALSE(canvas->PausePanel->ActiveSelf());
}

// While the controls page waits for a key, Escape only gives the wait up; the next Escape steps
// back from the settings as before.
TEST_F(DesktopKeysTest, EscapeWhileAKeyIsAwaitedOnlyGivesUpTheWait) {
    LoadLevel(KEYS);
    Tap("escape");
    canvas->ToSettings->Press();
    Frames(1);
    ASSERT_TRUE(canvas->Settings->ActiveSelf());
    game::KeyBindingButton* turnLeft = nullptr;
    engine::SceneManager::ForEachObject([&turnLeft](engine::SceneObject& object) {
        auto* button = object.GetComponent<game::KeyBindingButton>();
        if (button && button->Action == "turn-left") turnLeft = button;
    });
    ASSERT_NE(turnLeft, nullptr);
    canvas->Settings->GetComponent<game::SettingsTabs>()->Show(3);
    turnLeft->GetComponent<engine::Button>()->Press();
    Frames(1);
    ASSERT_TRUE(turnLeft->IsWaiting());

    Tap("escape");
    EXPECT_FALSE(turnLeft->IsWaiting());
    EXPECT_TRUE(canvas->Settings->ActiveSelf());
    EXPECT_EQ(game::KeyBindings::Key(game::PlayerAction::TurnLeft), "q");
    Tap("escape");
    EXPECT_FALSE(canvas->Settings->ActiveSelf());
    EXPECT_TRUE(canvas->PausePanel->ActiveSelf());
}

// A controller plays the same way: A uses what is offered, Start pauses, the d-pad picks a
// button of the pause panel and A presses it.
TEST_F(DesktopKeysTest, AControllerUsesPausesAndPressesPanelButtons) {
    LoadLevel(std::string(KEYS) + ",\n" + EXIT_DOOR);
    app::StartMenuNavigation();
    FaceTheLockedExitWithItsKey();
    Tap("pad a");
    EXPECT_FALSE(ExitDoor().IsLocked);

    Tap("pad start");
    ASSERT_TRUE(canvas->PausePanel->ActiveSelf());
    EXPECT_FALSE(app::MenuNavigation::HasFocus());
    engine::UiImage* resume = engine::SceneManager::Find("Resume Button")->GetComponent<engine::UiImage>();
    const engine::Color unpicked = resume->color;
    Tap("pad up");  // the first press picks the topmost button: Resume
    ASSERT_TRUE(app::MenuNavigation::HasFocus());
    EXPECT_FLOAT_EQ(resume->color.b, unpicked.b * app::MenuNavigation::FOCUS_TINT.b) << "the pick shows";
    Tap("pad down");  // Settings, below it
    EXPECT_FLOAT_EQ(resume->color.b, unpicked.b) << "the tint goes with the pick";
    Tap("pad a");
    ASSERT_TRUE(canvas->Settings->ActiveSelf());
    Tap("pad b");  // back, as Escape
    ASSERT_TRUE(canvas->PausePanel->ActiveSelf());
    Tap("pad up");  // back on the pause panel at Settings, where the player left it: up is Resume
    Tap("pad a");
    EXPECT_FALSE(canvas->PausePanel->ActiveSelf()) << "Resume pressed";
    Frames(1);
    EXPECT_FALSE(app::MenuNavigation::HasFocus()) << "the pick went with the panel";
}

// The marks name what the player holds: the controller's A after its input, the key after keys
// or the mouse.
// The context marks and the controls card name the controller's buttons once it is in use, and
// the keys again after a key or the mouse.
TEST_F(DesktopKeysTest, TheMarksFollowTheDeviceInUse) {
    LoadLevel(std::string(KEYS) + ",\n" + EXIT_DOOR);
    app::StartMenuNavigation();
    FaceTheLockedExitWithItsKey();
    auto* hint = canvas->GetComponent<game::ControlsHint>();
    ASSERT_TRUE(hint && hint->Body);
    const std::string padText = game::LocalizatonManager::Text("controls_body_pad");
    ASSERT_NE(padText, "");
    EXPECT_EQ(canvas->ContextKeyMarks.front()->text, "F");
    EXPECT_NE(hint->Body->text, padText);
    Tap("pad x");
    Frames(1);
    EXPECT_EQ(canvas->ContextKeyMarks.front()->text, "A");
    EXPECT_EQ(hint->Body->text, padText) << "the card follows at once, shown or not";
    Tap("h");
    Frames(1);
    EXPECT_EQ(canvas->ContextKeyMarks.front()->text, "F");
    EXPECT_NE(hint->Body->text.find("W A S D"), std::string::npos) << hint->Body->text;
    Tap("pad y");
    Frames(1);
    engine::ScriptedInput::MoveMouse({10.0f, 10.0f});
    Frames(2);
    EXPECT_EQ(canvas->ContextKeyMarks.front()->text, "F") << "the mouse is the keyboard's";
}

TEST_F(DesktopKeysTest, WhileANoteIsOpenTheUseKeyAndEscapeOnlyCloseIt) {
    for (const char* closing : {"f", "escape"}) {
        SCOPED_TRACE(closing);
        LoadLevel(std::string(KEYS) + ",\n" + R"({"id": "notes", "template": "NoteViewer"})" + ",\n" +
                  Slab("note", 1.5f, "", R"({"type": "Note", "NoteId": "note_1"})"));
        auto* caster = player->Object().GetComponent<game::PlayerCaster>();
        Seconds(0.3f);
        Tap("f");
        ASSERT_TRUE(caster->IsReadingNote());
        Seconds(0.5f);
        Tap(closing);
        EXPECT_FALSE(caster->IsReadingNote());
        EXPECT_FALSE(canvas->CloseNoteButton->ActiveSelf());
        EXPECT_FALSE(canvas->PausePanel->ActiveSelf());
    }
}

TEST_F(DesktopKeysTest, InThePadlocksViewTheUseKeyTapsUnderThePointerAndEscapeClosesTheView) {
    LoadLevel(std::string(KEYS) + ",\n" + Slab("padlock", 1.5f, R"(, "layer": "LockPreview")"));
    // A ring's button on a canvas of its own, as the padlock's view has them.
    engine::SceneObject& ringCanvas = engine::SceneManager::CreateObject("Ring Canvas");
    ringCanvas.AddComponent<engine::RectTransform>();
    ringCanvas.AddComponent<engine::Canvas>().sortingOrder = 20;
    engine::SceneObject& ring = engine::SceneManager::CreateObject("Ring", &ringCanvas.GetTransform());
    auto& ringRect = ring.AddComponent<engine::RectTransform>();
    ringRect.sizeDelta = {120, 120};
    ring.AddComponent<engine::UiImage>();
    int turns = 0;
    ring.AddComponent<engine::Button>().onClick.AddListener([&turns] { ++turns; });
    int hides = 0;
    game::EventManager::HideLock.Subscribe(this, 1, [&hides] { ++hides; });

    Seconds(1.1f);
    const engine::Text& unlockMark = *canvas->ContextKeyMarks.front();
    EXPECT_EQ(unlockMark.text, "F");
    Tap("f");
    ASSERT_TRUE(player->IsLockShowed());
    // In here F turns a ring: the button that closes the view names the key that does.
    EXPECT_EQ(unlockMark.text, game::KeyBindings::MarkOf(game::KeyBindings::Key(game::PlayerAction::Pause)));
    EXPECT_NE(unlockMark.text, "F");
    engine::ScriptedInput::MoveMouse(ringRect.ScreenRect().Center());
    Tap("f");
    Tap("f");
    EXPECT_EQ(turns, 2);
    EXPECT_TRUE(player->IsLockShowed());
    engine::ScriptedInput::MoveMouse({5, 5});
    Tap("f");
    EXPECT_EQ(turns, 2);
    EXPECT_TRUE(player->IsLockShowed()) << "a tap beside the rings closes nothing";

    Tap("escape");
    EXPECT_EQ(hides, 1);
    EXPECT_FALSE(player->IsLockShowed());
    EXPECT_FALSE(canvas->PausePanel->ActiveSelf());
    EXPECT_EQ(unlockMark.text, "F");
    // Still at the padlock, its button is back to open the view again.
    Seconds(0.2f);
    ASSERT_TRUE(Shown(ContextButton::Unlock));
    Tap("f");
    EXPECT_TRUE(player->IsLockShowed());
    game::EventManager::HideLock.Unsubscribe(this, 1);
}

TEST_F(DesktopKeysTest, APhoneShowsNoKeyMarks) {
    engine::Application::SetPlatform(engine::RuntimePlatform::Android);
    LoadLevel(std::string(KEYS) + ",\n" + EXIT_DOOR);
    Seconds(0.2f);
    ASSERT_TRUE(Shown(ContextButton::Interaction));
    for (const auto& mark : canvas->ContextKeyMarks) {
        ASSERT_TRUE(mark);
        EXPECT_FALSE(mark->Object().ActiveInHierarchy());
    }
}

}  // namespace
