/*
 * Runs a button's calls when the pointer or code presses it, but only while the button is
 * interactable.
 */
#include "engine/ui/Button.h"

#include "engine/ui/CanvasGroup.h"

namespace engine {

bool Button::IsInteractable() const {
    return interactable && IsActiveAndEnabled() && CanvasGroup::InteractableFor(Object());
}

void Button::Press() {
    if (!IsInteractable()) return;
    onClickCalls.Invoke();
    onClick.Invoke();
}

void Button::OnPointerClick(const PointerEventData& /*eventData*/) { Press(); }

}  // namespace engine
