#pragma once

#include "engine/core/ParticipantList.h"
#include "engine/render/RendererIndex.h"

namespace engine {

class Camera;
class Light;
class RenderSettings;
class RendererComponent;

// What the renderer draws from: the live renderers (with where they stand), lights, cameras
// and scene settings, each in creation order. The components enter and leave these lists themselves as they go live
// and stop (enabled on an active object, disabled, deactivated, destroyed).
class RenderParticipants {
public:
    static RendererIndex& Renderers();
    static ParticipantList<Light>& Lights();
    static ParticipantList<Camera>& Cameras();
    static ParticipantList<RenderSettings>& Settings();
};

}  // namespace engine
