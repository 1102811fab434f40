#pragma once

#include "engine/core/Component.h"

namespace game {

class UICanvas;

// On the in-game canvas: when the window loses the focus or is minimised while the player is
// playing (the pause button shown, no panel, note or death screen open), it presses the pause
// button, so the game pauses exactly as the player's own press would. It never unpauses: the
// player comes back to the pause panel and resumes when ready.
class PauseOnFocusLoss : public engine::Component {
protected:
    void OnCreated() override;
    void OnFrame() override;

private:
    bool PlayerIsPlaying() const;

    UICanvas* canvas = nullptr;
    int focusLostSeen = 0;
};

}  // namespace game
