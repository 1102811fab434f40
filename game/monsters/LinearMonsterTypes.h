#pragma once

namespace game {

// Makes the linear monsters and their volumes known to level data.
void RegisterLinearMonsterTypes();

}  // namespace game
