/*
 * Registers the menu scene's component types with the engine's type registry, pairing text names
 * with C++ types, fields and methods. Each chain of calls describes one type, so the same name can
 * serve as a type in one place and as a field in another, as "Settings" does. The names are
 * separate string literals: renaming a C++ member does not change its registered name, and data
 * that uses a name depends on its exact spelling, "Sensivity" included.
 */
#include "game/menus/MenuTypes.h"

#include "engine/data/TypeRegistry.h"
#include "game/core/EditorInitializer.h"
#include "game/core/GeneralInitializer.h"
#include "game/menus/AdmobController.h"
#include "game/menus/GameModeMenu.h"
#include "game/menus/KeyBindingButton.h"
#include "game/menus/KeyBindingsReset.h"
#include "game/menus/MainMenu.h"
#include "game/menus/MainMenuController.h"
#include "game/menus/Mods.h"
#include "game/menus/SettingCaption.h"
#include "game/menus/SettingSlider.h"
#include "game/menus/SettingSwitch.h"
#include "game/menus/Settings.h"
#include "game/menus/SettingsTabs.h"
#include "game/menus/UIButton.h"
#include "game/menus/UISoundsController.h"
#include "game/presentation/Credits.h"
#include "game/presentation/SlideShowController.h"

namespace game {

// Every public field is layout from the level data. The controllers' own state (loads, shows,
// sounds, advertisements) is set from code only.
void RegisterMenuTypes() {
    using engine::TypeRegistry;
    // LoadMainMenu is registered as a method, so it can be found by its text name as well as
    // called from C++.
    TypeRegistry::Register<GeneralInitializer>("GeneralInitializer")
        .Method("LoadMainMenu", &GeneralInitializer::LoadMainMenu);
    TypeRegistry::Register<EditorInitializer>("EditorInitializer");

    // Pairs each enumerator with its text name. Settings uses Selection from code when another
    // language is picked.
    TypeRegistry::RegisterEnum<UISoundType>({{"Click", UISoundType::Click}, {"Selection", UISoundType::Selection}});
    TypeRegistry::Register<UISoundsController>("UISoundsController");
    TypeRegistry::Register<UIButton>("UIButton").Field("SoundType", &UIButton::SoundType);
    // MainMenuController::ContinueGame calls ShowInterstitial directly, so the registered name is
    // an additional way in and not the only one.
    TypeRegistry::Register<AdmobController>("AdmobController")
        .Method("ShowInterstitial", &AdmobController::ShowInterstitial);

    // The two shows are also started straight from MainMenuController: the final one when a
    // finished game is found, the start one for a new game. SlideShowFinished is subscribed to in
    // code and has no entry here.
    TypeRegistry::Register<SlideShowController>("SlideShowController")
        .Field("BlackBack", &SlideShowController::BlackBack)
        .Field("Image", &SlideShowController::Image)
        .Field("Text", &SlideShowController::Text)
        .Field("SkipButton", &SlideShowController::SkipButton)
        .Method("ShowStartSlideShow", &SlideShowController::ShowStartSlideShow)
        .Method("ShowFinalSlideShow", &SlideShowController::ShowFinalSlideShow);
    // MainMenu does not listen for the credits closing, as it does for the settings; the panel
    // brings the menu back itself, which is why it carries a MainMenu reference.
    TypeRegistry::Register<Credits>("Credits")
        .Field("Back", &Credits::Back)
        .Field("MainMenu", &Credits::MainMenu)
        .Field("Controller", &Credits::Controller)
        .Field("EnTitles", &Credits::EnTitles)
        .Field("RuTitles", &Credits::RuTitles);

    // The public audioSource is left out because OnCreated takes it from the controller's own
    // object. The three themes are clips that are put on that one source in turn.
    TypeRegistry::Register<MainMenuController>("MainMenuController")
        .Field("SlideShowController", &MainMenuController::SlideShowController)
        .Field("Loading", &MainMenuController::Loading)
        .Field("FilledImage", &MainMenuController::FilledImage)
        .Field("MainMenu", &MainMenuController::MainMenu)
        .Field("Credits", &MainMenuController::Credits)
        .Field("MenuTheme", &MainMenuController::MenuTheme)
        .Field("StartSlideShowTheme", &MainMenuController::StartSlideShowTheme)
        .Field("EndSlideShowTheme", &MainMenuController::EndSlideShowTheme)
        .Field("loadingText", &MainMenuController::loadingText)
        .Field("AutosavingWarningText", &MainMenuController::AutosavingWarningText)
        .Method("StartNewGame", &MainMenuController::StartNewGame)
        .Method("ContinueGame", &MainMenuController::ContinueGame);
    // Only references are listed. The click handlers are private and are connected by
    // MainMenu::OnCreated, so none of them has a method entry.
    TypeRegistry::Register<MainMenu>("MainMenu")
        .Field("Play", &MainMenu::Play)
        .Field("OpenSettingsButton", &MainMenu::OpenSettingsButton)
        .Field("Settings", &MainMenu::Settings)
        .Field("SettingsController", &MainMenu::SettingsController)
        .Field("OpenCreditsButton", &MainMenu::OpenCreditsButton)
        .Field("Credits", &MainMenu::Credits)
        .Field("ModsButton", &MainMenu::ModsButton)
        .Field("Mods", &MainMenu::Mods)
        .Field("Quit", &MainMenu::Quit)
        .Field("RateGame", &MainMenu::RateGame)
        .Field("Controller", &MainMenu::Controller)
        .Field("GameModeMenu", &MainMenu::GameModeMenu);
    // ContinueGame is a field here but a method on MainMenuController. The Disabled event that
    // MainMenu subscribes to is connected in code, so it is not listed.
    TypeRegistry::Register<GameModeMenu>("GameModeMenu")
        .Field("NewGame", &GameModeMenu::NewGame)
        .Field("ContinueGame", &GameModeMenu::ContinueGame)
        .Field("Back", &GameModeMenu::Back)
        .Field("CampaignText", &GameModeMenu::CampaignText)
        .Field("MenuController", &GameModeMenu::MenuController)
        .Field("NewGameQuestion", &GameModeMenu::NewGameQuestion)
        .Field("QuestionText", &GameModeMenu::QuestionText)
        .Field("StartAnew", &GameModeMenu::StartAnew)
        .Field("KeepSave", &GameModeMenu::KeepSave);
    // The language markers are not listed, since the code finds them as the first child of each
    // language button. The two option colours are constants of the class, unlike the colours of
    // Mods, which are fields.
    TypeRegistry::Register<Settings>("Settings")
        .Field("LanguageHeader", &Settings::LanguageHeader)
        .Field("Sensivity", &Settings::Sensivity)
        .Field("SensivitySlider", &Settings::SensivitySlider)
        .Field("EnglishLanguage", &Settings::EnglishLanguage)
        .Field("RussianLanguage", &Settings::RussianLanguage)
        .Field("Back", &Settings::Back);
    // The entries form four pairs by name, such as SoundPage with SoundTab, so another page would
    // need two more entries.
    TypeRegistry::Register<SettingsTabs>("SettingsTabs")
        .Field("GeneralPage", &SettingsTabs::GeneralPage)
        .Field("SoundPage", &SettingsTabs::SoundPage)
        .Field("DisplayPage", &SettingsTabs::DisplayPage)
        .Field("ControlsPage", &SettingsTabs::ControlsPage)
        .Field("GeneralTab", &SettingsTabs::GeneralTab)
        .Field("SoundTab", &SettingsTabs::SoundTab)
        .Field("DisplayTab", &SettingsTabs::DisplayTab)
        .Field("ControlsTab", &SettingsTabs::ControlsTab);
    TypeRegistry::Register<SettingCaption>("SettingCaption").Field("TextId", &SettingCaption::TextId);
    // One slider class serves several settings: the Setting string, "brightness" for instance,
    // selects which one an instance shows and changes. SettingSwitch works the same way with names
    // such as "invert-y".
    TypeRegistry::Register<SettingSlider>("SettingSlider").Field("Setting", &SettingSlider::Setting);
    TypeRegistry::Register<SettingSwitch>("SettingSwitch").Field("Setting", &SettingSwitch::Setting);
    TypeRegistry::Register<KeyBindingButton>("KeyBindingButton").Field("Action", &KeyBindingButton::Action);
    // No field is listed: its only reference, button, is private, so its address cannot be taken
    // here.
    TypeRegistry::Register<KeyBindingsReset>("KeyBindingsReset");
    // Both colours have defaults in the class, so there is a usable value before any data is
    // applied.
    TypeRegistry::Register<Mods>("Mods")
        .Field("moreMods", &Mods::moreMods)
        .Field("header", &Mods::header)
        .Field("SuperSpeed", &Mods::SuperSpeed)
        .Field("SuperSpeedButton", &Mods::SuperSpeedButton)
        .Field("Back", &Mods::Back)
        .Field("enabledColor", &Mods::enabledColor)
        .Field("disabledColor", &Mods::disabledColor)
        .Field("MainMenu", &Mods::MainMenu)
        .Field("watchAdLabel", &Mods::watchAdLabel)
        .Field("adHeader", &Mods::adHeader);
}

}  // namespace game
