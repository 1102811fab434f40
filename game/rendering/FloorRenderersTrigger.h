#pragma once

#include <cstdint>

#include "engine/core/Component.h"

namespace game {

// A one-way floor volume on the stairs and passages, on the layer "FloorRenderersTrigger". It
// has no trigger handling of its own: the player's body calls Activate when it enters the
// volume and the component is enabled. The floor controller decides which volumes are live.
class FloorRenderersTrigger : public engine::Component {
public:
    // The floor the player enters / leaves through this volume.
    std::int32_t FloorToEnable = 0;
    std::int32_t FloorToDisable = 0;

    void Activate();
};

}  // namespace game
