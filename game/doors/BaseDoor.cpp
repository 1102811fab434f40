/*
 * Asks a replaceable query whether the monster is enabled; with none set, answers false.
 */
#include "game/doors/BaseDoor.h"

namespace game {

void BaseDoor::SetMonsterEnabledQuery(MonsterEnabledQuery query) { monsterEnabledQuery = query; }

bool BaseDoor::IsMonsterEnabled() { return monsterEnabledQuery != nullptr && monsterEnabledQuery(); }

}  // namespace game
