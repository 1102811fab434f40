/*
 * Shows and hides one card by two routes: a timed sequence on the first start, and a toggle from
 * the pause panel. Both go through Show and Hide, and a flag records that the toggle opened it, so
 * that the frame check closes the card with the panel. Texts are rebuilt at every showing and
 * whenever the language or the device changes.
 */
#include "game/presentation/ControlsHint.h"

#include <optional>
#include <string>

#include "engine/data/Preferences.h"
#include "engine/platform/Application.h"
#include "game/core/EventManager.h"
#include "game/player/KeyBindings.h"
#include "game/presentation/LocalizatonManager.h"
#include "game/presentation/UICanvas.h"

namespace game {

void ControlsHint::OnCreated() {
    EventManager::GamePaused.Subscribe(this, &ControlsHint::OnGamePaused);
    // The card and its button stay up across a change of language in the settings.
    LocalizatonManager::TextsChanged.Subscribe(this, &ControlsHint::RefreshTexts);
    if (Card) Card->SetActive(false);
}

void ControlsHint::OnDestroyed() {
    EventManager::GamePaused.Unsubscribe(this, &ControlsHint::OnGamePaused);
    LocalizatonManager::TextsChanged.Unsubscribe(this, &ControlsHint::RefreshTexts);
}

void ControlsHint::OnGamePaused() {
    // Stopped as well as hidden, or its later Hide could close a card opened since from the pause
    // panel.
    StopSequence("ShowForAWhile");
    Hide();
}

void ControlsHint::OnFrame() {
    // A card shown on the first start has this flag off, so the closed pause panel does not hide
    // it.
    if (!overPausePanel) return;
    const UICanvas* canvas = GetComponent<UICanvas>();
    if (canvas == nullptr || !canvas->PausePanel || !canvas->PausePanel->ActiveInHierarchy()) Hide();
}

namespace {

// "{walk-forward}" and the like become the marks of the keys bound to those actions.
std::string WithBoundKeys(std::string text) {
    // In "Press {use}" the braces are at 6 and 10. If the mark is "E", five characters become one
    // and the search goes on from 7.
    std::size_t open = 0;
    while ((open = text.find('{', open)) != std::string::npos) {
        const std::size_t close = text.find('}', open);
        // A brace that is never closed leaves the rest of the text as written.
        if (close == std::string::npos) break;
        const std::optional<PlayerAction> action =
            KeyBindings::FromName(std::string_view(text).substr(open + 1, close - open - 1));
        if (!action) {
            // An unknown name stays in the text; without stepping past it, the search would find
            // the same brace for ever.
            open = close + 1;
            continue;
        }
        const std::string mark = KeyBindings::Mark(*action);
        text.replace(open, close - open + 1, mark);
        open += mark.size();
    }
    return text;
}

}  // namespace

void ControlsHint::RefreshTexts() {
    if (Title) Title->text = LocalizatonManager::Text("controls_title");
    if (Body) {
        if (engine::Application::IsMobilePlatform())
            Body->text = LocalizatonManager::Text("controls_body_phone");
        else if (controllerInUse)
            Body->text = LocalizatonManager::Text("controls_body_pad");
        else
            Body->text = WithBoundKeys(LocalizatonManager::Text("controls_body_desktop"));
    }
    if (ButtonCaption) ButtonCaption->text = LocalizatonManager::Text("controls");
}

void ControlsHint::OnFirstFrame() {
    // The texts are read here, once the level's language is known, and again at every showing.
    RefreshTexts();
    if (engine::Preferences::GetInt(SHOWN_KEY, 0) == 1) return;
    // Stored before the card appears, so leaving the game during the showing still counts as
    // shown.
    engine::Preferences::SetInt(SHOWN_KEY, 1);
    StartSequence("ShowForAWhile", ShowForAWhile());
}

engine::Sequence ControlsHint::ShowForAWhile() {
    Show();
    co_await engine::Seconds(FirstStartSeconds);
    Hide();
}

void ControlsHint::Toggle() {
    // Ends the first-start timer, which would otherwise hide the card while the player reads it.
    StopSequence("ShowForAWhile");
    if (IsShown()) {
        Hide();
        return;
    }
    Show();
    overPausePanel = true;
}

void ControlsHint::SetControllerInUse(bool inUse) {
    // Repeated calls with the same device cost nothing; the texts are rebuilt only on a change.
    if (controllerInUse == inUse) return;
    controllerInUse = inUse;
    RefreshTexts();
}

void ControlsHint::Show() {
    RefreshTexts();
    if (Card) Card->SetActive(true);
}

void ControlsHint::Hide() {
    if (Card) Card->SetActive(false);
    overPausePanel = false;
}

}  // namespace game
