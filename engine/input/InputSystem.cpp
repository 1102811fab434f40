/*
 * Passes the engine's frame start and reset on to Input and PointerCapture, through a single
 * instance that registers with Engine when first asked for and unregisters when destroyed.
 */
#include "engine/input/InputSystem.h"

#include "engine/core/Engine.h"
#include "engine/input/Input.h"
#include "engine/input/PointerCapture.h"

namespace engine {

InputSystem& InputSystem::Instance() {
    static InputSystem system;
    return system;
}

InputSystem::InputSystem() { Engine::AddSystem(this); }
InputSystem::~InputSystem() { Engine::RemoveSystem(this); }

void InputSystem::OnFrameStart(float unscaledDelta) { Input::NewFrame(unscaledDelta); }
void InputSystem::OnReset() {
    Input::Reset();
    PointerCapture::Reset();
}

}  // namespace engine
