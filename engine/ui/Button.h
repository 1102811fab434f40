#pragma once

#include "engine/core/Component.h"
#include "engine/data/CallbackList.h"
#include "engine/ui/PointerHandlers.h"
#include "engine/ui/UiEvent.h"

namespace engine {

// Something to click. A click runs the calls set up in the level file (onClickCalls), then the
// listeners added in code (onClick). Nothing happens while the button, or a canvas group above
// it, is not interactable.
class Button : public Component, public IPointerClickHandler {
public:
    bool interactable = true;
    UiEvent<> onClick;
    CallbackList onClickCalls;

    // Interactable itself, active and enabled, and every canvas group above allows it.
    bool IsInteractable() const;
    // Clicks the button as the pointer would (keyboard shortcuts, tests).
    void Press();

    void OnPointerClick(const PointerEventData& eventData) override;
};

}  // namespace engine
