#pragma once

#include "engine/math/Vector2.h"
#include "game/player/KeyboardInput.h"
#include "game/player/PlayerSettings.h"

namespace game {

class PlayerMovement;

// The desktop player's controls: the keys as KeyboardInput reads them, plus mouse look and a
// game controller (left stick walks, right stick looks). The mouse turns the view only while the
// pointer is captured, which this source asks for while the player can act (the mover is on and
// the game is not paused); under a panel, a note, the padlock view or a scripted turn it lets
// the pointer go and gathers no motion, so nothing turns there.
class DesktopInput : public KeyboardInput {
public:
    void GetInput() override;

    // Degrees of turn per pixel of mouse motion at the default sensitivity; the sensitivity
    // setting scales it as it scales the keys' turn.
    static constexpr float MOUSE_DEGREES_PER_PIXEL = 0.12f;
    // Turn input at full stick: a little quicker than the keys' 2, as a stick is held less long.
    static constexpr float STICK_TURN = 2.5f;
    // The preference key of the invert-Y option (1 inverts, 0 or missing does not).
    static constexpr const char* INVERT_Y_KEY = PlayerSettings::INVERT_Y_KEY;

protected:
    void OnFrame() override;
    void OnDisabled() override;
    void OnDestroyed() override;

private:
    bool PlayerCanAct() const;
    // Mouse input for one step from the gathered motion: the part that reaches the mover's
    // threshold is handed over, the rest waits for more motion, so slow motion still turns.
    float TakeMouseTurn(float& pendingPixels, float inputPerPixel);

    PlayerMovement* mover = nullptr;
    engine::Vector2 pendingMotion;
};

}  // namespace game
