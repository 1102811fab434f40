/*
 * Registers the monster components by name, along with the fields and methods that data may reach
 * by string.
 */
#include "game/monsters/MonsterTypes.h"

#include "engine/data/TypeRegistry.h"
#include "game/monsters/Monster.h"
#include "game/monsters/MonsterSpawner.h"
#include "game/monsters/MonsterVisionZone.h"
#include "game/monsters/MonsterVoice.h"
#include "game/monsters/PlayerDamageZone.h"

namespace game {

void RegisterMonsterTypes() {
    using engine::TypeRegistry;

    // The method name must stay equal to Monster::STRIKE_FUNCTION, the string the strike event
    // uses; renaming only one of them breaks the link.
    TypeRegistry::Register<Monster>("Monster")
        .Field("timeToDisable", &Monster::timeToDisable)
        .Method("GiveDamageToPlayer", &Monster::GiveDamageToPlayer);
    TypeRegistry::Register<MonsterVoice>("MonsterVoice")
        .Field("Voice", &MonsterVoice::Voice)
        .Method("Growl", &MonsterVoice::Growl);
    // The zones expose no fields or methods; their events are connected in code.
    TypeRegistry::Register<MonsterVisionZone>("MonsterVisionZone");
    TypeRegistry::Register<PlayerDamageZone>("PlayerDamageZone");
    TypeRegistry::Register<MonsterSpawner>("MonsterSpawner")
        .Field("monsterHidePoint", &MonsterSpawner::monsterHidePoint);
}

}  // namespace game
