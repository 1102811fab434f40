// Frame cost of a corridor of the hospital: 1280x720 under whatever OpenGL the machine has
// (Mesa llvmpipe with SDL_VIDEODRIVER=offscreen), and the CPU side alone with the null backend.
//   SDL_VIDEODRIVER=offscreen ./bench_render
// The part of a window frame that does not shrink with the render scale (the copy of the 3D
// picture over the window, the canvas, the present), in a real window on the display:
//   DISPLAY=:0 LP_NUM_THREADS=2 taskset -c 2,3 ./bench_render --benchmark_filter=WindowFrame
#include <benchmark/benchmark.h>

#define GL_GLEXT_PROTOTYPES
#include <GL/gl.h>

#include <algorithm>
#include <cstdlib>
#include <string>

#include "engine/core/Engine.h"
#include "engine/core/SceneManager.h"
#include "engine/render/Camera.h"
#include "engine/render/GlRenderBackend.h"
#include "engine/render/Light.h"
#include "engine/render/MeshBuilder.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/RenderWindow.h"
#include "engine/render/Renderer.h"

using namespace engine;

namespace {

// A piece of the corridor; under `floor` and static (merged into batches) when given one.
void AddMesh(const char* name, const std::shared_ptr<Mesh>& mesh, Vector3 position,
             const std::shared_ptr<Material>& material, SceneObject* floor) {
    SceneObject& object = SceneManager::CreateObject(name);
    object.SetActive(false);
    object.GetTransform().SetPosition(position);
    object.AddComponent<MeshFilter>(mesh);
    MeshRenderer& renderer = object.AddComponent<MeshRenderer>(material);
    if (floor) {
        renderer.Static = true;
        object.GetTransform().SetParent(&floor->GetTransform());
    }
    object.SetActive(true);
}

// `segments` pieces of 3 m corridor: floor, ceiling, two walls, a door frame and a bench each,
// a lamp every second piece; the camera at the start with its flashlight. With `staticPieces`
// the pieces and lamps are static level geometry under one floor object.
void BuildCorridor(int segments, bool staticPieces = false) {
    Engine::ResetForTests();
    SceneObject* floor = staticPieces ? &SceneManager::CreateObject("floor") : nullptr;
    auto plaster = std::make_shared<Material>();
    plaster->BaseColor = {0.7f, 0.72f, 0.68f, 1};
    auto lampGlass = std::make_shared<Material>();
    lampGlass->Emission = {0.9f, 0.85f, 0.6f, 1};
    const auto slab = MeshBuilder::Box({3, 0.2f, 3});
    const auto wall = MeshBuilder::Box({0.2f, 3, 3});
    const auto frame = MeshBuilder::Box({0.15f, 2.2f, 0.15f});
    const auto bench = MeshBuilder::Cylinder(0.2f, 0.5f, 16);
    const auto lamp = MeshBuilder::Box({0.6f, 0.05f, 0.3f});
    for (int i = 0; i < segments; ++i) {
        const float z = 1.5f + 3.0f * static_cast<float>(i);
        AddMesh("floor", slab, {0, -0.1f, z}, plaster, floor);
        AddMesh("ceiling", slab, {0, 3.1f, z}, plaster, floor);
        AddMesh("wall", wall, {-1.6f, 1.5f, z}, plaster, floor);
        AddMesh("wall", wall, {1.6f, 1.5f, z}, plaster, floor);
        AddMesh("door frame", frame, {1.45f, 1.1f, z}, plaster, floor);
        AddMesh("bench", bench, {-1.2f, 0.25f, z}, plaster, floor);
        if (i % 2 == 0) {
            AddMesh("lamp", lamp, {0, 2.97f, z}, lampGlass, floor);
            SceneObject& fitting = SceneManager::CreateObject("fitting");
            fitting.GetTransform().SetPosition({0, 2.8f, z});
            Light& light = fitting.AddComponent<Light>();
            light.Range = 5;
            light.Intensity = 0.8f;
            light.Static = staticPieces;
        }
    }
    auto& settings = SceneManager::CreateObject("lighting").AddComponent<RenderSettings>();
    settings.AmbientLight = {0.03f, 0.03f, 0.035f, 1};
    settings.Fog = true;
    settings.FogColor = {0.01f, 0.01f, 0.02f, 1};
    settings.FogStartDistance = 4;
    settings.FogEndDistance = 25;
    SceneObject& player = SceneManager::CreateObject("player camera");
    player.GetTransform().SetPosition({0, 1.7f, 0.5f});
    player.AddComponent<Camera>();
    Light& flashlight = player.AddComponent<Light>();
    flashlight.Type = LightType::Spot;
    flashlight.Range = 12;
    flashlight.SpotAngle = 55;
    flashlight.InnerSpotAngle = 30;
    flashlight.Intensity = 2.5f;
}

void Report(benchmark::State& state, const FrameStats& stats) {
    state.counters["draw_calls"] = stats.DrawCalls;
    state.counters["triangles"] = stats.Triangles;
}

// Arguments: corridor pieces, and 1 for static pieces drawn in batches.
void NullRendererCorridor(benchmark::State& state) {
    BuildCorridor(static_cast<int>(state.range(0)), state.range(1) != 0);
    auto renderer = Renderer::CreateHeadless();
    for (auto _ : state) benchmark::DoNotOptimize(renderer->Render(1280, 720).DrawCalls);
    Report(state, renderer->LastFrame());
    Engine::ResetForTests();
}
BENCHMARK(NullRendererCorridor)->ArgsProduct({{20, 200}, {0, 1}})->Unit(benchmark::kMicrosecond);

// `count` boxes around a camera, a tenth in its view and the rest behind it (`hiddenMode` 0)
// or switched off (1): what a frame costs should follow the tenth in view, not the count.
void BuildProps(int count, int hiddenMode) {
    Engine::ResetForTests();
    const auto box = MeshBuilder::Box({0.25f, 0.25f, 0.25f});
    auto plaster = std::make_shared<Material>();
    const int visible = std::max(1, count / 10);
    for (int i = 0; i < count; ++i) {
        SceneObject& object = SceneManager::CreateObject("prop");
        const bool seen = i < visible;
        const float column = static_cast<float>(i % 16);
        object.GetTransform().SetPosition(
            seen ? Vector3{-1.6f + 0.2f * column, -0.8f + 0.2f * static_cast<float>(i / 16 % 8),
                           4.0f + 0.2f * static_cast<float>(i / 128)}
                 : Vector3{-30.0f + static_cast<float>(i % 60), 0.5f * static_cast<float>(i / 3600),
                           -3.0f - static_cast<float>(i / 60 % 60)});
        object.AddComponent<MeshFilter>(box);
        MeshRenderer& renderer = object.AddComponent<MeshRenderer>(plaster);
        if (!seen && hiddenMode == 1) renderer.SetEnabled(false);
    }
    SceneObject& player = SceneManager::CreateObject("player camera");
    player.AddComponent<Camera>();
}

// Arguments: the number of boxes, and where the hidden nine tenths are (see BuildProps).
void NullRendererProps(benchmark::State& state) {
    BuildProps(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    auto renderer = Renderer::CreateHeadless();
    for (auto _ : state) benchmark::DoNotOptimize(renderer->Render(1280, 720).DrawCalls);
    Report(state, renderer->LastFrame());
    Engine::ResetForTests();
}
BENCHMARK(NullRendererProps)->ArgsProduct({{100, 1000, 10000}, {0, 1}})->Unit(benchmark::kMicrosecond);

void OpenGlCorridor1280x720(benchmark::State& state) {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    auto window = RenderWindow::Create({"bench", 1280, 720, false, false, false});
    if (!window) {
        state.SkipWithError("no OpenGL context");
        return;
    }
    state.SetLabel(window->DeviceName());
    BuildCorridor(static_cast<int>(state.range(0)), state.range(1) != 0);
    {
        Renderer renderer(std::make_unique<GlRenderBackend>());
        for (auto _ : state) {
            renderer.Render(1280, 720);
            glFinish();  // count the GPU's (here the software rasterizer's) work, not just the submit
        }
        Report(state, renderer.LastFrame());
    }
    Engine::ResetForTests();
}
BENCHMARK(OpenGlCorridor1280x720)->ArgsProduct({{20}, {0, 1}})->Unit(benchmark::kMillisecond)->MinTime(2.0);

// What the canvas adds over the picture: nothing, the level's few labels and buttons, or the
// menu's (a picture over the whole window, a shade over half of it, six buttons).
enum class Canvas { None, Hud, Menu };

void FillCanvas(OverlayBatch& overlay, Canvas canvas, float width, float height) {
    static const auto picture = Texture::Solid(1280, 720, 60, 64, 80);
    static const auto frame = Texture::Solid(320, 96, 200, 200, 200, 230);
    static const auto icon = Texture::Solid(64, 64, 255, 255, 255, 200);
    TextStyle label;
    label.Align = TextAlign::Center;
    label.VerticalAlign = TextVerticalAlign::Middle;
    if (canvas == Canvas::Hud) {
        overlay.AddRect({20, 20, 64, 64}, Color::White(), icon);
        overlay.AddRect({width - 220, height * 0.6f, 200, 64}, Color::White(), frame);
        overlay.AddText("Use", {width - 220, height * 0.6f, 200, 64}, label);
        overlay.AddRect({width / 2 - 2, height / 2 - 2, 4, 4}, Color::White());
        TextStyle caption;
        caption.Align = TextAlign::Center;
        overlay.AddText("The door is locked.", {0, height - 120, width, 40}, caption);
    } else if (canvas == Canvas::Menu) {
        overlay.AddRect({0, 0, width, height}, {0.55f, 0.55f, 0.6f, 1}, picture);
        overlay.AddRect({0, 0, width / 2, height}, {0, 0, 0, 0.55f});
        for (int i = 0; i < 6; ++i) {
            const OverlayRect button{210, 258 + 132.0f * static_cast<float>(i), 540, 114};
            overlay.AddRect(button, {1, 1, 1, 0.9f}, frame);
            overlay.AddText("Button " + std::to_string(i + 1), button, label);
        }
    }
}

// Arguments: the window's height (1080 or 720, 16:9), the render scale in percent, the canvas.
// The scene is one camera over nothing, so its own drawing is only the clear.
void OpenGlWindowFrame(benchmark::State& state) {
    const int height = static_cast<int>(state.range(0));
    const int width = height * 16 / 9;
    const bool onDisplay = std::getenv("DISPLAY") != nullptr;
    if (!onDisplay) setenv("SDL_VIDEODRIVER", "offscreen", 0);
    RenderWindow::Settings settings{"bench", width, height, onDisplay, false, false};
    settings.DepthBuffer = state.range(1) == 100;  // as the game makes it for a fixed full size
    auto window = RenderWindow::Create(settings);
    if (!window) {
        state.SkipWithError("no OpenGL window");
        return;
    }
    state.SetLabel(window->DeviceName() + (onDisplay ? ", on the display" : ", offscreen"));
    Engine::ResetForTests();
    SceneManager::CreateObject("camera").AddComponent<Camera>();
    {
        Renderer renderer(std::make_unique<GlRenderBackend>());
        Renderer::SetRenderScale(static_cast<float>(state.range(1)) / 100.0f);
        const auto canvas = static_cast<Canvas>(state.range(2));
        for (auto _ : state) {
            FillCanvas(renderer.Overlay(), canvas, static_cast<float>(width), static_cast<float>(height));
            renderer.Render(width, height);
            window->Present();
            glFinish();
        }
        Renderer::SetRenderScale(1.0f);
    }
    Engine::ResetForTests();
}
BENCHMARK(OpenGlWindowFrame)
    ->ArgsProduct({{1080, 720}, {25, 50, 100}, {0, 1}})
    ->Args({1080, 100, 2})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()  // the rasterizer's threads do the work while this one waits
    ->MinTime(1.0);

}  // namespace
