#pragma once

#include "engine/core/Component.h"
#include "engine/math/Color.h"
#include "engine/render/DrawList.h"
#include "engine/render/RenderTypes.h"

namespace engine {

// A scene's fog and ambient light. A scene holds one on any object; the renderer takes the one
// in the active scene (or else the first live one), and the defaults when there is none.
class RenderSettings : public Component {
public:
    bool Fog = false;
    FogMode Mode = FogMode::Linear;
    Color FogColor{0.5f, 0.5f, 0.5f, 1.0f};
    float FogStartDistance = 0.0f;  // metres, linear fog
    float FogEndDistance = 300.0f;
    float FogDensity = 0.01f;  // per metre, exponential fogs
    Color AmbientLight{0.2f, 0.2f, 0.2f, 1.0f};

    FogSettings ToFog() const;

protected:
    void OnLiveChanged(bool nowLive) override;
};

}  // namespace engine
