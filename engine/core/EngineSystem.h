#pragma once

#include <string_view>

namespace engine {

// An engine module that the frame loop drives: input, physics, advertising, audio, navigation,
// the canvases. The run's table of systems (engine/types/EngineSystems.cpp) names each one and
// the moments of the frame it takes part in; the engine calls it at those moments only, and
// never owns it.
class EngineSystem {
public:
    virtual ~EngineSystem() = default;
    // Before anything else in a frame, with the real frame time (input reads its events here).
    virtual void OnFrameStart(float /*unscaledDelta*/) {}
    // Each physics step, after every component's physics-step work: the solver, then trigger
    // entries and exits. `step` is seconds of scaled time.
    virtual void OnPhysicsSolve(float /*step*/) {}
    // At the end of the frame, after deferred destroys: audio and rendering read the state.
    virtual void OnFrameEnd(float /*unscaledDelta*/) {}
    // Engine::Shutdown and Engine::ResetForTests: drop all state.
    virtual void OnReset() {}
};

// One row of a table of systems: the system (made, or found, by `system`) and the moments of the
// frame it is called at. Every system is reset with the engine, whatever its moments.
struct EngineSystemEntry {
    std::string_view name;
    EngineSystem& (*system)() = nullptr;
    bool frameStart = false;
    bool physicsSolve = false;
    bool frameEnd = false;
};

}  // namespace engine
