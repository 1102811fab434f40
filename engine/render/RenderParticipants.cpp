#include "engine/render/RenderParticipants.h"

namespace engine {

ParticipantList<RendererComponent>& RenderParticipants::Renderers() {
    static ParticipantList<RendererComponent> list;
    return list;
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
