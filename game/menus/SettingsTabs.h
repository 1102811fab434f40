#pragma once

#include <array>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/Button.h"

namespace game {

// The settings panel's pages, one shown at a time under a row of tabs: the general page
// (language, sensitivity), sound, picture and controls. The panel opens on the general page;
// the shown page's tab caption is lit. Closing the panel writes the preferences file.
class SettingsTabs : public engine::Component {
public:
    engine::Ref<engine::SceneObject> GeneralPage;
    engine::Ref<engine::SceneObject> SoundPage;
    engine::Ref<engine::SceneObject> DisplayPage;
    engine::Ref<engine::SceneObject> ControlsPage;
    engine::Ref<engine::Button> GeneralTab;
    engine::Ref<engine::Button> SoundTab;
    engine::Ref<engine::Button> DisplayTab;
    engine::Ref<engine::Button> ControlsTab;

    void Show(int page);
    int ShownPage() const { return shown; }

protected:
    void OnCreated() override;
    void OnEnabled() override { Show(0); }
    // Closing the panel writes what its sliders changed.
    void OnDisabled() override;
    void OnDestroyed() override;

private:
    std::array<engine::Ref<engine::SceneObject>, 4> Pages() const;
    std::array<engine::Ref<engine::Button>, 4> Tabs() const;

    std::array<int, 4> listeners{};
    int shown = 0;
};

}  // namespace game
