#pragma once

namespace game {

// Makes Player known to level files, with its scene-configured fields and the actions the
// canvas buttons call.
void RegisterPlayerTypes();

}  // namespace game
