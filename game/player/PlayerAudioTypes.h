#pragma once

namespace game {

// Makes the player audio centre known to level data.
void RegisterPlayerAudioTypes();

}  // namespace game
