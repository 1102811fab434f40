/*
 * Passes the engine's frame start and reset on to Input, and resets PointerCapture along with it,
 * through one shared instance.
 */
#include "engine/input/InputSystem.h"

#include "engine/input/Input.h"
#include "engine/input/PointerCapture.h"

namespace engine {

InputSystem& InputSystem::Instance() {
    static InputSystem system;
    return system;
}

void InputSystem::OnFrameStart(float unscaledDelta) { Input::NewFrame(unscaledDelta); }
void InputSystem::OnReset() {
    Input::Reset();
    PointerCapture::Reset();
}

}  // namespace engine
