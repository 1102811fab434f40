#include "engine/core/Engine.h"

#include <algorithm>
#include <vector>

#include "engine/core/ComponentLifecycle.h"
#include "engine/core/EngineSystem.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Sequence.h"
#include "engine/core/Time.h"

namespace engine {

namespace {

struct EngineState {
    std::vector<Engine::RunningSystem> systems;
    bool inFrame = false;
};

EngineState& State() {
    static EngineState state;
    return state;
}

// The systems whose row names the moment `takesPart`, in the table's order.
template <class F>
void ForEachSystem(bool EngineSystemEntry::*takesPart, F&& call) {
    for (const Engine::RunningSystem& running : State().systems) {
        if (running.entry.*takesPart) call(*running.system);
    }
}

}  // namespace

bool Engine::InFrame() { return State().inFrame; }

void Engine::StartSystems(std::span<const EngineSystemEntry> table) {
    // The frame walks the list; changing it under that walk would skip or repeat a system.
    if (State().inFrame) {
        Log::Error("Engine: the systems were to be started inside a frame; they stay as they are");
        return;
    }
    std::vector<RunningSystem> started;
    started.reserve(table.size());
    for (const EngineSystemEntry& entry : table) started.push_back({entry, &entry.system()});
    State().systems = std::move(started);
}

const std::vector<Engine::RunningSystem>& Engine::Systems() { return State().systems; }

void Engine::RunFrame(float unscaledDelta) {
    EngineState& state = State();
    state.inFrame = true;
    const float frameDelta = std::clamp(unscaledDelta, 0.0f, Time::MAX_FRAME_DELTA);
    ++Time::frameCount;
    Time::phase = 0;
    Time::unscaledDeltaTime = frameDelta;
    Time::unscaledTime += frameDelta;
    Time::deltaTime = frameDelta * Time::timeScale;
    Time::scaledTime += Time::deltaTime;
    ForEachSystem(&EngineSystemEntry::frameStart,
                  [frameDelta](EngineSystem& system) { system.OnFrameStart(frameDelta); });

    // 1. Physics steps, at a fixed interval of scaled time.
    Time::physicsAccumulator += Time::deltaTime;
    int steps = 0;
    const double step = Time::fixedDeltaTime;
    while (Time::physicsAccumulator + 1e-7 >= step && steps < Time::MAX_PHYSICS_STEPS_PER_FRAME) {
        Time::inPhysicsStep = true;
        ComponentLifecycle::RunPhysicsStep();
        ForEachSystem(&EngineSystemEntry::physicsSolve,
                      [](EngineSystem& system) { system.OnPhysicsSolve(Time::fixedDeltaTime); });
        Time::inPhysicsStep = false;
        Time::physicsAccumulator -= step;
        ++steps;
    }
    // After a stall the steps we could not afford are dropped, not owed.
    if (steps == Time::MAX_PHYSICS_STEPS_PER_FRAME) Time::physicsAccumulator = std::min(Time::physicsAccumulator, step);

    // 2. Before-first-frame work.
    Time::phase = 2;
    ComponentLifecycle::RunFirstFrames();
    // 3. Every-frame work.
    Time::phase = 3;
    ComponentLifecycle::RunFrame();
    // 4. Sequences whose wait is over.
    Time::phase = 4;
    SequenceScheduler::ResumeWaiting();
    // 5. After-frame work.
    Time::phase = 5;
    ComponentLifecycle::RunAfterFrame();
    // 6. Sequences waiting for the end of the frame.
    Time::phase = 6;
    SequenceScheduler::ResumeEndOfFrame();
    // 7. Deferred destroys and scene switches; then rendering and audio read the state.
    Time::phase = 7;
    SceneManager::EndOfFrame();
    state.inFrame = false;
    ForEachSystem(&EngineSystemEntry::frameEnd, [frameDelta](EngineSystem& system) { system.OnFrameEnd(frameDelta); });
}

void Engine::Shutdown() {
    State().inFrame = false;
    SequenceScheduler::Clear();
    SceneManager::Reset();
    SequenceScheduler::Clear();
    for (const RunningSystem& running : State().systems) running.system->OnReset();
}

void Engine::ResetForTests() {
    Shutdown();
    Time::Reset();
    Random::Seed(Random::DEFAULT_SEED);
}

}  // namespace engine
