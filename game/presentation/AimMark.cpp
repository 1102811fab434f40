/*
 * Asks the canvas every frame whether a context button is offered and shows or hides the mark to
 * match. The padlock's state arrives by events instead, and is remembered in a flag between
 * frames.
 */
#include "game/presentation/AimMark.h"

#include "engine/core/Time.h"
#include "engine/ui/Button.h"
#include "game/core/EventManager.h"
#include "game/presentation/UICanvas.h"

namespace game {

void AimMark::OnCreated() {
    EventManager::ShowLock.Subscribe(this, &AimMark::OnLockShown);
    EventManager::HideLock.Subscribe(this, &AimMark::OnLockHidden);
    if (Mark) Mark->SetActive(false);
}

void AimMark::OnDestroyed() {
    EventManager::ShowLock.Unsubscribe(this, &AimMark::OnLockShown);
    EventManager::HideLock.Unsubscribe(this, &AimMark::OnLockHidden);
}

bool AimMark::SomethingToUse() const {
    const UICanvas* canvas = Canvas.Get();
    if (canvas == nullptr || lockShown || engine::Time::TimeScale() <= 0.0f) return false;
    if (canvas->CloseNoteButton && canvas->CloseNoteButton->ActiveInHierarchy()) return false;
    return canvas->ShownContextButton() != nullptr;
}

void AimMark::OnFrame() {
    if (!Mark) return;
    const bool shown = SomethingToUse();
    // The key's text is set before the mark is switched on, so it is current when the mark
    // appears.
    if (shown && Key && Canvas) Key->text = Canvas->UseKeyMark();
    // Switches the object only when its state differs.
    if (Mark->ActiveSelf() != shown) Mark->SetActive(shown);
}

}  // namespace game
