#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/Button.h"

namespace game {

class GameModeMenu;
class MainMenuController;
class Settings;

// The main menu panel: play, settings, credits, mods, rate the game, quit. The settings and
// game mode panels bring it back through their Disabled events; the credits and the mods panel
// activate it themselves.
class MainMenu : public engine::Component {
public:
    static constexpr const char* STORE_LINK_PREFIX = "market://details?id=";

    engine::Ref<engine::Button> Play;
    engine::Ref<engine::Button> OpenSettingsButton;
    engine::Ref<engine::SceneObject> Settings;
    engine::Ref<game::Settings> SettingsController;
    engine::Ref<engine::Button> OpenCreditsButton;
    engine::Ref<engine::SceneObject> Credits;
    engine::Ref<engine::Button> ModsButton;
    engine::Ref<engine::SceneObject> Mods;
    engine::Ref<engine::Button> Quit;
    engine::Ref<engine::Button> RateGame;
    engine::Ref<game::MainMenuController> Controller;
    engine::Ref<game::GameModeMenu> GameModeMenu;

protected:
    void OnCreated() override;
    void OnEnabled() override;
    void OnDisabled() override;
    void OnDestroyed() override;

private:
    void OnPlayButtonClicked();
    void OpenSettings();
    void OpenCredits();
    void QuitGame();
    void OnRateGame();
    void OnModsButtonClicked();
    void OnChildMenuClosed();
    void UpdateUIControls();
    void ResetUIControls();
    void OpenPanel(engine::SceneObject* panel);
};

}  // namespace game
