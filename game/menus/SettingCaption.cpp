/*
 * Looks the text up on each call but assigns it only when it differs, so an unchanged frame leaves
 * the label alone.
 */
#include "game/menus/SettingCaption.h"

#include "engine/ui/Text.h"
#include "game/presentation/LocalizatonManager.h"

namespace game {

void SettingCaption::Show() {
    engine::Text* label = GetComponent<engine::Text>();
    if (label == nullptr) return;
    std::string text = LocalizatonManager::Text(TextId);
    if (label->text != text) label->text = std::move(text);
}

}  // namespace game
