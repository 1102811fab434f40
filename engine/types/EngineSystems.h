#pragma once

#include <span>

#include "engine/core/EngineSystem.h"

namespace engine {

// The systems every run has (the game on any platform, its tests and benchmarks), in the order
// the frame calls them, each with the moments it takes part in. The table is in EngineSystems.cpp.
std::span<const EngineSystemEntry> EngineSystems();

// Makes the table's systems and hands them to the engine (Engine::StartSystems). At the start of
// a run, before its first frame; again changes nothing.
void StartEngineSystems();

}  // namespace engine
