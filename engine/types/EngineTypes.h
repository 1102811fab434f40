#pragma once

namespace engine {

// Makes the engine's own components known to scene and template files by name, with their
// fields, and teaches Resources to load clips and pictures. Safe to call more than once.
void RegisterEngineTypes();

// Everything a test of game code starts from: a clean engine with the run's systems, empty
// preferences held in memory, default resource roots, a headless platform, silent audio, the
// renderer's brightness and render scale at 1 and no input.
void ResetEngineForTests();

}  // namespace engine
