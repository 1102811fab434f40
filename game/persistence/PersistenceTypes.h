#pragma once

namespace game {

// Makes the save manager, the checkpoints, the save-data handler and the spawner known to
// level files, with their scene-configured fields and the methods level data may call.
void RegisterPersistenceTypes();

}  // namespace game
