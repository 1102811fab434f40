#pragma once

namespace game {

// Makes distance culling, the environment's physics material, the frame counter and the
// spinning objects known to level data.
void RegisterRenderingUtilityTypes();

}  // namespace game
