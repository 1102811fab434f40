// The game's frame as a player goes through it: boot, the menu, its panels, starting and
// continuing a game behind the loading bar, the end of a finished game, and the way back from
// the level.
#include <algorithm>
#include <string>

#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioService.h"
#include "engine/audio/SilentAudioBackend.h"
#include "engine/core/Time.h"
#include "engine/ui/UiImage.h"
#include "game/core/GeneralInitializer.h"
#include "game/menus/AdmobController.h"
#include "game/menus/GameModeMenu.h"
#include "game/menus/MainMenuController.h"
#include "game/menus/Mods.h"
#include "game/menus/Settings.h"
#include "game/menus/UISoundsController.h"
#include "game/persistence/SaveLoadManager.h"
#include "game/player/GlobalSettings.h"
#include "game/player/Player.h"
#include "game/player/PlayerMovement.h"
#include "game/presentation/Credits.h"
#include "game/presentation/SlideShowController.h"
#include "game/presentation/UICanvas.h"
#include "tests/game/menus/MenuSceneFixture.h"

using namespace engine;

namespace {

// Plays the game from its boot scene through simulated frames and mouse clicks, then checks what
// the player would see and hear: captions, shown panels, music, stored preferences and the active
// scene. A typical test calls Boot, opens panels with Click, which runs two frames per press, and
// reads the state those frames left. Starting a game goes through OpenGameMode, a button of that
// panel, the intro's skip button for a new game, and then UntilLevel. Managers reached through
// Instance() outlive a scene load, while references to menu or level objects do not, so tests look
// those up again after a load.
class MenuFlow : public test::MenuSceneFixture {
protected:
    // Works by looking up a component on each object, so it counts objects that carry the manager
    // and not their names. The name is compared as text with three known ones; a misspelt name
    // compiles and gives 0.
    static int Count(const char* typeName) {
        int count = 0;
        SceneManager::ForEachObject([&](SceneObject& object) {
            if (std::string_view(typeName) == "SaveLoadManager" && object.GetComponent<game::SaveLoadManager>())
                ++count;
            if (std::string_view(typeName) == "LocalizatonManager" && object.GetComponent<game::LocalizatonManager>())
                ++count;
            if (std::string_view(typeName) == "AdmobController" && object.GetComponent<game::AdmobController>())
                ++count;
        });
        return count;
    }
    static game::Player* LevelPlayer() { return SceneManager::FindObjectOfType<game::Player>(); }
    // Dereferences the found player without a check, so call it after UntilLevel has placed the
    // player.
    static float PlayerZ() { return LevelPlayer()->GetTransform().Position().z; }
    // Compares clip names over the list of started sounds, so the result is a running total and
    // not the number now playing. Tests tell a new sound from an old one by the rise, as from 0 to
    // 1 for "select".
    static int SoundsOf(std::string_view clip) {
        const auto& sounds = AudioService::Instance().StartedSounds();
        return static_cast<int>(
            std::count_if(sounds.begin(), sounds.end(), [clip](const auto& sound) { return sound.clipName == clip; }));
    }
    // Runs frames until the level is up (the loading bar takes a few).
    static void UntilLevel() {
        // The cap of 120 frames is two seconds at 60 frames per second, so a level that does not
        // come up fails the assertion below instead of hanging the run. If the scene is already
        // "hospital" the loop does nothing and just the five frames at the end run.
        for (int i = 0; i < 120 && SceneName() != "hospital"; ++i) Frames(1);
        ASSERT_EQ(SceneName(), "hospital");
        Frames(5);  // the level places its player after its first frame
    }
    static void OpenGameMode() {
        // The main menu has to be the shown panel here, because Click asserts that its target is
        // active. A failed assertion inside a helper ends the helper and marks the test as failed,
        // but the calling test goes on.
        Click(Menu().Play);
        ASSERT_TRUE(Menu().GameModeMenu->Object().ActiveSelf());
    }
};

TEST_F(MenuFlow, BootOpensTheMenuAndAFirstStartOffersNoContinue) {
    Boot();
    EXPECT_FALSE(Log::CapturedContains("error")) << "a clean start logs no error";
    game::MainMenu& menu = Menu();
    EXPECT_TRUE(menu.Object().ActiveInHierarchy());
    EXPECT_EQ(Caption(menu.Play), game::LocalizatonManager::Text("play"));
    EXPECT_EQ(Caption(menu.RateGame), game::LocalizatonManager::Text("rate_game"));
    auto* controller = SceneManager::FindObjectOfType<game::MainMenuController>();
    ASSERT_NE(controller, nullptr);
    EXPECT_TRUE(controller->audioSource->IsPlaying()) << "the menu music plays";
    EXPECT_TRUE(controller->audioSource->Clip()->IsStreamed()) << "from its file, never decoded whole";
    // A cast to a reference throws if another backend is running, so the test fails here rather
    // than reading the wrong object.
    const auto& silent = dynamic_cast<const engine::SilentAudioBackend&>(engine::AudioService::Instance().Backend());
    EXPECT_FLOAT_EQ(silent.Listener().volume, 1.0f) << "a listener hears it";

    OpenGameMode();
    EXPECT_FALSE(menu.Object().ActiveSelf());
    // SetUp gave this test an empty data folder and nothing has been saved since, which is the
    // state of a first start.
    EXPECT_FALSE(menu.GameModeMenu->ContinueGame->Object().ActiveSelf()) << "no save file, no continue";
    EXPECT_EQ(Caption(menu.GameModeMenu->NewGame), game::LocalizatonManager::Text("new_game"));
    Click(menu.GameModeMenu->Back);
    EXPECT_TRUE(menu.Object().ActiveSelf()) << "back from the game mode panel shows the main menu";
    // Two presses have been made so far, Play and Back. The lower bound leaves room for further
    // clicks without letting a silent button pass.
    EXPECT_GE(SoundsOf("button-click"), 2) << "each press clicks";

    Click(menu.RateGame);
    ASSERT_EQ(Application::OpenedLinks().size(), 1u);
    EXPECT_EQ(Application::OpenedLinks().back(),
              std::string(game::MainMenu::STORE_LINK_PREFIX) + std::string(Application::Identifier()));
    Click(menu.Quit);
    EXPECT_TRUE(Application::QuitRequested());
}

TEST_F(MenuFlow, ContinueLoadsTheCheckpointBehindTheLoadingBarAndAnInterstitial) {
    // The platform is set before Boot so that the managers created during the boot already see
    // Android. The desktop test below differs in this setting and expects no card.
    Application::SetPlatform(RuntimePlatform::Android);
    Boot();
    // A checkpoint index above 0 together with a written file is what makes the continue button
    // appear. The save comes before the panel opens, since the button is checked right after that.
    game::SaveLoadManager::Instance()->savedData.autoSaveIndex = 2;
    game::SaveLoadManager::Instance()->Save();
    Seconds(1.5f);  // the interstitial loads
    OpenGameMode();
    const engine::Ref<engine::Button> continueButton = Menu().GameModeMenu->ContinueGame;
    ASSERT_TRUE(continueButton->Object().ActiveSelf());
    EXPECT_EQ(Caption(continueButton), game::LocalizatonManager::Text("continue"));

    auto* controller = SceneManager::FindObjectOfType<game::MainMenuController>();
    Click(continueButton);
    EXPECT_TRUE(Ads().IsShowingCard()) << "continuing shows the loaded interstitial";
    EXPECT_TRUE(controller->Loading->ActiveSelf());
    // A second press while loading starts nothing more.
    controller->ContinueGame();
    UntilLevel();
    // A new game starts near z = 1 and checkpoint 2 near z = 17, so the tolerance of 0.3 allows
    // for a little settling but cannot confuse the two starts.
    EXPECT_NEAR(PlayerZ(), 17.0f, 0.3f) << "the player starts at checkpoint 2";
    // The managers came up with the boot and must live on through the menu and into the level. A
    // count of 2 would mean that a scene load had made a second copy, and 0 that the first was
    // lost.
    EXPECT_EQ(Count("SaveLoadManager"), 1);
    EXPECT_EQ(Count("LocalizatonManager"), 1);
    EXPECT_EQ(Count("AdmobController"), 1);

    // Waits for the card's full showing time plus its closing delay, on top of the frames
    // UntilLevel has already run, so the card's whole life is covered wherever the loading ended.
    Seconds(OfflineAdvertisingService::INTERSTITIAL_SECONDS + OfflineAdvertisingService::HEADLESS_CLOSE_SECONDS);
    EXPECT_FALSE(Ads().IsShowingCard()) << "a headless card closes itself";
    EXPECT_EQ(Time::TimeScale(), 1.0f) << "the game runs again after the card";
    // This has to be an assertion that stops the test, because the next line dereferences the
    // pointer.
    ASSERT_NE(game::AdmobController::Instance()->CurrentInterstitial(), nullptr);
    EXPECT_FALSE(game::AdmobController::Instance()->CurrentInterstitial()->IsLoaded()) << "a new one is loading";
}

TEST_F(MenuFlow, ContinueOnADesktopShowsNoInterstitial) {
    Application::SetPlatform(RuntimePlatform::LinuxDesktop);
    Boot();
    game::SaveLoadManager::Instance()->savedData.autoSaveIndex = 2;
    game::SaveLoadManager::Instance()->Save();
    // Twice the 1.5 seconds that suffice on Android, so a missing card is due to the platform and
    // not to an advertisement that was still loading.
    Seconds(3.0f);  // time enough for an interstitial to load
    OpenGameMode();
    Click(Menu().GameModeMenu->ContinueGame);
    EXPECT_FALSE(Ads().IsShowingCard());
    UntilLevel();
    EXPECT_EQ(Time::TimeScale(), 1.0f) << "the level runs at once";
}

TEST_F(MenuFlow, NewGameOverACheckpointAsksFirstThenRunsTheIntroAndLoadsAFreshLevel) {
    Boot();
    // A non-zero checkpoint is what puts a save at stake. Tests that start a new game without one
    // go from the same button straight to the intro, with no question in between.
    game::SaveLoadManager::Instance()->savedData.autoSaveIndex = 1;
    game::SaveLoadManager::Instance()->Save();
    OpenGameMode();
    auto* controller = SceneManager::FindObjectOfType<game::MainMenuController>();
    // This reference, the controller and the panel below belong to the menu scene. They are valid
    // until UntilLevel, and after it the test reads nothing but the player and the save manager.
    auto& show = *controller->SlideShowController;
    game::GameModeMenu& mode = *Menu().GameModeMenu;
    const auto savePath = game::SaveLoadManager::Instance()->SavedDataPath();
    Click(mode.NewGame);
    ASSERT_TRUE(mode.NewGameQuestion->ActiveInHierarchy()) << "the save is at stake: the player is asked";
    EXPECT_EQ(mode.QuestionText->text, game::LocalizatonManager::Text("new_game_question"));
    EXPECT_FALSE(show.IsShowing());
    EXPECT_TRUE(std::filesystem::exists(savePath));
    Click(mode.KeepSave);
    EXPECT_FALSE(mode.NewGameQuestion->ActiveInHierarchy());
    EXPECT_TRUE(mode.Object().ActiveInHierarchy()) << "back on the panel";
    EXPECT_TRUE(std::filesystem::exists(savePath)) << "keeping the save keeps it";
    // Keeping the save closed the question without starting anything, so the same button has to
    // ask again before StartAnew can be pressed.
    Click(mode.NewGame);
    Click(mode.StartAnew);
    EXPECT_FALSE(mode.NewGameQuestion->ActiveInHierarchy());
    EXPECT_TRUE(show.IsShowing());
    EXPECT_TRUE(show.BlackBack->ActiveSelf());
    EXPECT_EQ(Caption(show.SkipButton), game::LocalizatonManager::Text("skip"));
    EXPECT_FALSE(std::filesystem::exists(game::SaveLoadManager::Instance()->SavedDataPath())) << "a new game forgets";
    // Gives the show 180 frames to bring up its first picture and caption. Right after the press
    // the test checks just the black background and the skip button.
    Seconds(3.0f);
    EXPECT_TRUE(show.Image->sprite) << "the first picture is up";
    EXPECT_EQ(show.Text->text, game::LocalizatonManager::Text("slideshow_1_1"));
    // New game again while the show runs changes nothing.
    controller->StartNewGame();
    Click(show.SkipButton);
    EXPECT_FALSE(show.IsShowing());
    EXPECT_FALSE(show.BlackBack->ActiveSelf());
    EXPECT_TRUE(controller->Loading->ActiveSelf()) << "skipping starts the loading at once";
    UntilLevel();
    EXPECT_NEAR(PlayerZ(), 1.0f, 0.3f) << "the new-game spot";
    // The file was already deleted when the show began; this checks that the copy in memory was
    // reset as well, so the level did not start from checkpoint 1.
    EXPECT_EQ(game::SaveLoadManager::Instance()->savedData.autoSaveIndex, 0);
}

// Music never stops dead: the menu's theme fades into the intro's, the intro's fades out while
// the level loads, and the level's sound comes up from its first frame.
TEST_F(MenuFlow, TheMusicFadesFromTheMenuIntoTheIntroAndTheLevelWithoutAHole) {
    Boot();
    OpenGameMode();
    auto* controller = SceneManager::FindObjectOfType<game::MainMenuController>();
    AudioSource& music = *controller->audioSource;
    // Read before the fade starts, because the later checks measure the fade against this volume.
    const float full = music.Volume();
    ASSERT_GT(full, 0.0f);
    ASSERT_EQ(music.Clip(), controller->MenuTheme);
    Click(Menu().GameModeMenu->NewGame);
    // 0.05 seconds is three frames, so the fade has barely begun. The menu's theme must still be
    // the clip and stand above 80 percent of its volume; an immediate switch to the intro would
    // fail both checks.
    Seconds(0.05f);
    EXPECT_TRUE(music.IsPlaying());
    EXPECT_EQ(music.Clip(), controller->MenuTheme);
    EXPECT_GT(music.Volume(), 0.8f * full) << "the menu's theme cut off";
    // Both themes share one audio source, so the fade goes out and then in. After one fade length
    // the clip has been exchanged, and after a second one the new clip is back at the full volume.
    Seconds(game::MainMenuController::MUSIC_FADE_SECONDS);
    EXPECT_EQ(music.Clip(), controller->StartSlideShowTheme);
    EXPECT_TRUE(music.IsPlaying());
    Seconds(game::MainMenuController::MUSIC_FADE_SECONDS);
    EXPECT_FLOAT_EQ(music.Volume(), full);

    Click(controller->SlideShowController->SkipButton);
    // Starts as false so that the expectation after the loop fails if no frame was sampled, as
    // when the scene changed before the loop began.
    bool wasOn = false;
    for (int i = 0; i < 120 && SceneName() != "hospital"; ++i) {
        // Leaves before the music is read again, because the source belongs to the menu scene and
        // the reference must not be used once another scene is active.
        if (SceneName() != "main-menu") break;
        // Sound needs three things at once: the source plays, its own volume is above zero and the
        // listener's volume is above zero. Any one of them at zero would be a hole in the music.
        wasOn = music.IsPlaying() && music.Volume() > 0.0f && AudioListener::Volume() > 0.0f;
        if (!wasOn) break;
        Frames(1);
    }
    EXPECT_TRUE(wasOn) << "silence before the level was up";
    UntilLevel();
    Seconds(0.5f);
    EXPECT_GT(AudioListener::Volume(), 0.2f) << "the level's sound comes up from its first frame";
}

TEST_F(MenuFlow, ChoosingRussianStoresItAndEveryPanelAndTheLevelSpeakIt) {
    // With no stored language the game falls back on the system's, which is set to English. Both
    // lines have to come before Boot, where the language is chosen.
    Preferences::DeleteKey("language");
    Application::SetSystemLanguage(SystemLanguage::English);
    Boot();
    game::MainMenu& menu = Menu();
    Click(menu.OpenSettingsButton);
    game::Settings& settings = *menu.SettingsController;
    ASSERT_TRUE(settings.Object().ActiveSelf());
    Frames(1);
    EXPECT_EQ(Preferences::GetString("language"), "En") << "the first opening stores the language in use";

    Click(settings.EnglishLanguage);
    EXPECT_EQ(SoundsOf("select"), 0) << "the language in use: no sound, no change";
    Click(settings.RussianLanguage);
    // One more than the 0 after the click on English, so the sound belongs to the change of
    // language and not to the press itself.
    EXPECT_EQ(SoundsOf("select"), 1);
    EXPECT_EQ(Preferences::GetString("language"), "Ru");
    EXPECT_EQ(game::LocalizatonManager::Instance()->CurrentLanguage, game::LANGUAGE::Ru);
    EXPECT_EQ(settings.LanguageHeader->text, game::LocalizatonManager::Text("language") + ":");
    EXPECT_EQ(settings.RussianLanguage->Object().GetComponentInChildren<Text>(true)->color,
              game::Settings::ACTIVE_OPTION_COLOR);
    EXPECT_EQ(settings.EnglishLanguage->Object().GetComponentInChildren<Text>(true)->color,
              game::Settings::NOT_ACTIVE_OPTION_COLOR);

    Click(settings.Back);
    EXPECT_FALSE(settings.Object().ActiveSelf());
    ASSERT_TRUE(menu.Object().ActiveSelf()) << "closing the settings brings the main menu back";
    EXPECT_EQ(Caption(menu.Play), "Играть") << "the main menu reopened in Russian";

    OpenGameMode();
    Click(menu.GameModeMenu->NewGame);
    Click(SceneManager::FindObjectOfType<game::MainMenuController>()->SlideShowController->SkipButton);
    UntilLevel();
    // Taken after UntilLevel, since the canvas belongs to the level's player. Its captions were
    // set up in a new scene, so Russian here shows that the choice crossed the scene load.
    game::UICanvas& canvas = *LevelPlayer()->UICanvas;
    Click(canvas.PauseButton);
    EXPECT_EQ(canvas.BackButtonText->text, "Продолжить") << "the level's texts are Russian";
}

TEST_F(MenuFlow, ALanguageGivenForTheRunWinsOverTheStoredOneAndLeavesItUntilThePlayerChooses) {
    // The stored language and the one for this run differ on purpose, so the caption below shows
    // which of them won.
    Preferences::SetString("language", "Ru");
    Application::SetLanguageForRun(SystemLanguage::English);
    Boot();
    game::MainMenu& menu = Menu();
    EXPECT_EQ(Caption(menu.Play), "Play");
    Click(menu.OpenSettingsButton);
    game::Settings& settings = *menu.SettingsController;
    Frames(1);
    EXPECT_EQ(Preferences::GetString("language"), "Ru") << "the run's language is not stored";
    EXPECT_EQ(settings.EnglishLanguage->Object().GetComponentInChildren<Text>(true)->color,
              game::Settings::ACTIVE_OPTION_COLOR)
        << "the panel marks the language in use";
    // The reload ends the life of the menu and settings references above, which is why the lines
    // after it call Menu() afresh.
    ASSERT_TRUE(SceneManager::LoadScene("main-menu"));
    Frames(2);
    EXPECT_EQ(Caption(Menu().Play), "Play") << "the run keeps its language across scenes";

    Click(Menu().OpenSettingsButton);
    Frames(1);
    // The run is already in English, and pressing the language in use changes nothing. Going to
    // Russian first makes the following press on English a real choice, which is then stored and
    // ends the language given for the run.
    Click(Menu().SettingsController->RussianLanguage);
    EXPECT_EQ(game::LocalizatonManager::Instance()->CurrentLanguage, game::LANGUAGE::Ru);
    Click(Menu().SettingsController->EnglishLanguage);
    EXPECT_EQ(Preferences::GetString("language"), "En") << "the player's own choice is stored";
    EXPECT_FALSE(Application::LanguageForRun().has_value());
}

TEST_F(MenuFlow, TheSensitivityLastsUntilTheMenuOpensAgain) {
    Boot();
    game::MainMenu& menu = Menu();
    Click(menu.OpenSettingsButton);
    Slider& slider = *menu.SettingsController->SensivitySlider;
    EXPECT_FLOAT_EQ(slider.Value(), 0.6f);
    // A press at the right end of the slider sets its highest value.
    const UiRect area = slider.GetComponent<RectTransform>()->ScreenRect();
    // Click presses the middle of an element, so this press is made by hand. One unit inside the
    // right edge keeps the pointer on the slider, and the value may then fall slightly short of
    // the maximum, hence the tolerance of 0.01 below.
    ScriptedInput::MoveMouse({area.X + area.Width - 1, area.Center().y});
    ScriptedInput::PressMouseButton(0);
    Frames(1);
    ScriptedInput::ReleaseMouseButton(0);
    Frames(1);
    EXPECT_NEAR(game::GlobalSettings::Instance()->CameraRotationSensivity, slider.MaxValue(), 0.01f);
    // The sensitivity is back at its default of 0.6 after this load, so it is not kept like the
    // language. The slider reference is dead from here on.
    ASSERT_TRUE(SceneManager::LoadScene("main-menu"));
    Frames(2);
    EXPECT_FLOAT_EQ(game::GlobalSettings::Instance()->CameraRotationSensivity, 0.6f);
}

TEST_F(MenuFlow, FiveRewardedVideosUnlockSuperSpeedForTheNextLevel) {
    Boot();
    game::MainMenu& menu = Menu();
    Click(menu.ModsButton);
    auto* mods = FindIncludingInactive<game::Mods>();
    ASSERT_TRUE(mods->Object().ActiveSelf());
    // The number is how many videos are still to be watched; it falls by one for each video seen
    // to its end.
    EXPECT_EQ(Caption(mods->SuperSpeedButton), "5 \u25B6");
    EXPECT_TRUE(mods->watchAdLabel->ActiveSelf());

    Click(mods->SuperSpeedButton);  // the first video has not loaded yet: nothing happens
    EXPECT_FALSE(Ads().IsShowingCard());
    Seconds(1.5f);
    Click(mods->SuperSpeedButton);
    ASSERT_TRUE(Ads().IsShowingCard());
    Click(Ads().CardCloseButton()->GetComponent<Button>());  // closed early
    Frames(2);
    EXPECT_EQ(Caption(mods->SuperSpeedButton), "5 \u25B6") << "a video closed early grants nothing";

    // Each round waits for a new video to load, because showing one uses it up.
    for (int watched = 1; watched <= 5; ++watched) {
        Seconds(1.5f);  // the next video loads
        Click(mods->SuperSpeedButton);
        ASSERT_TRUE(Ads().IsShowingCard()) << "video " << watched;
        // The extra 0.2 seconds are 12 frames of slack, so the card has closed and the reward has
        // been counted before the checks.
        Seconds(OfflineAdvertisingService::REWARDED_VIDEO_SECONDS + 0.2f);
        EXPECT_FALSE(Ads().IsShowingCard());
        // After the first video the caption reads 4 and after the fourth it reads 1. The fifth
        // unlocks the mod, and the caption turns into the word for enabling it, which is checked
        // after the loop.
        if (watched < 5) {
            EXPECT_EQ(Caption(mods->SuperSpeedButton), std::to_string(5 - watched) + " \u25B6");
        }
    }
    EXPECT_EQ(Preferences::GetInt("super-speed-ad"), 0);
    EXPECT_FALSE(mods->watchAdLabel->ActiveSelf());
    EXPECT_EQ(Caption(mods->SuperSpeedButton), game::LocalizatonManager::Text("enable"));
    // Unlocking does not switch the mod on: it starts with the disabled colour and needs one more
    // press.
    EXPECT_EQ(mods->SuperSpeedButton->Object().GetComponentInChildren<Text>(true)->color, mods->disabledColor);
    Click(mods->SuperSpeedButton);
    EXPECT_EQ(Caption(mods->SuperSpeedButton), game::LocalizatonManager::Text("disable"));
    EXPECT_EQ(mods->SuperSpeedButton->Object().GetComponentInChildren<Text>(true)->color, mods->enabledColor);

    Click(mods->Back);  // closing the panel saves the preferences
    ASSERT_TRUE(menu.Object().ActiveSelf());
    Preferences::SetFilePath(Preferences::FilePath());  // as the next run reads them
    EXPECT_EQ(Preferences::GetInt("super-speed"), 1);
    EXPECT_EQ(Preferences::GetInt("super-speed-ad"), 0);

    OpenGameMode();
    Click(menu.GameModeMenu->NewGame);
    Click(SceneManager::FindObjectOfType<game::MainMenuController>()->SlideShowController->SkipButton);
    UntilLevel();
    EXPECT_FLOAT_EQ(SceneManager::FindObjectOfType<game::PlayerMovement>()->MovementSpeed, 3.5f);
}

TEST_F(MenuFlow, AFinishedGameEndsWithTheFinalShowAndTheCreditsOnce) {
    Preferences::SetInt("finish-game", 1);
    Boot();
    // Held across the scene loads below, which works because the save manager is not rebuilt with
    // the scene.
    game::SaveLoadManager& saves = *game::SaveLoadManager::Instance();
    saves.savedData.autoSaveIndex = 3;
    saves.Save();
    saves.savedData.isGameFinished = true;  // as the level's ending leaves it
    // The menu looks at the finished flag as it starts, so the scene has to be loaded again after
    // the flag was set in memory.
    ASSERT_TRUE(SceneManager::LoadScene("main-menu"));
    Frames(2);
    auto* controller = SceneManager::FindObjectOfType<game::MainMenuController>();
    auto& show = *controller->SlideShowController;
    EXPECT_TRUE(show.IsShowing());
    EXPECT_FALSE(controller->MainMenu->ActiveSelf());
    EXPECT_EQ(controller->audioSource->Clip(), controller->EndSlideShowTheme);

    // The cap is 7200 frames, 120 seconds of game time, so a show that does not end fails the next
    // assertion instead of looping forever.
    for (int i = 0; i < 60 * 120 && show.IsShowing(); ++i) Frames(1);
    ASSERT_FALSE(show.IsShowing());
    EXPECT_FALSE(saves.savedData.isGameFinished) << "the save data is reset before the credits";
    EXPECT_EQ(saves.savedData.autoSaveIndex, 0);
    auto* credits = FindIncludingInactive<game::Credits>();
    ASSERT_TRUE(credits->Object().ActiveSelf());
    EXPECT_TRUE(credits->IsRolling());
    EXPECT_EQ(controller->audioSource->Clip()->Name(), "titles-theme-1");
    EXPECT_TRUE(credits->EnTitles->Object().ActiveSelf());
    EXPECT_FALSE(credits->RuTitles->Object().ActiveSelf());

    // The two waits bracket the end of the roll: it is still moving after 45 seconds and is over
    // by 51.
    Seconds(45.0f);
    EXPECT_TRUE(credits->IsRolling()) << "the roll takes about 50 s";
    Seconds(6.0f);
    EXPECT_FALSE(credits->Object().ActiveSelf());
    EXPECT_TRUE(controller->MainMenu->ActiveSelf());
    EXPECT_EQ(controller->audioSource->Clip(), controller->MenuTheme);
    EXPECT_FLOAT_EQ(credits->EnTitles->anchoredPosition.y, game::Credits::TITLES_START_POSITION);
    OpenGameMode();
    EXPECT_FALSE(Menu().GameModeMenu->ContinueGame->Object().ActiveSelf());
    // The preference is still 1 when the menu is loaded once more below and shows no slide show.
    // What starts the show is the flag in the save data, which was cleared, and not this value.
    EXPECT_EQ(Preferences::GetInt("finish-game"), 1);

    // The next start of the menu opens the main menu: the show came once.
    ASSERT_TRUE(SceneManager::LoadScene("main-menu"));
    Frames(2);
    EXPECT_FALSE(SceneManager::FindObjectOfType<game::MainMenuController>()->SlideShowController->IsShowing());
}

TEST_F(MenuFlow, BackDuringTheCreditsStopsTheRussianRollAndBringsTheMenuMusicBack) {
    Preferences::SetString("language", "Ru");
    Boot();
    game::MainMenu& menu = Menu();
    Click(menu.OpenCreditsButton);
    auto* credits = FindIncludingInactive<game::Credits>();
    auto* controller = SceneManager::FindObjectOfType<game::MainMenuController>();
    ASSERT_TRUE(credits->RuTitles->Object().ActiveSelf());
    EXPECT_FALSE(credits->EnTitles->Object().ActiveSelf());
    Seconds(5.0f);
    // More than 300 units in 5 seconds shows that the roll is well under way, so Back interrupts
    // it in the middle.
    EXPECT_GT(credits->RuTitles->anchoredPosition.y, game::Credits::TITLES_START_POSITION + 300.0f);
    Click(credits->Back);
    EXPECT_FALSE(credits->Object().ActiveSelf());
    EXPECT_FALSE(credits->RuTitles->Object().ActiveSelf());
    // An interrupted roll must also return its titles to the start, or the next opening would
    // begin part of the way through.
    EXPECT_FLOAT_EQ(credits->RuTitles->anchoredPosition.y, game::Credits::TITLES_START_POSITION);
    EXPECT_TRUE(menu.Object().ActiveSelf());
    EXPECT_EQ(controller->audioSource->Clip(), controller->MenuTheme);
    EXPECT_TRUE(controller->audioSource->IsPlaying());
}

TEST_F(MenuFlow, TheLevelLeadsBackToTheMenuFromThePauseAndAfterDeath) {
    Boot();
    OpenGameMode();
    Click(Menu().GameModeMenu->NewGame);
    Click(SceneManager::FindObjectOfType<game::MainMenuController>()->SlideShowController->SkipButton);
    UntilLevel();

    game::UICanvas* canvas = LevelPlayer()->UICanvas.Get();
    Click(canvas->PauseButton);
    ASSERT_TRUE(canvas->PausePanel->ActiveSelf());
    // The settings behind the pause panel, and back to it.
    Click(canvas->ToSettings);
    ASSERT_TRUE(canvas->Settings->ActiveSelf());
    auto* settings = canvas->Settings->GetComponent<game::Settings>();
    ASSERT_NE(settings, nullptr);
    EXPECT_EQ(settings->Sensivity->text, game::LocalizatonManager::Text("sensivity"));
    Click(settings->Back);
    EXPECT_FALSE(canvas->Settings->ActiveSelf());
    EXPECT_TRUE(canvas->PausePanel->ActiveSelf());
    // The canvas gives access to the caption and not to the button, so the button is reached as
    // the parent of its text. The restart and menu buttons of the death panel are found in the
    // same way.
    Click(canvas->ToMenuButtonText->GetTransform().Parent()->Object().GetComponent<Button>());
    Frames(2);
    ASSERT_EQ(SceneName(), "main-menu");
    // The level was left while paused, so the time scale has to be restored on the way out or the
    // menu would run in stopped time.
    EXPECT_EQ(Time::TimeScale(), 1.0f);
    EXPECT_TRUE(Menu().Object().ActiveSelf());

    OpenGameMode();
    Click(Menu().GameModeMenu->NewGame);
    Click(SceneManager::FindObjectOfType<game::MainMenuController>()->SlideShowController->SkipButton);
    UntilLevel();
    auto die = [] {
        // Looked up on each call, because the restart between the two deaths replaces the player.
        game::Player* player = LevelPlayer();
        while (player->healthPoints > 0) player->ReceiveDamage();
        Frames(2);
        ASSERT_TRUE(player->UICanvas->DeathPanel->ActiveSelf());
    };
    die();
    // Kept to compare addresses; the object it points to is gone after the restart and must not be
    // read.
    const SceneObject* before = &LevelPlayer()->Object();
    Click(LevelPlayer()->UICanvas->RestartButtonText->GetTransform().Parent()->Object().GetComponent<Button>());
    // The scene name can still be "hospital" from before the restart, so the wait may consist of
    // just the five closing frames.
    UntilLevel();
    EXPECT_NE(&LevelPlayer()->Object(), before) << "restart loads the level anew";
    EXPECT_GT(LevelPlayer()->healthPoints, 0);
    die();
    Click(LevelPlayer()->UICanvas->MenuButtonText->GetTransform().Parent()->Object().GetComponent<Button>());
    Frames(2);
    EXPECT_EQ(SceneName(), "main-menu");
}

TEST_F(MenuFlow, ALevelThatCannotBeBuiltBringsTheMenuAndTheSoundBack) {
    Boot();
    // Registering the name again after SetUp puts this builder in place of the real level.
    // Returning false is how a builder reports that its scene could not be made.
    SceneManager::RegisterScene("hospital", [](Scene&) {
        Log::Error("test: this level cannot be built");
        return false;
    });
    OpenGameMode();
    auto* controller = SceneManager::FindObjectOfType<game::MainMenuController>();
    Click(Menu().GameModeMenu->NewGame);
    Click(controller->SlideShowController->SkipButton);
    // UntilLevel cannot be used here, since it asserts that the level comes up.
    Frames(5);
    EXPECT_EQ(SceneName(), "main-menu");
    EXPECT_TRUE(Log::CapturedContains("could not be loaded; back to the menu"));
    EXPECT_FALSE(controller->Loading->ActiveSelf());
    EXPECT_EQ(AudioListener::Volume(), 1.0f);
    EXPECT_TRUE(controller->audioSource->IsPlaying());
    EXPECT_TRUE(Menu().GameModeMenu->Object().ActiveInHierarchy()) << "the panel the game was started from";
    EXPECT_FALSE(controller->IsStartingGame()) << "the player may try again";
}

TEST_F(MenuFlow, AMenuStartedOnItsOwnCreatesTheRunWideManagers) {
    ASSERT_TRUE(SceneManager::LoadScene("main-menu"));
    Frames(3);
    EXPECT_NE(SceneManager::Find("SaveLoadManager"), nullptr);
    // The object's name is spelled differently from its component type, LocalizatonManager, so the
    // lookup by name must use this spelling.
    EXPECT_NE(SceneManager::Find("LocalizationManager"), nullptr);
    EXPECT_NE(game::GlobalSettings::Instance(), nullptr);
    EXPECT_NE(game::UISoundsController::Instance(), nullptr);
    EXPECT_NE(game::AdmobController::Instance(), nullptr);
    EXPECT_TRUE(Menu().Object().ActiveSelf());
    OpenGameMode();
    EXPECT_FALSE(Menu().GameModeMenu->ContinueGame->Object().ActiveSelf());
}

}  // namespace

