#pragma once

namespace game {

// Makes the combination padlock's components known to scene and template files.
void RegisterPadlockTypes();

}  // namespace game
