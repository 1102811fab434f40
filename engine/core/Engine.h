#pragma once

#include <span>
#include <vector>

#include "engine/core/EngineSystem.h"

namespace engine {

// The frame loop. One frame, all on the game thread:
//   1. physics steps at 0.02 s of scaled time (as many as the frame needs, capped):
//      components' physics-step work, then the solver and trigger entries and exits
//   2. before-first-frame work of components that have not had it yet
//   3. every-frame work of every enabled component on an active object
//   4. sequences whose wait is over (next frame, seconds, condition, another sequence)
//   5. after-frame work
//   6. sequences waiting for the end of the frame
//   7. deferred destroys and scene switches, then the systems read the state
// The systems (input, physics, audio, ...) take part at the moments their row of the run's table
// names: at the frame's start (before 1), in each physics step (in 1), at its end (after 7),
// each time in the table's order.
class Engine {
public:
    static void RunFrame(float unscaledDelta);
    static bool InFrame();

    // A system started from the table: its row and the system that row made.
    struct RunningSystem {
        EngineSystemEntry entry;
        EngineSystem* system = nullptr;
    };
    // The run's systems become the table's, each made by its row, in the table's order (the
    // order the frame calls them in). Once at the start of a run, before its first frame; again
    // with the same table changes nothing. Refused (logged) inside a frame.
    static void StartSystems(std::span<const EngineSystemEntry> table);
    static const std::vector<RunningSystem>& Systems();

    // At quit: every scene and object destroyed (their closing moments run), sequences ended
    // and every system reset, so nothing the game made outlives the program's own objects.
    static void Shutdown();

    // Back to a clean engine: every scene and object destroyed (their closing moments run),
    // sequences ended, time, random seed and every system reset. Tests call it between cases.
    static void ResetForTests();
};

}  // namespace engine
