/*
 * Holds the shared lists of renderers, lights, cameras and settings. Each is built on first use,
 * so code running during static initialisation can already reach it.
 */
#include "engine/render/RenderParticipants.h"

namespace engine {

RendererIndex& RenderParticipants::Renderers() {
    static RendererIndex index;
    return index;
}

ParticipantList<Light>& RenderParticipants::Lights() {
    static ParticipantList<Light> list;
    return list;
}

ParticipantList<Camera>& RenderParticipants::Cameras() {
    static ParticipantList<Camera> list;
    return list;
}

ParticipantList<RenderSettings>& RenderParticipants::Settings() {
    static ParticipantList<RenderSettings> list;
    return list;
}

}  // namespace engine
