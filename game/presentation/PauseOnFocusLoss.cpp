/*
 * Watches the application's running count of lost focuses: a count that differs from the last one
 * seen becomes at most one press of the canvas's pause button, however many losses lie between two
 * frames.
 */
#include "game/presentation/PauseOnFocusLoss.h"

#include "engine/platform/Application.h"
#include "engine/ui/Button.h"
#include "game/presentation/UICanvas.h"

namespace game {

void PauseOnFocusLoss::OnCreated() {
    canvas = GetComponent<UICanvas>();
    // A focus lost before this level started is no reason to pause it.
    focusLostSeen = engine::Application::FocusLostCount();
}

bool PauseOnFocusLoss::PlayerIsPlaying() const {
    const auto shown = [](const engine::Ref<engine::SceneObject>& panel) {
        return panel && panel->ActiveInHierarchy();
    };
    if (shown(canvas->PausePanel) || shown(canvas->Settings) || shown(canvas->DeathPanel) ||
        shown(canvas->CloseNoteButton))
        return false;
    const engine::Button* pause = canvas->PauseButton.Get();
    return pause != nullptr && pause->Object().ActiveInHierarchy() && pause->IsInteractable();
}

void PauseOnFocusLoss::OnFrame() {
    const int lost = engine::Application::FocusLostCount();
    if (lost == focusLostSeen) return;
    // Noted before the check, so a loss that comes while a panel is open is used up and does not
    // pause the game after that panel closes.
    focusLostSeen = lost;
    if (canvas != nullptr && PlayerIsPlaying()) canvas->PauseButton->Press();
}

}  // namespace game
