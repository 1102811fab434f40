/*
 * Turns its object a little each frame, rate times frame time: 90 degrees per second over a 0.02 s
 * frame gives 1.8 degrees.
 */
#include "game/rendering/FSP_ContinuousRotation.h"

#include "engine/core/Time.h"
#include "engine/core/Transform.h"

namespace game {

void FSP_ContinuousRotation::OnFrame() {
    const float t = engine::Time::DeltaTime();
    GetTransform().Rotate(engine::Vector3{X * t, Y * t, Z * t}, local ? engine::Space::Self : engine::Space::World);
}

}  // namespace game