namespace {

class RunWideManagers : public test::MenuSceneFixture {};

TEST_F(RunWideManagers, ABootWithoutItsSaveManagerWaitsAndSaysSoOnce) {
    // Builds the boot by hand instead of loading its scene, so that the save manager can be left
    // out and added later.
    SceneObject& boot = SceneManager::CreateObject("Boot");
    boot.AddComponent<game::LocalizatonManager>();
    boot.AddComponent<game::GeneralInitializer>();
    // The initializer waits through half a second of frames, yet the message below must appear
    // once and not once per frame.
    Frames(30);
    EXPECT_NE(SceneName(), "main-menu");
    EXPECT_EQ(Log::CapturedCount("no SaveLoadManager is registered"), 1);
    SceneManager::CreateObject("Saves").AddComponent<game::SaveLoadManager>();
    Frames(3);
    EXPECT_EQ(SceneName(), "main-menu") << "the menu opens once the manager is there";
}

TEST_F(RunWideManagers, AReplacedAdvertisingControllerNoLongerCountsRewards) {
    Boot();
    // Added after Boot, so it takes over from a controller that is already running and may still
    // be listening for rewards.
    SceneManager::CreateObject("Second Ads").AddComponent<game::AdmobController>();
    Frames(2);
    Seconds(1.5f);
    Click(Menu().ModsButton);
    auto* mods = FindIncludingInactive<game::Mods>();
    Click(mods->SuperSpeedButton);
    ASSERT_TRUE(Ads().IsShowingCard());
    Seconds(OfflineAdvertisingService::REWARDED_VIDEO_SECONDS + 0.2f);
    // One video takes the count from 5 to 4. If the replaced controller still counted as well, the
    // same video would bring it to 3.
    EXPECT_EQ(Preferences::GetInt("super-speed-ad"), 4) << "one reward, counted once";
    EXPECT_EQ(Caption(mods->SuperSpeedButton), "4 \u25B6");
}

}  // namespace
