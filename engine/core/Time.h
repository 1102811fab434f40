#pragma once

#include <cstdint>

namespace engine {

// The frame clock. Scaled time stops at time scale 0 (pause); unscaled time always runs.
class Time {
public:
    // Seconds of scaled time since the last frame; inside a physics step, the fixed step.
    static float DeltaTime() { return inPhysicsStep ? fixedDeltaTime : deltaTime; }
    static float UnscaledDeltaTime() { return unscaledDeltaTime; }
    static float TimeScale() { return timeScale; }
    // Clamped to [0, 100].
    static void SetTimeScale(float scale);
    // The physics step in seconds of scaled time (0.02).
    static float FixedDeltaTime() { return fixedDeltaTime; }
    // Seconds of scaled time since the engine started (or was reset).
    static double TimeSinceStart() { return scaledTime; }
    static double UnscaledTime() { return unscaledTime; }
    static std::int64_t FrameCount() { return frameCount; }
    static bool InPhysicsStep() { return inPhysicsStep; }

    // Where in the frame loop we are, for waits that count frames: frame * 8 + phase.
    static std::int64_t PhaseStamp() { return frameCount * 8 + phase; }
    static std::int64_t FrameStartStamp() { return frameCount * 8; }

    // A frame longer than this is taken as this long (a stall must not fire a burst of steps).
    static constexpr float MAX_FRAME_DELTA = 1.0f / 3.0f;
    // Enough steps for the longest frame at normal speed, so at any frame rate physics keeps
    // up with the game's clock (a walk covers the same ground at 3 fps as at 60); only time
    // sped up beyond 1 can still drop steps after a stall.
    static constexpr int MAX_PHYSICS_STEPS_PER_FRAME = 17;

private:
    friend class Engine;

    static void Reset();

    static inline float deltaTime = 0.0f;
    static inline float unscaledDeltaTime = 0.0f;
    static inline float timeScale = 1.0f;
    static inline float fixedDeltaTime = 0.02f;
    static inline double scaledTime = 0.0;
    static inline double unscaledTime = 0.0;
    static inline double physicsAccumulator = 0.0;
    static inline std::int64_t frameCount = 0;
    static inline int phase = 7;  // between frames
    static inline bool inPhysicsStep = false;
};

}  // namespace engine
