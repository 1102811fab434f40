#include "engine/render/Renderer.h"

#include <algorithm>

#include "engine/core/ComponentLifecycle.h"
#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"
#include "engine/render/Camera.h"
#include "engine/render/CameraMath.h"
#include "engine/render/Light.h"
#include "engine/render/NullRenderBackend.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/RendererComponent.h"

namespace engine {

namespace {

struct SceneContents {
    std::vector<const Camera*> cameras;
    std::vector<const RendererComponent*> renderers;
    std::vector<const Light*> lights;
    const RenderSettings* settings = nullptr;
};

// One walk over the live components; only enabled components on active objects count.
SceneContents CollectScene() {
    SceneContents contents;
    const std::vector<Scene*> open = SceneManager::OpenScenes();
    const Scene* newest = open.empty() ? nullptr : open.back();
    const RenderSettings* firstSettings = nullptr;
    for (const Component* component : ComponentLifecycle::Created()) {
        if (!component->IsActiveAndEnabled()) continue;
        if (const auto* renderer = dynamic_cast<const RendererComponent*>(component)) {
            contents.renderers.push_back(renderer);
        } else if (const auto* camera = dynamic_cast<const Camera*>(component)) {
            contents.cameras.push_back(camera);
        } else if (const auto* light = dynamic_cast<const Light*>(component)) {
            contents.lights.push_back(light);
        } else if (const auto* settings = dynamic_cast<const RenderSettings*>(component)) {
            if (!firstSettings) firstSettings = settings;
            if (!contents.settings && settings->Object().OwnerScene() == newest) contents.settings = settings;
        }
    }
    if (!contents.settings) contents.settings = firstSettings;
    std::stable_sort(contents.cameras.begin(), contents.cameras.end(),
                     [](const Camera* a, const Camera* b) { return a->Depth < b->Depth; });
    return contents;
}

struct BuiltItem {
    DrawItem item;
    int layer = 0;
    bool transparent = false;
};

}  // namespace

Renderer::Renderer(std::unique_ptr<RenderBackend> backend_) : backend(std::move(backend_)) {}

Renderer::~Renderer() = default;

std::unique_ptr<Renderer> Renderer::CreateHeadless() {
    return std::make_unique<Renderer>(std::make_unique<NullRenderBackend>());
}

RenderFrame Renderer::BuildFrame(int width, int height) const {
    RenderFrame frame;
    frame.Width = std::max(width, 1);
    frame.Height = std::max(height, 1);
    const SceneContents contents = CollectScene();

    // Every renderer becomes a draw item once; cameras then pick from the same list.
    std::vector<BuiltItem> items;
    items.reserve(contents.renderers.size());
    for (const RendererComponent* renderer : contents.renderers) {
        BuiltItem built;
        if (!renderer->BuildDrawItem(built.item, frame)) continue;
        if (!built.item.Geometry->IsValid()) {
            Log::Error("Renderer: skipping \"" + renderer->Object().Name() + "\": its mesh \"" +
                       built.item.Geometry->Name + "\" has indices outside its vertices");
            continue;
        }
        built.layer = renderer->Object().Layer();
        built.transparent = renderer->IsTransparent();
        items.push_back(std::move(built));
    }

    std::vector<LightItem> lights;
    lights.reserve(contents.lights.size());
    for (const Light* light : contents.lights) lights.push_back(light->ToItem());

    const Vector2 screen{static_cast<float>(frame.Width), static_cast<float>(frame.Height)};
    for (const Camera* camera : contents.cameras) {
        CameraPass pass;
        pass.Name = camera->Object().Name();
        pass.Source = camera;
        pass.View = camera->ViewMatrix();
        pass.Projection = camera->ProjectionMatrix(camera->Aspect(screen));
        pass.Position = camera->GetTransform().Position();
        pass.Clear = camera->ClearFlags;
        pass.ClearColor = camera->BackgroundColor;
        pass.ViewportX = camera->Viewport.X;
        pass.ViewportY = camera->Viewport.Y;
        pass.ViewportWidth = camera->Viewport.Width;
        pass.ViewportHeight = camera->Viewport.Height;
        pass.Lights = lights;
        if (contents.settings) {
            pass.Fog = contents.settings->ToFog();
            pass.Ambient = contents.settings->AmbientLight;
        }
        const Frustum frustum(pass.Projection * pass.View);
        for (const BuiltItem& built : items) {
            if (!camera->DrawsLayer(built.layer) || !frustum.Intersects(built.item.WorldBounds)) continue;
            (built.transparent ? pass.Transparent : pass.Opaque).push_back(built.item);
        }
        const auto distance = [&pass](const DrawItem& item) {
            return (item.WorldBounds.Center() - pass.Position).SqrMagnitude();
        };
        std::stable_sort(pass.Opaque.begin(), pass.Opaque.end(),
                         [&](const DrawItem& a, const DrawItem& b) { return distance(a) < distance(b); });
        std::stable_sort(pass.Transparent.begin(), pass.Transparent.end(),
                         [&](const DrawItem& a, const DrawItem& b) { return distance(a) > distance(b); });
        frame.Cameras.push_back(std::move(pass));
    }
    return frame;
}

const FrameStats& Renderer::Render(int width, int height) {
    RenderFrame frame = BuildFrame(width, height);
    return Draw(frame);
}

const FrameStats& Renderer::Draw(RenderFrame& frame) {
    frame.Overlay = &overlay;
    stats = FrameStats{};
    backend->Draw(frame, text, stats);
    overlay.Clear();
    if (!screenshotPath.empty()) {
        Image pixels;
        if (backend->ReadPixels(pixels) && pixels.SavePng(screenshotPath)) {
            Log::Info("Renderer: screenshot written to \"" + screenshotPath + "\"");
        }
        screenshotPath.clear();
    }
    return stats;
}

void Renderer::OnReset() {
    overlay.Clear();
    stats = FrameStats{};
    screenshotPath.clear();
    backend->ReleaseCaches();
}

}  // namespace engine
