#pragma once

namespace engine {

class EngineSystem;

// The frame loop. One frame, all on the game thread:
//   1. physics steps at 0.02 s of scaled time (as many as the frame needs, capped):
//      components' physics-step work, then the solver and trigger entries and exits
//   2. before-first-frame work of components that have not had it yet
//   3. every-frame work of every enabled component on an active object
//   4. sequences whose wait is over (next frame, seconds, condition, another sequence)
//   5. after-frame work
//   6. sequences waiting for the end of the frame
//   7. deferred destroys and scene switches, then the systems read the state
class Engine {
public:
    static void RunFrame(float unscaledDelta);
    static bool InFrame();

    static void AddSystem(EngineSystem* system);
    static void RemoveSystem(EngineSystem* system);

    // At quit: every scene and object destroyed (their closing moments run), sequences ended
    // and every system reset, so nothing the game made outlives the program's own objects.
    static void Shutdown();

    // Back to a clean engine: every scene and object destroyed (their closing moments run),
    // sequences ended, time, random seed and every system reset. Tests call it between cases.
    static void ResetForTests();
};

}  // namespace engine
