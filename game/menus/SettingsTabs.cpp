/*
 * Switches between four pages by index. Tabs() and Pages() build parallel arrays, each tab's click
 * listener carries its own index into Show, and Show walks both arrays to activate one page and
 * recolour the captions. An empty slot is skipped rather than stopping the other tabs from
 * working.
 */
#include "game/menus/SettingsTabs.h"

#include "engine/core/Log.h"
#include "engine/data/Preferences.h"
#include "engine/ui/Text.h"
#include "game/menus/Settings.h"

namespace game {

// The position in this array is the page number and has to match Tabs(): Show(2) activates
// DisplayPage and lights DisplayTab.
std::array<engine::Ref<engine::SceneObject>, 4> SettingsTabs::Pages() const {
    return {GeneralPage, SoundPage, DisplayPage, ControlsPage};
}

std::array<engine::Ref<engine::Button>, 4> SettingsTabs::Tabs() const {
    return {GeneralTab, SoundTab, DisplayTab, ControlsTab};
}

void SettingsTabs::OnCreated() {
    const auto tabs = Tabs();
    const auto pages = Pages();
    for (std::size_t i = 0; i < tabs.size(); ++i) {
        if (!tabs[i] || !pages[i]) {
            engine::Log::Error("Null here: SettingsTabs on '" + Object().Name() + "' misses page or tab " +
                               std::to_string(i));
            continue;
        }
        const int page = static_cast<int>(i);
        // The listener holds its own copy of the index, so a click on slot 3 still calls Show(3)
        // long after the loop has ended.
        listeners[i] = tabs[i]->onClick.AddListener([this, page] { Show(page); });
    }
}

void SettingsTabs::OnDestroyed() {
    const auto tabs = Tabs();
    for (std::size_t i = 0; i < tabs.size(); ++i)
        if (tabs[i]) tabs[i]->onClick.RemoveListener(listeners[i]);
}

void SettingsTabs::OnDisabled() { engine::Preferences::Save(); }

void SettingsTabs::Show(int page) {
    shown = page;
    const auto tabs = Tabs();
    const auto pages = Pages();
    for (std::size_t i = 0; i < pages.size(); ++i) {
        const bool current = static_cast<int>(i) == page;
        if (pages[i]) pages[i]->SetActive(current);
        engine::Text* caption = tabs[i] ? tabs[i]->Object().GetComponentInChildren<engine::Text>(true) : nullptr;
        if (caption) caption->color = current ? Settings::ACTIVE_OPTION_COLOR : Settings::NOT_ACTIVE_OPTION_COLOR;
    }
}

}  // namespace game
