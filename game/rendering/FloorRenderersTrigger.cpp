#include "game/rendering/FloorRenderersTrigger.h"

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "game/rendering/FloorRenderersController.h"

namespace game {

void FloorRenderersTrigger::Activate() {
    FloorRenderersController* controller = FloorRenderersController::Instance();
    if (!controller) {
        engine::Log::Error("FloorRenderersTrigger on '" + Object().Name() +
                           "': no floor controller; the crossing is ignored");
        return;
    }
    controller->EnableFloor(FloorToEnable);
    controller->DisableFloor(FloorToDisable);
    // The controller's own UpdateTriggers runs inside this raise and makes this volume dead:
    // it is one of the ways into the floor just entered.
    FloorRenderersController::RaiseEnterOnFloor(FloorToEnable);
    FloorRenderersController::RaiseLeaveFloor(FloorToDisable);
}

}  // namespace game
