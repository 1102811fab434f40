/*
 * Drives the main menu panel: button clicks hide it and show another panel, quit the application
 * or open a store link. OnCreated connects the handlers and OnDestroyed takes the same ones off,
 * so they stay connected while the panel is hidden. Captions follow visibility instead: they are
 * filled each time the panel is enabled and emptied when it is disabled.
 */
#include "game/menus/MainMenu.h"

#include <string>
#include <utility>
#include <vector>

#include "engine/core/Log.h"
#include "engine/platform/Application.h"
#include "engine/ui/Text.h"
#include "game/menus/Captions.h"
#include "game/menus/GameModeMenu.h"
#include "game/menus/Settings.h"
#include "game/presentation/LocalizatonManager.h"

namespace game {

void MainMenu::OnCreated() {
    // A missing reference is only logged. Every connection below has its own check, so the parts
    // that are present still work.
    if (!Play || !OpenSettingsButton || !Settings || !SettingsController || !OpenCreditsButton || !Credits ||
        !ModsButton || !Mods || !Quit || !RateGame || !GameModeMenu) {
        engine::Log::Error("Null here: MainMenu on '" + Object().Name() + "' misses a button or a panel");
    }
    if (Play) Play->onClick.AddListener(this, &MainMenu::OnPlayButtonClicked);
    if (OpenSettingsButton) OpenSettingsButton->onClick.AddListener(this, &MainMenu::OpenSettings);
    if (OpenCreditsButton) OpenCreditsButton->onClick.AddListener(this, &MainMenu::OpenCredits);
    if (Quit) Quit->onClick.AddListener(this, &MainMenu::QuitGame);
    if (RateGame) RateGame->onClick.AddListener(this, &MainMenu::OnRateGame);
    if (ModsButton) ModsButton->onClick.AddListener(this, &MainMenu::OnModsButtonClicked);
    // Settings is the object that gets shown, while SettingsController is the component on which
    // the closing event is raised, so both references are needed.
    if (SettingsController) SettingsController->Disabled.Subscribe(this, &MainMenu::OnChildMenuClosed);
    if (GameModeMenu) GameModeMenu->Disabled.Subscribe(this, &MainMenu::OnChildMenuClosed);
}

void MainMenu::OnDestroyed() {
    if (Play) Play->onClick.RemoveListener(this, &MainMenu::OnPlayButtonClicked);
    if (OpenSettingsButton) OpenSettingsButton->onClick.RemoveListener(this, &MainMenu::OpenSettings);
    if (OpenCreditsButton) OpenCreditsButton->onClick.RemoveListener(this, &MainMenu::OpenCredits);
    if (Quit) Quit->onClick.RemoveListener(this, &MainMenu::QuitGame);
    if (RateGame) RateGame->onClick.RemoveListener(this, &MainMenu::OnRateGame);
    if (ModsButton) ModsButton->onClick.RemoveListener(this, &MainMenu::OnModsButtonClicked);
    if (SettingsController) SettingsController->Disabled.Unsubscribe(this, &MainMenu::OnChildMenuClosed);
    if (GameModeMenu) GameModeMenu->Disabled.Unsubscribe(this, &MainMenu::OnChildMenuClosed);
}

void MainMenu::OnEnabled() { UpdateUIControls(); }
void MainMenu::OnDisabled() { ResetUIControls(); }

void MainMenu::OpenPanel(engine::SceneObject* panel) {
    Object().SetActive(false);
    if (panel) panel->SetActive(true);
}

// GameModeMenu refers to a component, so its scene object is taken here, after a null check
// because Object() needs a live component. The other panels are referenced as scene objects
// already.
void MainMenu::OnPlayButtonClicked() { OpenPanel(GameModeMenu ? &GameModeMenu->Object() : nullptr); }
void MainMenu::OpenSettings() { OpenPanel(Settings.Get()); }
void MainMenu::OpenCredits() { OpenPanel(Credits.Get()); }
void MainMenu::OnModsButtonClicked() { OpenPanel(Mods.Get()); }

void MainMenu::QuitGame() { engine::Application::Quit(); }

// On a desktop the link is handed to the system's opener, which takes it to whatever store
// application is set to answer "market:" links (or says it has none).
void MainMenu::OnRateGame() {
    engine::Application::OpenURL(std::string(STORE_LINK_PREFIX) + std::string(engine::Application::Identifier()));
}

// Reactivating the object leads to OnEnabled, which looks the captions up again, so a language
// chosen in the settings shows on return.
void MainMenu::OnChildMenuClosed() { Object().SetActive(true); }

void MainMenu::UpdateUIControls() {
    const std::vector<std::pair<const engine::Ref<engine::Button>*, const char*>> captions = {
        {&Play, "play"}, {&OpenSettingsButton, "settings"}, {&OpenCreditsButton, "credits"},
        {&Quit, "quit"}, {&RateGame, "rate_game"},          {&ModsButton, "mods"}};
    for (const auto& [button, id] : captions) SetCaption(*button, LocalizatonManager::Text(id));
}

void MainMenu::ResetUIControls() {
    // The same six buttons as in UpdateUIControls; one added there belongs here too.
    for (const auto* button : {&Play, &OpenSettingsButton, &OpenCreditsButton, &Quit, &RateGame, &ModsButton}) {
        SetCaption(*button, "");
    }
}

}  // namespace game
