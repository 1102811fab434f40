#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/ui/Button.h"

namespace app {

// A game controller in the menus: the d-pad picks a button on screen (the first press picks the
// one nearest the top, later presses the nearest in that direction), the picked button is
// tinted, "pad a" taps it as a finger would (so a panel over it takes the tap, as for a finger),
// and "pad b" steps back as Escape does. Only buttons a tap at their centre would reach count.
// The app keeps one alive across scene loads.
class PadNavigation : public engine::Component {
public:
    // True while a button is picked: "pad a" is then the picked button's, not the use key's.
    static bool HasPick();
    // The picked button's tint.
    static constexpr engine::Color PICKED_TINT{1.0f, 0.82f, 0.35f, 1.0f};

protected:
    void OnFrame() override;
    void OnDestroyed() override;

private:
    void Pick(engine::Button* button);
    void Move(engine::Vector2 direction);

    engine::Ref<engine::Button> picked;
    engine::Color pickedColor;
};

// Creates the app's own controller navigation object, kept across scene loads.
void StartPadNavigation();

}  // namespace app
