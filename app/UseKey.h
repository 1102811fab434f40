#pragma once

namespace app {

// Registers "UseKey": on the desktop, the E key uses the door or cabinet that the camera looks
// at within reach. The ward scene holds one, so a person can try the doors before the game's own
// aiming and context buttons are in.
void RegisterUseKey();

}  // namespace app
