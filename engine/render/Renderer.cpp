#include "engine/render/Renderer.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"
#include "engine/render/Camera.h"
#include "engine/render/CameraMath.h"
#include "engine/render/Light.h"
#include "engine/render/NullRenderBackend.h"
#include "engine/render/RenderParticipants.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/RendererComponent.h"
#include "engine/render/StaticBatch.h"
#include "engine/render/StaticBatching.h"

namespace engine {

namespace {

// The scene's settings: the first live one in the newest open scene, else the first live one.
const RenderSettings* ChooseSettings() {
    const std::vector<Scene*> open = SceneManager::OpenScenes();
    const Scene* newest = open.empty() ? nullptr : open.back();
    const std::vector<RenderSettings*>& all = RenderParticipants::Settings().Items();
    for (const RenderSettings* settings : all) {
        if (settings->Object().OwnerScene() == newest) return settings;
    }
    return all.empty() ? nullptr : all.front();
}

// Cameras in drawing order: ascending depth, equal depths in creation order.
std::vector<const Camera*> CamerasInOrder() {
    const std::vector<Camera*>& live = RenderParticipants::Cameras().Items();
    std::vector<const Camera*> cameras(live.begin(), live.end());
    std::stable_sort(cameras.begin(), cameras.end(), [](const Camera* a, const Camera* b) { return a->Depth < b->Depth; });
    return cameras;
}

}  // namespace

namespace {
float playerBrightness = 1.0f;
float playerRenderScale = 1.0f;
}

void Renderer::SetBrightness(float brightness) { playerBrightness = std::clamp(brightness, 0.5f, 2.0f); }
float Renderer::Brightness() { return playerBrightness; }

Renderer::Renderer(std::unique_ptr<RenderBackend> backend_) : backend(std::move(backend_)) {}

Renderer::~Renderer() = default;

std::unique_ptr<Renderer> Renderer::CreateHeadless() {
    return std::make_unique<Renderer>(std::make_unique<NullRenderBackend>());
}

RenderFrame Renderer::BuildFrame(int width, int height) const {
    RenderFrame frame;
    frame.Width = std::max(width, 1);
    frame.Height = std::max(height, 1);
    frame.RenderScale = std::min(adaptive.Scale(), playerRenderScale);
    StaticBatching::PrepareFrame();
    const std::vector<RendererComponent*>& renderers = RenderParticipants::Renderers().Items();
    // Whole batches are drawn instead of their members, which are then not in `renderers`.
    const std::vector<StaticBatch*>& batches = StaticBatching::WholeBatches();
    const RenderSettings* settings = ChooseSettings();

    std::vector<LightItem> lights;
    lights.reserve(RenderParticipants::Lights().Size());
    for (const Light* light : RenderParticipants::Lights().Items()) lights.push_back(light->ToItem());

    // A renderer becomes a draw item only once some camera sees it; later cameras reuse it.
    // Indices from renderers.size() on are the batches.
    constexpr int NOT_BUILT = -1, NOTHING_TO_DRAW = -2;
    std::vector<int> itemOf(renderers.size() + batches.size(), NOT_BUILT);
    std::vector<DrawItem> items;
    items.reserve(itemOf.size());  // taken once, not grown (and copied) a doubling at a time
    const auto itemFor = [&](std::size_t index) -> const DrawItem* {
        int& slot = itemOf[index];
        if (slot == NOT_BUILT && index >= renderers.size()) {
            DrawItem item;
            batches[index - renderers.size()]->BuildDrawItem(item);
            slot = static_cast<int>(items.size());
            items.push_back(std::move(item));
        } else if (slot == NOT_BUILT) {
            const RendererComponent& renderer = *renderers[index];
            DrawItem item;
            slot = NOTHING_TO_DRAW;
            if (!renderer.BuildDrawItem(item, frame)) return nullptr;
            if (!item.Geometry->IsValidAsMarked()) {
                Log::Error("Renderer: skipping \"" + renderer.Object().Name() + "\": its mesh \"" +
                           item.Geometry->Name + "\" has indices outside its vertices");
                return nullptr;
            }
            slot = static_cast<int>(items.size());
            items.push_back(std::move(item));
        }
        return slot >= 0 ? &items[static_cast<std::size_t>(slot)] : nullptr;
    };
    // Every camera's picks are indices until all items are built: the item list may grow.
    struct Pick {
        std::size_t camera;
        int item;
        bool transparent;
        float distance;      // squared, the sort key (see `pick`); never NaN
        float centre;        // squared, from the camera to the box's centre: ties; never NaN
        std::size_t order;   // place among the picks, so equal distances keep their order
    };
    std::vector<Pick> picks;
    picks.reserve(itemOf.size());

    const std::vector<const Camera*> cameras = CamerasInOrder();
    const Vector2 screen{static_cast<float>(frame.Width), static_cast<float>(frame.Height)};
    for (std::size_t c = 0; c < cameras.size(); ++c) {
        const Camera* camera = cameras[c];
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
        pass.Brightness = Brightness();
        if (settings) {
            pass.Fog = settings->ToFog();
            pass.Ambient = settings->AmbientLight;
        }
        // Culled by layer and frustum before any draw item is made.
        const Frustum frustum(pass.Projection * pass.View);
        const auto pick = [&](std::size_t index, bool transparent) {
            const DrawItem* item = itemFor(index);
            if (!item) return;
            const float centre = (item->WorldBounds.Center() - pass.Position).SqrMagnitude();
            // Opaque boxes go by their nearest point: indoors the room or corridor around the
            // camera (nearest point 0, centre far off) hides the rooms beyond its walls, so it
            // is drawn first; blended ones go by their centres, far to near.
            const float key = transparent ? centre : item->WorldBounds.SqrDistance(pass.Position);
            // A box with no number sorts last rather than upsetting the sort.
            const auto sortable = [](float value) { return std::isnan(value) ? INFINITY : value; };
            picks.push_back({c, itemOf[index], transparent, sortable(key), sortable(centre), picks.size()});
        };
        for (std::size_t r = 0; r < renderers.size(); ++r) {
            const RendererComponent& renderer = *renderers[r];
            if (!camera->DrawsLayer(renderer.Object().Layer()) || !frustum.Intersects(renderer.WorldBounds())) continue;
            pick(r, renderer.IsTransparent());
        }
        for (std::size_t b = 0; b < batches.size(); ++b) {
            const StaticBatch& batch = *batches[b];
            if (!camera->DrawsLayer(batch.Layer()) || !frustum.Intersects(batch.WorldBounds())) continue;
            pick(renderers.size() + b, false);
        }
        frame.Cameras.push_back(std::move(pass));
    }
    // Opaque front to back, so the depth test spares the shading of what is hidden; blended
    // back to front. Sorted as small picks, then copied once; equal keys go by centre, then keep
    // their order (told by `order`, which spares the stable sort's buffer every frame).
    std::sort(picks.begin(), picks.end(), [](const Pick& a, const Pick& b) {
        if (a.camera != b.camera) return a.camera < b.camera;
        if (a.transparent != b.transparent) return !a.transparent;
        if (a.distance != b.distance) return a.transparent ? a.distance > b.distance : a.distance < b.distance;
        if (a.centre != b.centre) return a.centre < b.centre;
        return a.order < b.order;
    });
    for (const Pick& pick : picks) {
        CameraPass& pass = frame.Cameras[pick.camera];
        if (pass.Opaque.empty() && pass.Transparent.empty()) pass.Opaque.reserve(picks.size());
        (pick.transparent ? pass.Transparent : pass.Opaque).push_back(items[static_cast<std::size_t>(pick.item)]);
    }
    return frame;
}

void Renderer::SetRenderScale(float scale) {
    playerRenderScale = std::clamp(std::isfinite(scale) ? scale : 1.0f, 0.25f, 1.0f);
}
float Renderer::RenderScale() { return playerRenderScale; }

const FrameStats& Renderer::Render(int width, int height) {
    adaptive.SetCeiling(playerRenderScale);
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
    playerBrightness = 1.0f;
    playerRenderScale = 1.0f;
    adaptive = AdaptiveResolution{};
    overlay.Clear();
    stats = FrameStats{};
    screenshotPath.clear();
    backend->ReleaseCaches();
}

}  // namespace engine
