/*
 * Connects the buttons of a menu panel to MainMenuController and fits its texts to its being shown
 * or hidden. Enabling it fills the captions from LocalizatonManager and shows ContinueGame only
 * when a checkpoint exists; disabling it closes the question, clears those captions and raises
 * Disabled. A new game passes through NewGameQuestion when there is a checkpoint to lose.
 */
#include "game/menus/GameModeMenu.h"

#include <string>

#include "engine/core/Log.h"
#include "game/menus/Captions.h"
#include "game/menus/MainMenuController.h"
#include "game/persistence/SaveLoadManager.h"
#include "game/presentation/LocalizatonManager.h"

namespace game {

namespace {

bool HasCheckpoint() {
    const SaveLoadManager* saves = SaveLoadManager::Instance();
    // No manager, saves not loaded yet and an index of 0 all count as no checkpoint.
    return saves && saves->IsLoaded && saves->savedData.autoSaveIndex > 0;
}

}  // namespace

void GameModeMenu::OnCreated() {
    if (!NewGame || !ContinueGame || !Back || !MenuController) {
        engine::Log::Error("Null here: GameModeMenu on '" + Object().Name() +
                           "' misses a part (NewGame, ContinueGame, Back, MenuController)");
    }
    // Each part is wired on its own, so a panel that misses one still works with the rest.
    if (NewGame) NewGame->onClick.AddListener(this, &GameModeMenu::OnNewGame);
    if (ContinueGame) ContinueGame->onClick.AddListener(this, &GameModeMenu::OnContinueGame);
    if (Back) Back->onClick.AddListener(this, &GameModeMenu::OnBackButtonClick);
    if (StartAnew) StartAnew->onClick.AddListener(this, &GameModeMenu::OnStartAnew);
    if (KeepSave) KeepSave->onClick.AddListener(this, &GameModeMenu::CloseQuestion);
    // Hides the question in case the level data left it switched on.
    CloseQuestion();
}

void GameModeMenu::OnDestroyed() {
    if (NewGame) NewGame->onClick.RemoveListener(this, &GameModeMenu::OnNewGame);
    if (ContinueGame) ContinueGame->onClick.RemoveListener(this, &GameModeMenu::OnContinueGame);
    if (Back) Back->onClick.RemoveListener(this, &GameModeMenu::OnBackButtonClick);
    if (StartAnew) StartAnew->onClick.RemoveListener(this, &GameModeMenu::OnStartAnew);
    if (KeepSave) KeepSave->onClick.RemoveListener(this, &GameModeMenu::CloseQuestion);
}

void GameModeMenu::OnNewGame() {
    if (!HasCheckpoint() || !NewGameQuestion) {
        if (MenuController) MenuController->StartNewGame();
        return;
    }
    // The question's texts are set as it opens; OnEnabled fills only those of the panel.
    NewGameQuestion->SetActive(true);
    if (QuestionText) QuestionText->text = LocalizatonManager::Text("new_game_question");
    SetCaption(StartAnew, LocalizatonManager::Text("new_game_start_anew"));
    SetCaption(KeepSave, LocalizatonManager::Text("back"));
}

void GameModeMenu::OnStartAnew() {
    CloseQuestion();
    if (MenuController) MenuController->StartNewGame();
}

void GameModeMenu::CloseQuestion() {
    if (NewGameQuestion) NewGameQuestion->SetActive(false);
}

void GameModeMenu::OnContinueGame() {
    if (MenuController) MenuController->ContinueGame();
}

// Switching the object off leads to OnDisabled, whose Disabled event tells the listeners, so going
// back needs no call to the controller.
void GameModeMenu::OnBackButtonClick() { Object().SetActive(false); }

void GameModeMenu::OnEnabled() {
    // Asked again whenever the panel is enabled, so a checkpoint gained or deleted since the last
    // time shows in the button.
    const bool canContinue = HasCheckpoint();
    if (ContinueGame) {
        ContinueGame->Object().SetActive(canContinue);
        if (canContinue) SetCaption(ContinueGame, LocalizatonManager::Text("continue"));
    }
    SetCaption(NewGame, LocalizatonManager::Text("new_game"));
    SetCaption(Back, LocalizatonManager::Text("back"));
    if (CampaignText) CampaignText->text = LocalizatonManager::Text("campaign");
}

void GameModeMenu::OnDisabled() {
    // Without this, a question left open would still be there when the panel is next shown.
    CloseQuestion();
    SetCaption(NewGame, "");
    // Matches OnEnabled, which gives this button a caption only when it shows it.
    if (ContinueGame && ContinueGame->Object().ActiveSelf()) SetCaption(ContinueGame, "");
    SetCaption(Back, "");
    if (CampaignText) CampaignText->text.clear();
    // Raised last, so listeners find the question closed and the captions cleared.
    Disabled.Invoke();
}

}  // namespace game
