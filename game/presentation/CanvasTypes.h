#pragma once

namespace game {

// Makes the in-game canvas known to level files, with its scene-configured fields.
void RegisterCanvasTypes();

}  // namespace game
