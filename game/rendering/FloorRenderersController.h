#pragma once

#include <cstdint>
#include <map>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"
#include "engine/render/MeshRenderer.h"

namespace game {

class FloorRenderersTrigger;

// Draws only the floor the player is on: phones cannot afford the whole hospital at once. It
// knows the mesh renderers of each of the four floors (0 is the morgue), keeps live exactly the
// floor volumes that lead away from the current floor, and announces every crossing through
// EnterFloor and LeaveFloor so the music and the footsteps can follow the player.
class FloorRenderersController : public engine::Component {
public:
    static constexpr int FLOOR_COUNT = 4;

    // One floor: the roots under which its renderers lie.
    struct FloorRenderers {
        std::vector<engine::Ref<engine::Transform>> RenderersParents;
    };

    // Entry i is floor i; exactly FLOOR_COUNT entries.
    std::vector<FloorRenderers> FloorRenderersData;
    // Every floor volume of the level.
    std::vector<engine::Ref<FloorRenderersTrigger>> FloorTriggers;

    // The floor number the player entered / left.
    static engine::Event<std::int32_t> EnterFloor;
    static engine::Event<std::int32_t> LeaveFloor;

    // The registered controller; null when none lives.
    static FloorRenderersController* Instance();

    static void RaiseEnterOnFloor(std::int32_t floor);
    static void RaiseLeaveFloor(std::int32_t floor);

    // Switch every renderer of one floor (0 to 3) on or off.
    void EnableFloor(int floorIndex);
    void DisableFloor(int floorIndex);
    // The player starts on `floor`: draw only that floor and open only its ways out.
    void StartFloorEnabling(std::int32_t floor);
    // Handler of EnterFloor: the ways out of the entered floor go live, the ways in go dead.
    void UpdateTriggers(std::int32_t floorWhereEntered);

    // The renderers known for a floor, in collection order (empty when there is no such floor).
    std::vector<engine::MeshRenderer*> RenderersOfFloor(int floorIndex) const;

protected:
    void OnCreated() override;
    void OnDestroyed() override;

private:
    void SwitchFloor(int floorIndex, bool drawn, const char* operation);
    std::vector<engine::Ref<engine::MeshRenderer>> CollectRenderers(const FloorRenderers& floor) const;
    void SetTriggersEnabled(bool switchedOn);

    static engine::Ref<FloorRenderersController> instance;
    // The controller a second one displaced; it answers Instance() again once the second,
    // which removes itself, is gone.
    static engine::Ref<FloorRenderersController> displacedInstance;

    std::map<int, std::vector<engine::Ref<engine::MeshRenderer>>> renderersByFloor;
    bool subscribed = false;
};

}  // namespace game
