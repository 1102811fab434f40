#pragma once

namespace app {

// Registers the desktop's keys that the game itself leaves to buttons on its canvas:
// - "UseKey": the F key (Q and E turn, R and T look) uses the door or cabinet that the camera
//   looks at within reach, until the game's own aiming and context buttons are in.
// - "PauseKey": Escape does what the mouse would do with the canvas on screen: pauses through
//   the pause button, steps back from the settings panel, and resumes from the pause panel.
// The ward scene holds both, so a person at a keyboard can play it without reaching for the mouse.
void RegisterDesktopKeys();

}  // namespace app
