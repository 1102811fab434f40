/*
 * Gathers the registration of the game's components into one call, which hands the work to one
 * function for each feature area. A new group of components joins by adding its call to the list.
 */
#include "game/GameTypes.h"

#include "engine/types/EngineTypes.h"
#include "game/doors/DoorTypes.h"
#include "game/doors/PadlockTypes.h"
#include "game/menus/MenuTypes.h"
#include "game/monsters/LinearMonsterTypes.h"
#include "game/monsters/MonsterTypes.h"
#include "game/persistence/PersistenceTypes.h"
#include "game/player/MovementTypes.h"
#include "game/player/PlayerAudioTypes.h"
#include "game/player/PlayerTypes.h"
#include "game/presentation/CanvasTypes.h"
#include "game/presentation/CutSceneTypes.h"
#include "game/presentation/LocalizationTypes.h"
#include "game/rendering/FloorTypes.h"
#include "game/rendering/RenderingUtilityTypes.h"
#include "game/triggers/TriggerTypes.h"

namespace game {

void RegisterGameTypes() {
    // The engine's types come first, as the game's build on them. A caller may already have
    // registered them, as the scene fuzzer does, so this call has to tolerate repetition.
    engine::RegisterEngineTypes();
    RegisterDoorTypes();
    RegisterPadlockTypes();
    RegisterFloorTypes();
    RegisterRenderingUtilityTypes();
    RegisterLinearMonsterTypes();
    RegisterMonsterTypes();
    RegisterLocalizationTypes();
    RegisterPlayerAudioTypes();
    RegisterMovementTypes();
    RegisterPlayerTypes();
    RegisterCanvasTypes();
    RegisterCutSceneTypes();
    RegisterPersistenceTypes();
    RegisterTriggerTypes();
    RegisterMenuTypes();
}

}  // namespace game
