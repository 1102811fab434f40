#pragma once

namespace app {

// Registers "UseKey": on the desktop, the F key (Q and E turn, R and T look) uses the door or cabinet that the camera looks
// at within reach. The ward scene holds one, so a person can try the doors before the game's own
// aiming and context buttons are in.
void RegisterUseKey();

}  // namespace app
