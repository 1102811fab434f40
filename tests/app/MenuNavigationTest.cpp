// The menu scene by keys, by a controller and under the mouse, through the real menu scene: the
// focus shows, moves and presses; a slider follows left and right; Escape and B step back from
// every panel.
#include <string>

#include "app/MenuNavigation.h"
#include "engine/input/Input.h"
#include "engine/ui/Slider.h"
#include "engine/ui/UiImage.h"
#include "game/menus/MainMenuController.h"
#include "game/menus/Mods.h"
#include "game/menus/Settings.h"
#include "game/presentation/Credits.h"
#include "game/presentation/SlideShowController.h"
#include "tests/game/menus/MenuSceneFixture.h"

using namespace engine;

namespace {

// Starts each test in the booted menu scene with navigation running. One frame has already passed,
// so the first tap or pointer move meets a menu that is set up.
class MenuNavigationTest : public test::MenuSceneFixture {
protected:
    void SetUp() override {
        MenuSceneFixture::SetUp();
        Boot();
        app::StartMenuNavigation();
        Frames(1);
    }
    // Scripted input takes effect when a frame runs, so each tap is followed by exactly one.
    static void Tap(const char* key) {
        ScriptedInput::Tap(key);
        Frames(1);
    }
    // The exact comparison of floats holds because the expected blue comes from multiplying the
    // plain colour by the tint once. `plain` must therefore be read while the button has no focus,
    // or the tint would be counted twice.
    static bool Tinted(const Button& button, const Color& plain) {
        return button.GetComponent<UiImage>()->color.b == plain.b * app::MenuNavigation::FOCUS_TINT.b;
    }
    static Color PlainColor(const Button& button) { return button.GetComponent<UiImage>()->color; }
};

TEST_F(MenuNavigationTest, ThePointerAndTheArrowsFocusAButtonThatEnterPresses) {
    game::MainMenu& menu = Menu();
    const Color plain = PlainColor(*menu.Play);
    ScriptedInput::MoveMouse(menu.Play->GetComponent<RectTransform>()->ScreenRect().Center());
    Frames(1);
    EXPECT_TRUE(Tinted(*menu.Play, plain)) << "the button under the pointer shows it";
    EXPECT_TRUE(app::MenuNavigation::HasFocus());
    // A point five units in from the screen's edges, clear of the buttons, takes the focus away
    // again. The arrows below then start with nothing picked.
    ScriptedInput::MoveMouse({static_cast<float>(Input::ScreenWidth()) - 5.0f, 5.0f});
    Frames(1);
    EXPECT_FALSE(Tinted(*menu.Play, plain)) << "off the button, the highlight goes";
    EXPECT_FALSE(app::MenuNavigation::HasFocus());

    Tap("down");  // the first press gives the focus to the topmost button
    EXPECT_TRUE(Tinted(*menu.Play, plain));
    Tap("down");
    EXPECT_FALSE(Tinted(*menu.Play, plain)) << "the focus moved on";
    Tap("up");
    EXPECT_TRUE(Tinted(*menu.Play, plain));
    Tap("return");
    EXPECT_TRUE(menu.GameModeMenu->Object().ActiveSelf()) << "Enter pressed Play";
    // Enter hides the button during the frame of the tap, and the navigation is given one more
    // frame to drop the focus and restore the colour.
    Frames(1);
    EXPECT_FALSE(Tinted(*menu.Play, plain)) << "the hidden button gives up the focus and its tint";
}

TEST_F(MenuNavigationTest, EscapeAndBStepBackFromEveryPanelOfTheMenu) {
    game::MainMenu& menu = Menu();
    struct Panel {
        const char* name;
        Ref<Button> open;
        Ref<SceneObject> panel;
    };
    // Each row pairs the button that opens a panel with the object whose active state shows
    // whether it is open.
    const Panel panels[] = {
        {"game mode", menu.Play, &menu.GameModeMenu->Object()},
        {"settings", menu.OpenSettingsButton, menu.Settings},
        {"credits", menu.OpenCreditsButton, menu.Credits},
        {"mods", menu.ModsButton, menu.Mods},
    };
    for (const Panel& panel : panels) {
        // Every panel is opened afresh for each key. The check that the main menu is back also
        // guards the next round, which clicks a button on that menu.
        for (const char* key : {"escape", "pad b"}) {
            SCOPED_TRACE(std::string(panel.name) + ", " + key);
            Click(panel.open);
            ASSERT_TRUE(panel.panel->ActiveSelf());
            Tap(key);
            EXPECT_FALSE(panel.panel->ActiveSelf());
            EXPECT_TRUE(menu.Object().ActiveSelf()) << "the main menu is back";
        }
    }
    // The intro slide show of a new game is skipped as well.
    Click(menu.Play);
    Click(menu.GameModeMenu->NewGame);
    auto& show = *SceneManager::FindObjectOfType<game::MainMenuController>()->SlideShowController;
    ASSERT_TRUE(show.IsShowing());
    Tap("escape");
    EXPECT_FALSE(show.IsShowing());
}

TEST_F(MenuNavigationTest, LeftAndRightMoveAFocusedSliderByAStep) {
    game::MainMenu& menu = Menu();
    Click(menu.OpenSettingsButton);
    Slider& slider = *menu.SettingsController->SensivitySlider;
    ASSERT_TRUE(slider.Object().ActiveInHierarchy());
    // Resting the pointer on the slider gives it the focus, so left and right act on it.
    ScriptedInput::MoveMouse(slider.GetComponent<RectTransform>()->ScreenRect().Center());
    Frames(1);
    const float before = slider.Value();
    // SLIDER_STEP is a fraction of the slider's whole range, not an amount: if it were 0.1, a
    // slider from 0 to 5 would move by 0.5.
    const float step = (slider.MaxValue() - slider.MinValue()) * app::MenuNavigation::SLIDER_STEP;
    Tap("right");
    EXPECT_NEAR(slider.Value(), before + step, 1e-4f);
    Tap("pad left");
    Tap("pad left");
    // One step right and two left end one step below the start. The start value needs room for a
    // step on both sides for this to hold.
    EXPECT_NEAR(slider.Value(), before - step, 1e-4f);
    EXPECT_TRUE(slider.Object().ActiveInHierarchy()) << "left and right on a slider do not leave it";
}

}  // namespace
