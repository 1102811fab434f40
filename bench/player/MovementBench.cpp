// Per-frame cost of the walking player: the mover's physics step, the head bob after the frame
// and the player audio, in a scene that holds nothing else. Run by hand:
//   build/<dir>/bench/player/bench_player
// The empty-scene frame beside it is the engine's own share; the difference is ours plus the
// physics sweep of the one body.
#include <benchmark/benchmark.h>

#include "engine/audio/AudioSource.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"
#include "engine/input/ScriptedInput.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/types/EngineTypes.h"
#include "game/core/EventManager.h"
#include "game/player/CameraShaking.h"
#include "game/player/GlobalSettings.h"
#include "game/player/KeyboardInput.h"
#include "game/player/PlayerAudioSystem.h"
#include "game/player/PlayerMovement.h"

namespace {

constexpr float FRAME = 0.02f;  // one physics step a frame

void Prepare() {
    engine::Log::SetEcho(false);
    engine::ResetEngineForTests();
    game::EventManager::ResetForTests();
}

void BuildWalkingPlayer() {
    engine::SceneManager::CreateObject("Settings").AddComponent<game::GlobalSettings>();
    engine::SceneObject& floor = engine::SceneManager::CreateObject("Floor");
    floor.GetTransform().SetPosition({0.0f, -0.1f, 0.0f});
    floor.AddComponent<engine::BoxCollider>().SetSize({200.0f, 0.2f, 200.0f});

    engine::SceneObject& audioObject = engine::SceneManager::CreateObject("Player Audio");
    audioObject.SetActive(false);
    auto& ambient = audioObject.AddComponent<engine::AudioSource>();
    auto& monster = audioObject.AddComponent<engine::AudioSource>();
    auto& oneShots = audioObject.AddComponent<engine::AudioSource>();
    auto& audio = audioObject.AddComponent<game::PlayerAudioSystem>();
    audio.AmbientSource = &ambient;
    audio.MonsterThemeSource = &monster;
    audio.OneShotesSource = &oneShots;
    audioObject.SetActive(true);

    engine::SceneObject& body = engine::SceneManager::CreateObject("Player");
    body.SetActive(false);
    body.SetLayer(9);
    engine::SceneObject& camera = engine::SceneManager::CreateObject("Main Camera", &body.GetTransform());
    camera.GetTransform().SetLocalPosition({0.0f, 1.7f, 0.0f});
    auto& capsule = body.AddComponent<engine::CapsuleCollider>();
    capsule.SetRadius(0.3f);
    capsule.SetHeight(1.8f);
    capsule.SetCenter({0.0f, 0.9f, 0.0f});
    body.AddComponent<engine::Rigidbody>();
    body.AddComponent<game::KeyboardInput>();
    auto& movement = body.AddComponent<game::PlayerMovement>();
    movement.cameraTransform = &camera.GetTransform();
    camera.AddComponent<game::CameraShaking>().Movement = &movement;
    body.SetActive(true);

    // Walking forward while turning: a circle on the floor, the bob and its steps running.
    engine::ScriptedInput::Press("w");
    engine::ScriptedInput::Press("e");
    for (int i = 0; i < 100; ++i) engine::Engine::RunFrame(FRAME);
}

void WalkingPlayerFrame(benchmark::State& state) {
    Prepare();
    BuildWalkingPlayer();
    for (auto _ : state) engine::Engine::RunFrame(FRAME);
    Prepare();
}
BENCHMARK(WalkingPlayerFrame)->Unit(benchmark::kNanosecond);

// The same scene with player input disabled: the body stands, the mover is off and the bob
// only eases home, so the gap to the walking frame is the walking itself.
void StandingPlayerFrame(benchmark::State& state) {
    Prepare();
    BuildWalkingPlayer();
    game::EventManager::RaiseDisablePlayerInput();
    for (int i = 0; i < 10; ++i) engine::Engine::RunFrame(FRAME);
    for (auto _ : state) engine::Engine::RunFrame(FRAME);
    Prepare();
}
BENCHMARK(StandingPlayerFrame)->Unit(benchmark::kNanosecond);

void EmptySceneFrame(benchmark::State& state) {
    Prepare();
    for (int i = 0; i < 10; ++i) engine::Engine::RunFrame(FRAME);
    for (auto _ : state) engine::Engine::RunFrame(FRAME);
    Prepare();
}
BENCHMARK(EmptySceneFrame)->Unit(benchmark::kNanosecond);

}  // namespace
