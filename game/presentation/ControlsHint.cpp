#include "game/presentation/ControlsHint.h"

#include "engine/data/Preferences.h"
#include "engine/platform/Application.h"
#include "game/core/EventManager.h"
#include "game/presentation/LocalizatonManager.h"
#include "game/presentation/UICanvas.h"

namespace game {

void ControlsHint::OnCreated() {
    EventManager::GamePaused.Subscribe(this, &ControlsHint::OnGamePaused);
    if (Card) Card->SetActive(false);
}

void ControlsHint::OnDestroyed() { EventManager::GamePaused.Unsubscribe(this, &ControlsHint::OnGamePaused); }

void ControlsHint::OnGamePaused() {
    StopSequence("ShowForAWhile");
    Hide();
}

void ControlsHint::OnFrame() {
    if (!overPausePanel) return;
    const UICanvas* canvas = GetComponent<UICanvas>();
    if (canvas == nullptr || !canvas->PausePanel || !canvas->PausePanel->ActiveInHierarchy()) Hide();
}

void ControlsHint::OnFirstFrame() {
    // The texts are read here, once the level's language is known.
    if (Title) Title->text = LocalizatonManager::Text("controls_title");
    if (Body)
        Body->text = LocalizatonManager::Text(engine::Application::IsMobilePlatform() ? "controls_body_phone"
                                                                                       : "controls_body_desktop");
    if (ButtonCaption) ButtonCaption->text = LocalizatonManager::Text("controls");
    if (engine::Preferences::GetInt(SHOWN_KEY, 0) == 1) return;
    engine::Preferences::SetInt(SHOWN_KEY, 1);
    StartSequence("ShowForAWhile", ShowForAWhile());
}

engine::Sequence ControlsHint::ShowForAWhile() {
    Show();
    co_await engine::Seconds(FirstStartSeconds);
    Hide();
}

void ControlsHint::Toggle() {
    StopSequence("ShowForAWhile");
    if (IsShown()) {
        Hide();
        return;
    }
    Show();
    overPausePanel = true;
}

void ControlsHint::Show() {
    if (Card) Card->SetActive(true);
}

void ControlsHint::Hide() {
    if (Card) Card->SetActive(false);
    overPausePanel = false;
}

}  // namespace game
