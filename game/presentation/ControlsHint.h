#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/Text.h"

namespace game {

// A card that lists the controls, in the player's language and for what the player plays with
// (keys and mouse, a controller, or the touch controls); the desktop's text names the keys bound
// now ("{use}" in the text stands for the use key's mark). On the very first level start it shows for a while as the
// player begins to walk; it never blocks the screen (nothing on it takes a press) and goes when
// the game pauses. From the pause panel its button shows and hides it over the panel; leaving
// the panel (resuming, the settings) puts it away.
class ControlsHint : public engine::Component {
public:
    engine::Ref<engine::SceneObject> Card;
    engine::Ref<engine::Text> Title;
    engine::Ref<engine::Text> Body;
    // The caption of the pause panel's button that shows the card.
    engine::Ref<engine::Text> ButtonCaption;
    // Seconds of play the card stays on the first start.
    float FirstStartSeconds = 15.0f;

    // The pause panel's button.
    void Toggle();
    // The player has taken up a controller (true) or the keys and mouse again (false): the card
    // names that device's controls, at once if it is up.
    void SetControllerInUse(bool inUse);
    bool IsShown() const { return Card && Card->ActiveSelf(); }

    // Set once the card has been shown on a first start, so it shows on the first only.
    static constexpr const char* SHOWN_KEY = "controls-hint-shown";

protected:
    void OnCreated() override;
    void OnFirstFrame() override;
    void OnFrame() override;
    void OnDestroyed() override;

private:
    // The texts in the level's language, the desktop's with the keys bound now.
    void RefreshTexts();
    void Show();
    void Hide();
    void OnGamePaused();
    engine::Sequence ShowForAWhile();

    // Shown by the pause panel's button: it lives only while that panel is open.
    bool overPausePanel = false;
    bool controllerInUse = false;
};

}  // namespace game
