/*
 * Binds the names used in level data to C++ members of the floor classes and the ceiling lamp:
 * fields a level can fill and methods it can call. The strings are what the level files match on,
 * so a C++ member can be renamed freely, but a changed string no longer fits existing data.
 */
#include "game/rendering/FloorTypes.h"

#include "engine/data/TypeRegistry.h"
#include "game/rendering/CeilingLamp.h"
#include "game/rendering/FloorRenderersController.h"
#include "game/rendering/FloorRenderersTrigger.h"

namespace game {

void RegisterFloorTypes() {
    using engine::TypeRegistry;
    using Controller = FloorRenderersController;

    // The element type of FloorRenderersData below; a plain record, not a component.
    TypeRegistry::RegisterRecord<Controller::FloorRenderers>("FloorRenderers")
        .Field("RenderersParents", &Controller::FloorRenderers::RenderersParents);

    TypeRegistry::Register<Controller>("FloorRenderersController")
        .Field("FloorRenderersData", &Controller::FloorRenderersData)
        .Field("FloorTriggers", &Controller::FloorTriggers)
        .Method("EnableFloor", &Controller::EnableFloor)
        .Method("DisableFloor", &Controller::DisableFloor)
        .Method("StartFloorEnabling", &Controller::StartFloorEnabling)
        .Method("UpdateTriggers", &Controller::UpdateTriggers);

    TypeRegistry::Register<CeilingLamp>("CeilingLamp")
        .Field("Floor", &CeilingLamp::Floor)
        .Field("Flickers", &CeilingLamp::Flickers);

    // SetEnabled comes from Component. A volume switched through it can be switched again by the
    // controller's UpdateTriggers at the next crossing.
    TypeRegistry::Register<FloorRenderersTrigger>("FloorRenderersTrigger")
        .Field("FloorToEnable", &FloorRenderersTrigger::FloorToEnable)
        .Field("FloorToDisable", &FloorRenderersTrigger::FloorToDisable)
        .Method("Activate", &FloorRenderersTrigger::Activate)
        .Method("SetEnabled", &engine::Component::SetEnabled);
}

}  // namespace game
