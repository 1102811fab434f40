/*
 * Enters or removes a renderer in the shared index as its liveness changes.
 */
#include "engine/render/RendererComponent.h"

#include "engine/render/RenderParticipants.h"

namespace engine {

void RendererComponent::OnLiveChanged(bool nowLive) { RenderParticipants::Renderers().Set(*this, nowLive); }

}  // namespace engine
