#pragma once

#include "engine/core/Component.h"
#include "engine/math/Vector3.h"

namespace game {

// A source of the player's movement and look input. The mover picks the first supported one on
// its object and calls GetInput once per physics step; between calls the values stay as they are.
class MovementInput : public engine::Component {
public:
    // x sideways (positive right), y always 0, z forward; x and z each in [-1, 1].
    engine::Vector3 MovementDirection;
    // Signed yaw amount; the mover turns only while its magnitude exceeds 0.5.
    float HorizontalRotation = 0.0f;
    // Signed pitch amount, positive looks down; the mover tilts only beyond 0.5.
    float CameraVerticalRotation = 0.0f;

    virtual bool IsSupported() const = 0;
    // Refreshes the three values above.
    virtual void GetInput() = 0;
};

}  // namespace game
