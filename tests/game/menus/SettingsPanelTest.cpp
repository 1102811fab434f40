// The settings a desktop player expects, through the real menu and level scene files: volumes,
// brightness, field of view, fullscreen, captions and key bindings change the game at once and
// are there again at the next start, and a damaged preferences file gives the defaults.
#include <fstream>
#include <string>

#include "engine/audio/AudioService.h"
#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "engine/render/Renderer.h"
#include "engine/ui/Slider.h"
#include "game/menus/KeyBindingButton.h"
#include "game/menus/KeyBindingsReset.h"
#include "game/menus/MainMenuController.h"
#include "game/menus/SettingSlider.h"
#include "game/menus/SettingSwitch.h"
#include "game/menus/Settings.h"
#include "game/menus/SettingsTabs.h"
#include "game/player/KeyBindings.h"
#include "game/player/Player.h"
#include "game/player/PlayerCamera.h"
#include "game/player/PlayerSettings.h"
#include "game/presentation/SlideShowController.h"
#include "game/presentation/UICanvas.h"
#include "tests/game/menus/MenuSceneFixture.h"

using namespace engine;
using game::PlayerAction;
using game::PlayerSettings;

namespace {

// Works the settings panel as a player does and checks that each change reaches the engine at once
// and survives a restart. Find picks a control by its setting's name among those shown, so a tab
// has to be clicked before the controls of its page are looked up; ClickSlider and Bind build on
// it. Restart resets the engine and applies what the preferences file holds. It saves nothing
// itself, so a test must first close the panel with Back or call Preferences::Save.
class SettingsPanel : public test::MenuSceneFixture {
protected:
    // The control of that kind whose field names `setting`, in the shown panel.
    template <class Control>
    static Control* Find(std::string_view setting) {
        // Keeps the first match and skips controls on hidden pages. A miss is reported but null is
        // still returned, because a function with a result cannot use a fatal assertion; Click
        // then fails cleanly on the null, while a direct member call would not.
        Control* found = nullptr;
        SceneManager::ForEachObject([&](SceneObject& object) {
            auto* control = object.GetComponent<Control>();
            if (!found && control && object.ActiveInHierarchy() && Named(*control) == setting) found = control;
        });
        EXPECT_NE(found, nullptr) << setting << " is not shown";
        return found;
    }
    // These overloads let one Find serve three kinds of control, although key buttons keep their
    // name in Action and the others in Setting.
    static std::string_view Named(const game::SettingSlider& control) { return control.Setting; }
    static std::string_view Named(const game::SettingSwitch& control) { return control.Setting; }
    static std::string_view Named(const game::KeyBindingButton& control) { return control.Action; }

