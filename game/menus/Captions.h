#pragma once

#include <string>

#include "engine/core/Ref.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"

namespace game {

// The menus' captions: a button's caption is the text label among its children (inactive ones
// included, so a caption can be set before its button shows).
engine::Text* CaptionOf(const engine::Ref<engine::Button>& button);
// Sets the caption or the label; nothing when it is not there.
void SetCaption(const engine::Ref<engine::Button>& button, const std::string& text);
void SetText(const engine::Ref<engine::Text>& label, const std::string& text);

}  // namespace game
