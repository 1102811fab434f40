/*
 * Keeps the shared renderer index in step with each renderer's live state.
 */
#include "engine/render/RendererComponent.h"

#include "engine/render/RenderParticipants.h"

namespace engine {

void RendererComponent::OnLiveChanged(bool live) { RenderParticipants::Renderers().Set(*this, live); }

}  // namespace engine
