#pragma once

#include "engine/core/Component.h"
#include "engine/core/Sequence.h"

namespace game {

// The boot scene's one job: wait until the save data and the texts are ready, then open the
// menu. The managers it waits for live in the same scene and outlive it.
class GeneralInitializer : public engine::Component {
public:
    static constexpr const char* MENU_SCENE = "main-menu";

    // Opens the menu scene in place of every open scene.
    void LoadMainMenu();

protected:
    void OnFirstFrame() override;

private:
    engine::Sequence WaitForManagers();

    bool saveManagerMissingLogged = false;
    bool localizationManagerMissingLogged = false;
};

}  // namespace game
