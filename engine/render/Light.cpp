/*
 * Copies a light's settings and its transform's pose into a renderer item, with numbers limited to
 * usable ranges, and registers live changes.
 */
#include "engine/render/Light.h"

#include <algorithm>

#include "engine/core/SceneObject.h"
#include "engine/math/MathUtil.h"
#include "engine/render/RenderParticipants.h"

namespace engine {

LightItem Light::ToItem() const {
    LightItem item;
    item.Type = Type;
    item.Position = GetTransform().Position();
    item.Direction = GetTransform().Forward();
    item.Tint = Tint;
    item.Intensity = std::max(0.0f, Intensity);
    item.Range = std::max(0.0f, Range);
    item.SpotAngle = Clamp(SpotAngle, 1.0f, 179.0f);
    // Uses the limited outer angle: SpotAngle 20 with InnerSpotAngle 21 gives 20 for both.
    item.InnerSpotAngle = Clamp(InnerSpotAngle, 0.0f, item.SpotAngle);
    item.Baked = Baked;
    return item;
}

void Light::OnLiveChanged(bool nowLive) { RenderParticipants::Lights().Set(*this, nowLive); }

}  // namespace engine
