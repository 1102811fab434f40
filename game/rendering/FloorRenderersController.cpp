#include "game/rendering/FloorRenderersController.h"

#include <algorithm>
#include <string>

#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"
#include "game/core/EventManager.h"
#include "game/core/EventsExtensions.h"
#include "game/rendering/FloorRenderersTrigger.h"

namespace game {

engine::Event<std::int32_t> FloorRenderersController::EnterFloor;
engine::Event<std::int32_t> FloorRenderersController::LeaveFloor;
engine::Ref<FloorRenderersController> FloorRenderersController::instance;
engine::Ref<FloorRenderersController> FloorRenderersController::displacedInstance;

namespace {

bool IsFloor(int floor) { return floor >= 0 && floor < FloorRenderersController::FLOOR_COUNT; }

}  // namespace

FloorRenderersController* FloorRenderersController::Instance() {
    if (FloorRenderersController* registered = instance.Get()) return registered;
    return displacedInstance.Get();
}

void FloorRenderersController::RaiseEnterOnFloor(std::int32_t floor) {
    EventsExtensions::ActionSafeCall(EnterFloor, floor);
}

void FloorRenderersController::RaiseLeaveFloor(std::int32_t floor) {
    EventsExtensions::ActionSafeCall(LeaveFloor, floor);
}

void FloorRenderersController::OnCreated() {
    // The level holds one controller. A second one still registers and builds its map, but it
    // takes its own object away at the end of the frame; the one it displaced then answers
    // Instance() again, so the floor volumes keep a live controller to call.
    if (FloorRenderersController* registered = instance.Get(); registered && registered != this) {
        engine::Log::Warning("FloorRenderersController on '" + Object().Name() + "': '" + registered->Object().Name() +
                             "' already has the floors; this one removes its object");
        displacedInstance = registered;
        engine::SceneManager::Destroy(&Object());
    }
    instance = this;

    SetTriggersEnabled(false);

    if (FloorRenderersData.size() != FLOOR_COUNT) {
        engine::Log::Info("Something is wrong with floor renderers data: LENGTH NOT EQUAL TO 4");
        return;
    }
    for (int floor = 0; floor < FLOOR_COUNT; ++floor) {
        renderersByFloor[floor] = CollectRenderers(FloorRenderersData[static_cast<std::size_t>(floor)]);
    }

    EventManager::StartFloorDetected.Subscribe(this, &FloorRenderersController::StartFloorEnabling);
    EnterFloor.Subscribe(this, &FloorRenderersController::UpdateTriggers);
    subscribed = true;
}

void FloorRenderersController::OnDestroyed() {
    if (subscribed) {
        EventManager::StartFloorDetected.Unsubscribe(this, &FloorRenderersController::StartFloorEnabling);
        EnterFloor.Unsubscribe(this, &FloorRenderersController::UpdateTriggers);
        subscribed = false;
    }
    renderersByFloor.clear();
}

std::vector<engine::Ref<engine::MeshRenderer>> FloorRenderersController::CollectRenderers(
    const FloorRenderers& floor) const {
    std::vector<engine::Ref<engine::MeshRenderer>> collected;
    // A renderer can lie under two parents of one floor (one parent inside another); it is
    // switched once all the same.
    auto take = [&collected](engine::SceneObject& object) {
        for (engine::MeshRenderer* renderer : object.GetComponents<engine::MeshRenderer>()) {
            const bool known =
                std::any_of(collected.begin(), collected.end(),
                            [renderer](const engine::Ref<engine::MeshRenderer>& seen) { return seen == renderer; });
            if (!known) collected.emplace_back(renderer);
        }
    };
    for (const engine::Ref<engine::Transform>& parentRef : floor.RenderersParents) {
        engine::Transform* parent = parentRef.Get();
        if (!parent) continue;
        take(parent->Object());
        for (engine::Transform* child : parent->Children()) {
            child->ForEachActiveInHierarchy([&take](engine::Transform& below) { take(below.Object()); });
        }
    }
    return collected;
}

std::vector<engine::MeshRenderer*> FloorRenderersController::RenderersOfFloor(int floorIndex) const {
    std::vector<engine::MeshRenderer*> renderers;
    const auto found = renderersByFloor.find(floorIndex);
    if (found == renderersByFloor.end()) return renderers;
    for (const engine::Ref<engine::MeshRenderer>& renderer : found->second) {
        if (engine::MeshRenderer* present = renderer.Get()) renderers.push_back(present);
    }
    return renderers;
}

void FloorRenderersController::EnableFloor(int floorIndex) { SwitchFloor(floorIndex, true, "EnableFloor"); }

void FloorRenderersController::DisableFloor(int floorIndex) { SwitchFloor(floorIndex, false, "DisableFloor"); }

void FloorRenderersController::SwitchFloor(int floorIndex, bool drawn, const char* operation) {
    const auto found = renderersByFloor.find(floorIndex);
    if (found == renderersByFloor.end()) {
        // A volume with a floor number outside 0 to 3, or floor data that was refused: nothing to switch.
        engine::Log::Warning("FloorRenderersController on '" + Object().Name() + "': " + operation + "(" +
                             std::to_string(floorIndex) + ") names no floor with known renderers");
        return;
    }
    for (const engine::Ref<engine::MeshRenderer>& renderer : found->second) {
        // Renderers removed with their objects since the map was built are simply gone.
        if (engine::MeshRenderer* present = renderer.Get()) present->SetEnabled(drawn);
    }
}

void FloorRenderersController::StartFloorEnabling(std::int32_t floor) {
    if (!IsFloor(floor)) {
        // Switching off every floor would leave the player in the dark; better to draw them all.
        engine::Log::Error("FloorRenderersController on '" + Object().Name() + "': start floor " +
                           std::to_string(floor) + " is not one of 0 to 3; every floor stays drawn");
        return;
    }
    // The level data has every renderer on, so the start floor itself is left as it is.
    for (int other = 0; other < FLOOR_COUNT; ++other) {
        if (other != floor) DisableFloor(other);
    }
    for (const engine::Ref<FloorRenderersTrigger>& triggerRef : FloorTriggers) {
        FloorRenderersTrigger* trigger = triggerRef.Get();
        if (trigger && trigger->FloorToDisable == floor) trigger->SetEnabled(true);
    }
}

void FloorRenderersController::UpdateTriggers(std::int32_t floorWhereEntered) {
    for (const engine::Ref<FloorRenderersTrigger>& triggerRef : FloorTriggers) {
        FloorRenderersTrigger* trigger = triggerRef.Get();
        if (!trigger) continue;
        // In this order, so a volume naming the floor in both fields ends up dead.
        if (trigger->FloorToDisable == floorWhereEntered) trigger->SetEnabled(true);
        if (trigger->FloorToEnable == floorWhereEntered) trigger->SetEnabled(false);
    }
}

void FloorRenderersController::SetTriggersEnabled(bool switchedOn) {
    for (const engine::Ref<FloorRenderersTrigger>& triggerRef : FloorTriggers) {
        if (FloorRenderersTrigger* trigger = triggerRef.Get()) trigger->SetEnabled(switchedOn);
    }
}

}  // namespace game
