#pragma once

namespace app {

// Registers the desktop's keys for what the game itself leaves to buttons on its canvas; each
// key taps the button a finger would, so the keyboard can do nothing the screen cannot:
// Both keys are the player's bindings (KeyBindings).
// - "UseKey" (F by default): taps the context button shown (unlock first, then interaction,
//   then view), whose key mark names it. While a note is open it taps only the close-note
//   button; while the padlock's view is open it taps the canvas under the mouse pointer, so the
//   ring button pointed at turns.
// - "PauseKey" (Escape by default) does what the mouse would do with the canvas on screen: pauses through
//   the pause button, steps back from the settings panel, resumes from the pause panel, and
//   closes an open note or the padlock's view.
// The level scenes hold both, so a person at a keyboard can play without reaching for the mouse.
void RegisterDesktopKeys();

}  // namespace app
