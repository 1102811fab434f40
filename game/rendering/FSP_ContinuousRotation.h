#pragma once

#include "engine/core/Component.h"

namespace game {

// Spins its object at a steady rate (a ceiling fan, say).
class FSP_ContinuousRotation : public engine::Component {
public:
    // Degrees per second of scaled time about each axis.
    float X = 0.0f;
    float Y = 0.0f;
    float Z = 0.0f;
    // About the object's own axes (true) or the world's.
    bool local = false;

protected:
    void OnFrame() override;
};

}  // namespace game
