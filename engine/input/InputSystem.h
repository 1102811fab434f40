#pragma once

#include "engine/core/EngineSystem.h"

namespace engine {

// Hooks Input into the frame loop: NewFrame at the start of every frame, Reset with the engine.
class InputSystem final : public EngineSystem {
public:
    static InputSystem& Instance();

    void OnFrameStart(float unscaledDelta) override;
    void OnReset() override;

    InputSystem(const InputSystem&) = delete;
    InputSystem& operator=(const InputSystem&) = delete;

private:
    InputSystem() = default;
};

}  // namespace engine
