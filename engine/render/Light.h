#pragma once

#include "engine/core/Component.h"
#include "engine/math/Color.h"
#include "engine/render/DrawList.h"
#include "engine/render/RenderTypes.h"

namespace engine {

// A light of the scene while enabled on an active object. Spot and directional lights shine
// along their object's forward (+z). A spot's cone fades smoothly from InnerSpotAngle (full
// light) to SpotAngle (none), so a flashlight has a soft edge; point and spot light fade out
// with distance and reach zero at Range.
class Light : public Component {
public:
    LightType Type = LightType::Point;
    Color Tint = Color::White();
    float Intensity = 1.0f;
    float Range = 10.0f;           // metres
    float SpotAngle = 30.0f;       // full cone angle, degrees
    float InnerSpotAngle = 21.0f;  // full angle of the fully lit core, degrees (clamped to SpotAngle)
    // A lamp of the level that never moves ("static" in a scene file); it may still be switched.
    // Static geometry is merged only where the same static lights reach it (StaticBatching).
    bool Static = false;
    // A steady lamp whose light the level build worked into the meshes around it ("baked"):
    // those meshes (Mesh::BakedLight) are not lit by it again; whatever moves still is.
    bool Baked = false;

    // The light as the renderer hands it to the shader.
    LightItem ToItem() const;

protected:
    void OnLiveChanged(bool nowLive) override;
};

}  // namespace engine
