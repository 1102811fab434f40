/*
 * Registers the final cut scene under its name, with its door, monster and look-at target as
 * fields, so level data can fill them and call Activate.
 */
#include "game/presentation/CutSceneTypes.h"

#include "engine/data/TypeRegistry.h"
#include "game/doors/SingleDoor.h"
#include "game/presentation/FinalCutScene.h"

namespace game {

void RegisterCutSceneTypes() {
    engine::TypeRegistry::Register<FinalCutScene>("FinalCutScene")
        .Field("Door", &FinalCutScene::Door)
        .Field("Monster", &FinalCutScene::Monster)
        .Field("ObjectToLookAtFinal", &FinalCutScene::ObjectToLookAtFinal)
        .Method("Activate", &FinalCutScene::Activate);
}

}  // namespace game
