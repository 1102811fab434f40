/*
 * Looks up a button's label anew on each call and writes text through it, so an empty reference or
 * a missing label is silently skipped.
 */
#include "game/menus/Captions.h"

namespace game {

engine::Text* CaptionOf(const engine::Ref<engine::Button>& button) {
    return button ? button->Object().GetComponentInChildren<engine::Text>(true) : nullptr;
}

void SetCaption(const engine::Ref<engine::Button>& button, const std::string& text) {
    if (engine::Text* caption = CaptionOf(button)) caption->text = text;
}

void SetText(const engine::Ref<engine::Text>& label, const std::string& text) {
    if (label) label->text = text;
}

}  // namespace game
