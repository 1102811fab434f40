/*
 * Ties the string names used by level data to members of the walking creature and of the volume
 * that starts it.
 */
#include "game/monsters/LinearMonsterTypes.h"

#include "engine/data/TypeRegistry.h"
#include "game/monsters/LinearMonster.h"
#include "game/monsters/LinearMonsterTrigger.h"

namespace game {

void RegisterLinearMonsterTypes() {
    using engine::TypeRegistry;

    // Only the body to move is registered; OnCreated finds the audio source and clip animation
    // itself.
    TypeRegistry::Register<LinearMonster>("LinearMonster").Field("Transform", &LinearMonster::Transform);

    // These strings are independent of the C++ identifiers, so renaming a member must leave its
    // string, odd spelling included, unchanged.
    TypeRegistry::Register<LinearMonsterTrigger>("LinearMonsterTrigger")
        .Field("RelativeTriggers", &LinearMonsterTrigger::RelativeTriggers)
        .Field("LinearMonster", &LinearMonsterTrigger::LinearMonster)
        .Field("StartPoint", &LinearMonsterTrigger::StartPoint)
        .Field("TargetPoint", &LinearMonsterTrigger::TargetPoint)
        .Field("MosnterGonePhraseTrigger", &LinearMonsterTrigger::MosnterGonePhraseTrigger)
        .Method("Activate", &LinearMonsterTrigger::Activate);
}

}  // namespace game
