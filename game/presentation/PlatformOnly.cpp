/*
 * Compares the kind of machine with the flag once, at creation, not each frame.
 */
#include "game/presentation/PlatformOnly.h"

#include "engine/core/SceneObject.h"
#include "engine/platform/Application.h"

namespace game {

void PlatformOnly::OnCreated() {
    if (engine::Application::IsMobilePlatform() != mobile) Object().SetActive(false);
}

}  // namespace game
