#pragma once

namespace engine {

// Whether the game wants the mouse pointer captured: hidden and held in the window so its
// motion turns the view (first-person play), or free to point at the canvas (menus, panels,
// notes). The game says what it wants; the desktop platform grants it while its window has the
// focus. Headless runs keep the state only.
class PointerCapture {
public:
    static void SetWanted(bool wanted);
    static bool Wanted();
    static void Reset();
};

}  // namespace engine
