#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/math/Color.h"
#include "engine/ui/UiImage.h"

namespace app {

// The menus and panels by keys and by a game controller. One control (a button or a slider) at
// a time has the focus, shown by a tint: the pointer's hover gives it to the button under it;
// the arrows and the d-pad move it to the nearest control in that direction (the first press
// gives it to the one nearest the top); left and right change a focused slider; Enter and A
// press the focused button as a tap at its centre would (so a panel over it takes the tap, as
// for a finger). Escape and B step back from the menu scene's panels (in the level the pause
// key does). Only controls that a tap at their centre would reach count. The keys move the focus
// only while a menu is up (the menu scene, or a paused level): in play the arrows walk. The app
// keeps one alive across scene loads.
class MenuNavigation : public engine::Component {
public:
    // True while a control has the focus: "pad a" and Enter are then its, not the use key's.
    static bool HasFocus();
    // The last input came from a game controller (its buttons, sticks or d-pad), not from the
    // keys or the mouse: the marks on screen name the controller's buttons meanwhile.
    static bool PadInUse();
    // The focused control's tint.
    static constexpr engine::Color FOCUS_TINT{1.0f, 0.82f, 0.35f, 1.0f};
    // A key or d-pad press moves a slider by this share of its range (whole numbers: by one).
    static constexpr float SLIDER_STEP = 0.1f;

protected:
    void OnFrame() override;
    void OnDestroyed() override;

private:
    void Focus(engine::Component* control);
    void Move(engine::Vector2 direction);
    void FollowPointer();
    void StepBack();
    void NoteDevice(bool pointerMoved);

    engine::Ref<engine::Component> focused;
    engine::Ref<engine::UiImage> tinted;
    engine::Color tintedColor;
    engine::Vector2 lastPointer{-1.0f, -1.0f};
};

// Creates the app's own menu navigation object, kept across scene loads.
void StartMenuNavigation();

}  // namespace app
