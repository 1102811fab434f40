#pragma once

namespace game {

// The menu scene's components, the interface sounds, advertising, and the boot components.
void RegisterMenuTypes();

}  // namespace game
