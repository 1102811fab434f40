#include "engine/types/EngineSystems.h"

#include <memory>

#include "engine/audio/AudioService.h"
#include "engine/core/Engine.h"
#include "engine/input/InputSystem.h"
#include "engine/nav/NavigationWorld.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/platform/OfflineAdvertisingService.h"
#include "engine/ui/CanvasSystem.h"

namespace engine {

namespace {

template <class System>
EngineSystem& TheOne() {
    return System::Instance();
}

// Advertising works offline unless a network's service was installed first.
EngineSystem& InstalledAdvertising() {
    if (!AdvertisingService::Instance()) AdvertisingService::Install(std::make_unique<OfflineAdvertisingService>());
    return *AdvertisingService::Instance();
}

// At each moment of the frame (see Engine.h) the engine calls the systems that take part in it,
// top to bottom. The platform does not change the table: what differs is inside a system (the
// desktop gives the audio its sound device; the renderer, the platform's own, draws after the
// frame).
//
//   system        frame start                     physics step         frame end
//   input         takes in the frame's events
//   physics                                       solver, triggers
//   advertising   loads, countdowns, its events
//   audio                                                              sources follow, voices advance
//   navigation    rebuilds the mesh when its sources changed
//   canvas        pointer events to the elements                       canvases into the overlay
//
// The canvas reads the input of this frame, so input stands above it; everything at the frame's
// start comes before any component's work, so components see this frame's presses, the cards'
// events and a mesh built for the scene that just loaded.
constexpr EngineSystemEntry TABLE[] = {
    {.name = "input", .system = TheOne<InputSystem>, .frameStart = true},
    {.name = "physics", .system = TheOne<PhysicsSystem>, .physicsSolve = true},
    {.name = "advertising", .system = InstalledAdvertising, .frameStart = true},
    {.name = "audio", .system = TheOne<AudioService>, .frameEnd = true},
    {.name = "navigation", .system = TheOne<NavigationWorld>, .frameStart = true},
    {.name = "canvas", .system = TheOne<CanvasSystem>, .frameStart = true, .frameEnd = true},
};

}  // namespace

std::span<const EngineSystemEntry> EngineSystems() { return TABLE; }

void StartEngineSystems() { Engine::StartSystems(EngineSystems()); }

}  // namespace engine