    static game::SettingsTabs& OpenMenuSettings() {
        Click(Menu().OpenSettingsButton);
        auto* tabs = Menu().SettingsController->GetComponent<game::SettingsTabs>();
        EXPECT_NE(tabs, nullptr);
        return *tabs;
    }
    // A click in the middle of a slider sets it half way.
    static void ClickSlider(std::string_view setting) { Click(Find<game::SettingSlider>(setting)); }
    // The click puts the button into its waiting state and the next key tapped becomes the
    // binding. Waiting is asserted first, because otherwise the key would go to the game instead
    // of the button.
    static void Bind(std::string_view action, const char* key) {
        auto* button = Find<game::KeyBindingButton>(action);
        Click(button);
        ASSERT_TRUE(button->IsWaiting());
        ScriptedInput::Tap(key);
        Frames(1);
        EXPECT_FALSE(button->IsWaiting());
    }
    void Restart() {
        // Copied before the reset and set again after it, so the new start reads the same file. No
        // scene is loaded here, so panels and references from before are gone and checks must go
        // through the static settings.
        const auto file = Preferences::FilePath();
        engine::ResetEngineForTests();
        Preferences::SetFilePath(file);
        game::RegisterGameTypes();
        engine::SceneFile::RegisterAll();
        PlayerSettings::ApplyStored();
    }
    static void UntilLevel() {
        for (int i = 0; i < 120 && SceneName() != "hospital"; ++i) Frames(1);
        ASSERT_EQ(SceneName(), "hospital");
        Frames(5);
    }
};

TEST_F(SettingsPanel, EveryPageChangesTheGameAtOnceAndTheNextStartKeepsIt) {
    Boot();
    game::SettingsTabs& tabs = OpenMenuSettings();
    EXPECT_EQ(tabs.ShownPage(), 0);
    Click(Find<game::SettingSwitch>("invert-y")->GetComponent<Button>());

    Click(tabs.SoundTab);
    ASSERT_EQ(tabs.ShownPage(), 1);
    EXPECT_FALSE(tabs.GeneralPage->ActiveSelf());
    ClickSlider("master-volume");
    ClickSlider("music-volume");
    // The click lands in the middle of the slider, which for a volume from 0 to 1 is 0.5. The
    // effects group was not touched and must stay at 1.
    EXPECT_NEAR(AudioService::Instance().MasterVolume(), 0.5f, 0.02f);
    EXPECT_NEAR(AudioService::Instance().GroupVolume(AudioGroup::Music), 0.5f, 0.02f);
    EXPECT_FLOAT_EQ(AudioService::Instance().GroupVolume(AudioGroup::Effects), 1.0f);
    auto* captions = Find<game::SettingSwitch>("captions");
    EXPECT_EQ(captions->Object().GetComponentInChildren<Text>(true)->text,
              game::LocalizatonManager::Text("setting_off"))
        << "captions are off until the player wants them";
    Click(captions->GetComponent<Button>());
    EXPECT_EQ(captions->Object().GetComponentInChildren<Text>(true)->text,
              game::LocalizatonManager::Text("setting_on"));

    Click(tabs.DisplayTab);
    ClickSlider("brightness");
    // The middle of this slider is 1.25 and not the default of 1, so the check cannot pass on an
    // unchanged value.
    EXPECT_NEAR(Renderer::Brightness(), 1.25f, 0.02f);
    ClickSlider("field-of-view");
    ClickSlider("render-scale");
    // The value fits a range from 0.25 to 1, since (0.25 + 1) / 2 = 0.625; the lower end is also
    // what a stored 0.01 is raised to in the next test.
    EXPECT_NEAR(Renderer::RenderScale(), 0.625f, 0.02f) << "the next frame is drawn at the new scale";
    EXPECT_TRUE(PlayerSettings::AdaptiveResolution()) << "on until the player turns it off";
    Click(Find<game::SettingSwitch>("adaptive-resolution")->GetComponent<Button>());
    Click(Find<game::SettingSwitch>("fullscreen")->GetComponent<Button>());
    EXPECT_TRUE(PlayerSettings::Fullscreen()) << "the window follows the setting in its next frame";

    Click(tabs.ControlsTab);
    Bind("walk-forward", "i");
    Bind("use", "e");  // turning right's key: turning right takes the old use key
    EXPECT_EQ(Find<game::KeyBindingButton>("use")->Object().GetComponentInChildren<Text>(true)->text, "E");
    // The two actions have exchanged keys: use went from f to e, and turning right from e to f.
    // Neither is left without a key, and no key serves both.
    EXPECT_EQ(game::KeyBindings::Key(PlayerAction::TurnRight), "f");

    Click(Menu().SettingsController->Back);  // the panel writes the file as it closes
    Restart();
    EXPECT_NEAR(AudioService::Instance().MasterVolume(), 0.5f, 0.02f);
    EXPECT_NEAR(AudioService::Instance().GroupVolume(AudioGroup::Music), 0.5f, 0.02f);
    EXPECT_NEAR(Renderer::Brightness(), 1.25f, 0.02f);
    EXPECT_NEAR(PlayerSettings::FieldOfView(), 70.0f, 0.5f);
    EXPECT_NEAR(Renderer::RenderScale(), 0.625f, 0.02f);
    EXPECT_TRUE(PlayerSettings::Fullscreen());
    EXPECT_FALSE(PlayerSettings::AdaptiveResolution());
    EXPECT_TRUE(PlayerSettings::Captions());
    EXPECT_TRUE(PlayerSettings::Switch(PlayerSettings::INVERT_Y_KEY));
    EXPECT_EQ(game::KeyBindings::Key(PlayerAction::WalkForward), "i");
    EXPECT_EQ(game::KeyBindings::Key(PlayerAction::Use), "e");
    // No scene has been loaded since the restart, so the axis follows from the stored binding
    // alone.
    ScriptedInput::Press("i");
    Frames(1);
    EXPECT_EQ(Input::GetAxisRaw("Vertical"), 1.0f) << "the stored walking key walks after a start";
}

TEST_F(SettingsPanel, ADamagedOrHandEditedFileGivesTheDefaults) {
    {
        // The inner scope closes the stream, which writes the text out before Restart reads the
        // file.
        std::ofstream damaged(Preferences::FilePath());
        damaged << "{\"master-volume\": 0.2, \"brightn";
    }
    Restart();
    // The volume of 0.2 stands complete in the broken text, but the file is rejected as a whole
    // and the default of 1 applies.
    EXPECT_FLOAT_EQ(AudioService::Instance().MasterVolume(), 1.0f);
    EXPECT_FLOAT_EQ(Renderer::Brightness(), 1.0f);
    EXPECT_FALSE(PlayerSettings::Fullscreen());
    EXPECT_FALSE(PlayerSettings::Captions());
    EXPECT_TRUE(PlayerSettings::AdaptiveResolution());
    EXPECT_EQ(game::KeyBindings::Key(PlayerAction::Pause), "escape");
    // The unreadable file is kept under a second name, so the player's old values are not lost
    // when new ones are saved.
    EXPECT_TRUE(std::filesystem::exists(Preferences::FilePath().string() + ".damaged"));

    // Whole, but with values no panel would write.
    Preferences::SetFloat(PlayerSettings::MASTER_VOLUME_KEY, 7.0f);
    Preferences::SetFloat(PlayerSettings::FIELD_OF_VIEW_KEY, 5.0f);
    Preferences::SetFloat(PlayerSettings::RENDER_SCALE_KEY, 0.01f);
    Preferences::SetString("key-use", "banana");
    Preferences::SetString("key-pause", "f11");
    // Restart reads from disk, so without this the odd values would vanish with the reset and the
    // checks would see plain defaults.
    Preferences::Save();
    Restart();
    EXPECT_FLOAT_EQ(AudioService::Instance().MasterVolume(), 1.0f);
    // Numbers outside their range are pulled to the nearest end: 5 becomes 50 and 0.01 becomes
    // 0.25. Keys have no nearest value, so a refused one falls back to the action's default, f for
    // use and escape for pause.
    EXPECT_FLOAT_EQ(PlayerSettings::FieldOfView(), 50.0f);
    EXPECT_FLOAT_EQ(Renderer::RenderScale(), 0.25f);
    EXPECT_EQ(game::KeyBindings::Key(PlayerAction::Use), "f");
    EXPECT_EQ(game::KeyBindings::Key(PlayerAction::Pause), "escape");
}

// A player who learnt the settings in the menu finds the tabs and Back where they were when the
// settings open from the pause panel: the same place within the panel, the same size.
TEST_F(SettingsPanel, TheTabsAndBackSitAlikeInTheMenuAndInThePausePanel) {
    // The position is measured from the panel's centre, so the two panels may lie at different
    // places on the screen and still compare equal.
    struct Place {
        float x, y, width, height;
    };
    const auto placesIn = [](const game::Settings& settings) {
        const UiRect panel = settings.GetComponent<RectTransform>()->ScreenRect();
        std::vector<Place> places;
        const auto* tabs = settings.GetComponent<game::SettingsTabs>();
        // Back comes first and the four tabs follow, an order the labels in the comparison loop
        // below rely on.
        std::vector<const Button*> buttons{settings.Back.Get()};
        for (const auto* tab : {&tabs->GeneralTab, &tabs->SoundTab, &tabs->DisplayTab, &tabs->ControlsTab})
            buttons.push_back(tab->Get());
        for (const Button* button : buttons) {
            const UiRect rect = button->GetComponent<RectTransform>()->ScreenRect();
            places.push_back(
                {rect.Center().x - panel.Center().x, rect.Center().y - panel.Center().y, rect.Width, rect.Height});
        }
        return places;
    };
    Boot();
    OpenMenuSettings();
    const std::vector<Place> inMenu = placesIn(*Menu().SettingsController);
    // The settings cover the main menu, so they must be closed before Play can be clicked. The
    // places measured above are plain numbers and stay valid when the menu scene goes.
    Click(Menu().SettingsController->Back);
    Click(Menu().Play);
    Click(Menu().GameModeMenu->NewGame);
    Click(SceneManager::FindObjectOfType<game::MainMenuController>()->SlideShowController->SkipButton);
    UntilLevel();
    game::UICanvas* canvas = SceneManager::FindObjectOfType<game::Player>()->UICanvas.Get();
    Click(canvas->PauseButton);
    Click(canvas->ToSettings);
    const std::vector<Place> inLevel = placesIn(*canvas->Settings->GetComponent<game::Settings>());
    ASSERT_EQ(inMenu.size(), inLevel.size());
    for (std::size_t i = 0; i < inMenu.size(); ++i) {
        SCOPED_TRACE(i == 0 ? "Back" : "tab " + std::to_string(i));
        EXPECT_NEAR(inMenu[i].x, inLevel[i].x, 1.0f);
        EXPECT_NEAR(inMenu[i].y, inLevel[i].y, 1.0f);
        EXPECT_NEAR(inMenu[i].width, inLevel[i].width, 1.0f);
        EXPECT_NEAR(inMenu[i].height, inLevel[i].height, 1.0f);
    }
}

TEST_F(SettingsPanel, InTheLevelBindingsChangeWhatTheKeysDoAndTheViewWidensAtOnce) {
    Boot();
    Click(Menu().Play);
    Click(Menu().GameModeMenu->NewGame);
    Click(SceneManager::FindObjectOfType<game::MainMenuController>()->SlideShowController->SkipButton);
    UntilLevel();
    game::Player* player = SceneManager::FindObjectOfType<game::Player>();
    game::UICanvas* canvas = player->UICanvas.Get();
    // Held for the whole test, so the changes below are seen on the level's live camera and not
    // just in the stored setting.
    Camera* camera = SceneManager::FindObjectOfType<game::PlayerCamera>()->GetComponent<Camera>();
    EXPECT_FLOAT_EQ(camera->FieldOfView, PlayerSettings::DEFAULT_FIELD_OF_VIEW);

    Click(canvas->PauseButton);
    ASSERT_TRUE(canvas->PausePanel->ActiveSelf());
    Click(canvas->ToSettings);
    auto* tabs = canvas->Settings->GetComponent<game::SettingsTabs>();
    Click(tabs->DisplayTab);
    ClickSlider("field-of-view");
    EXPECT_NEAR(camera->FieldOfView, 70.0f, 0.5f);
    Click(tabs->ControlsTab);
    // Escape while waiting gives the wait up; the pause action takes it as its key.
    auto* turnLeft = Find<game::KeyBindingButton>("turn-left");
    Click(turnLeft);
    ScriptedInput::Tap("escape");
    Frames(1);
    EXPECT_FALSE(turnLeft->IsWaiting());
    EXPECT_EQ(game::KeyBindings::Key(PlayerAction::TurnLeft), "q");
    // Pause is moved to p first, so that taking escape back is a real change and not a binding it
    // already had.
    Bind("pause", "p");
    Bind("pause", "escape");
    EXPECT_EQ(game::KeyBindings::Key(PlayerAction::Pause), "escape");
    Bind("look-up", "x");
    // The reset button carries no setting name, so Find does not fit and the shown one is searched
    // for by its type. If none is found, Click reports the null.
    game::KeyBindingsReset* defaults = nullptr;
    SceneManager::ForEachObject([&defaults](SceneObject& object) {
        if (auto* reset = object.GetComponent<game::KeyBindingsReset>(); reset && object.ActiveInHierarchy())
            defaults = reset;
    });
    Click(defaults);
    EXPECT_EQ(game::KeyBindings::Key(PlayerAction::LookUp), "t");
    EXPECT_EQ(Find<game::KeyBindingButton>("look-up")->Object().GetComponentInChildren<Text>(true)->text, "T");
    // Bound after the reset to defaults, which would otherwise have undone it.
    Bind("turn-left", "z");
    Click(canvas->Settings->GetComponent<game::Settings>()->Back);
    // Closing the settings leads back to the pause panel, so the game has to be resumed before
    // held keys can turn the player.
    player->Unpause();
    Frames(1);

    auto yaw = [player] { return player->GetTransform().EulerAngles().y; };
    // The angle is taken once and both keys are measured against it: 20 frames of q must leave it
    // unchanged, and 20 frames of z must move it.
    const float before = yaw();
    ScriptedInput::Press("q");
    Frames(20);
    ScriptedInput::Release("q");
    EXPECT_FLOAT_EQ(yaw(), before) << "the old key does nothing";
    ScriptedInput::Press("z");
    Frames(20);
    ScriptedInput::Release("z");
    EXPECT_NE(yaw(), before) << "the new key turns";
}

}  // namespace
