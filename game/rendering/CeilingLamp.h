#pragma once

#include <cstdint>

#include "engine/core/Component.h"
#include "engine/render/Light.h"

namespace game {

// A ceiling fitting's light. It shines only while the player is on its floor: the building has
// no shadows, so a lamp left on below would light the foot of the walls above through the slab,
// and every lamp off the player's floor would be paid for in each frame. A flickering lamp
// stutters between full and a faint glow in irregular bursts, as a failing tube does.
class CeilingLamp : public engine::Component {
public:
    std::int32_t Floor = -1;  // 0 to 3; -1 for a lamp that is always on (the stairwells)
    bool Flickers = false;

    bool IsLit() const { return lit; }

protected:
    void OnCreated() override;
    void OnFrame() override;
    void OnDestroyed() override;

private:
    void FloorChanged(std::int32_t floor);
    void Show();

    engine::Light* light = nullptr;
    float fullIntensity = 0.0f;
    bool lit = true;
    bool dimmed = false;
    float untilChange = 0.0f;  // seconds of scaled time
};

}  // namespace game
