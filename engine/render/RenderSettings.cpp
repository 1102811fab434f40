#include "engine/render/RenderSettings.h"

#include <algorithm>

#include "engine/render/RenderParticipants.h"

namespace engine {

FogSettings RenderSettings::ToFog() const {
    FogSettings fog;
    fog.Enabled = Fog;
    fog.Mode = Mode;
    fog.Tint = FogColor;
    fog.Start = FogStartDistance;
    // An end at or before the start would divide by zero in the shader: keep a sliver.
    fog.End = std::max(FogEndDistance, FogStartDistance + 1e-3f);
    fog.Density = std::max(0.0f, FogDensity);
    return fog;
}

void RenderSettings::OnLiveChanged(bool nowLive) { RenderParticipants::Settings().Set(*this, nowLive); }

}  // namespace engine
