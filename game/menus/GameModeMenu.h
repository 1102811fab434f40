#pragma once

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"

namespace game {

class MainMenuController;

// The panel that opens on play: new game, continue (only when a checkpoint is saved) and back.
class GameModeMenu : public engine::Component {
public:
    engine::Ref<engine::Button> NewGame;
    engine::Ref<engine::Button> ContinueGame;
    engine::Ref<engine::Button> Back;
    engine::Ref<engine::Text> CampaignText;
    engine::Ref<game::MainMenuController> MenuController;
    // New game over a saved checkpoint asks first, since it deletes the save: a question over
    // the panel, whose StartAnew starts the new game and KeepSave goes back to the panel. Without
    // it in the level data, New game starts at once.
    engine::Ref<engine::SceneObject> NewGameQuestion;
    engine::Ref<engine::Text> QuestionText;
    engine::Ref<engine::Button> StartAnew;
    engine::Ref<engine::Button> KeepSave;

    // Raised when the panel closes (is disabled); the main menu shows itself again.
    engine::Event<> Disabled;

protected:
    void OnCreated() override;
    void OnEnabled() override;
    void OnDisabled() override;
    void OnDestroyed() override;

private:
    void OnNewGame();
    void OnStartAnew();
    void CloseQuestion();
    void OnContinueGame();
    void OnBackButtonClick();
};

}  // namespace game
