#pragma once

namespace engine {

// An engine module that the frame loop drives: physics, audio, input, rendering, navigation.
// Register with Engine::AddSystem; the engine never owns it.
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
    // Engine::ResetForTests: drop all state.
    virtual void OnReset() {}
};

}  // namespace engine
