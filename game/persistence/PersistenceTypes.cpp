#include "game/persistence/PersistenceTypes.h"

#include "engine/data/TypeRegistry.h"
#include "game/doors/BaseDoor.h"
#include "game/persistence/AutoSaveTrigger.h"
#include "game/persistence/PlayerSpawner.h"
#include "game/persistence/RuntimeDataHandler.h"
#include "game/persistence/SaveLoadManager.h"

namespace game {

// The save manager's record and flag are set from code only; level data may ask it to load,
// save or start again. A checkpoint's IsWorks is set by the level data (its initial value) and
// by level events through Activate.
void RegisterPersistenceTypes() {
    using engine::TypeRegistry;
    TypeRegistry::Register<SaveLoadManager>("SaveLoadManager")
        .Method("Load", &SaveLoadManager::Load)
        .Method("Save", &SaveLoadManager::Save)
        .Method("ResetData", &SaveLoadManager::ResetData);
    TypeRegistry::Register<AutoSaveTrigger>("AutoSaveTrigger")
        .Field("Index", &AutoSaveTrigger::Index)
        .Field("TransformForPlayerSpawn", &AutoSaveTrigger::TransformForPlayerSpawn)
        .Field("IsWorks", &AutoSaveTrigger::IsWorks)
        .Field("DoorsToUnlock", &AutoSaveTrigger::DoorsToUnlock)
        .Field("ObjectsToDestroy", &AutoSaveTrigger::ObjectsToDestroy)
        .Method("Save", &AutoSaveTrigger::Save)
        .Method("Activate", &AutoSaveTrigger::Activate)
        .Method("Deactivate", &AutoSaveTrigger::Deactivate);
    TypeRegistry::Register<RuntimeDataHandler>("RuntimeDataHandler")
        .Field("AutoSaveTriggers", &RuntimeDataHandler::AutoSaveTriggers)
        .Method("RenewData", static_cast<void (RuntimeDataHandler::*)()>(&RuntimeDataHandler::RenewData));
    TypeRegistry::Register<PlayerSpawner>("PlayerSpawner")
        .Field("newGameTransformToSpawn", &PlayerSpawner::newGameTransformToSpawn);
}

}  // namespace game
