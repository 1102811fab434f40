#include "engine/render/Renderer.h"

#include <algorithm>
#include <bit>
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
#include "engine/render/RendererIndex.h"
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
    std::stable_sort(cameras.begin(), cameras.end(),
                     [](const Camera* a, const Camera* b) { return a->Depth < b->Depth; });
    return cameras;
}

}  // namespace

namespace {
float playerBrightness = 1.0f;
float playerRenderScale = 1.0f;
std::uint64_t framesBuilt = 0;  // stamps the draw items of the frame being built
}  // namespace

void Renderer::SetBrightness(float brightness) { playerBrightness = std::clamp(brightness, 0.5f, 2.0f); }
float Renderer::Brightness() { return playerBrightness; }

Renderer::Renderer(std::unique_ptr<RenderBackend> backend_)
    : backend(std::move(backend_)), scratch(std::make_unique<BuildScratch>()) {}

Renderer::~Renderer() = default;

std::unique_ptr<Renderer> Renderer::CreateHeadless() {
    return std::make_unique<Renderer>(std::make_unique<NullRenderBackend>());
}

// What building a frame needs besides the frame, kept from frame to frame (as are the frame's
// own lists, in Render) so that a level's worth of picks is not allocated again every frame.
struct Renderer::BuildScratch {
    // One camera's choice of an item. Sorting these, not the items, keeps the sort small.
    struct Pick {
        std::uint64_t key;                  // the distances, packed to sort as one number (see `pick`)
        std::uint64_t order;                // creation order of renderers, then batches in build order
        const RendererComponent* renderer;  // one of the two
        const StaticBatch* batch;
    };
    std::vector<Pick> opaque, transparent;
    std::vector<const StaticBatch*> batchesNear;
};

RenderFrame Renderer::BuildFrame(int width, int height) const {
    RenderFrame frame;
    BuildFrameInto(frame, width, height);
    return frame;
}

void Renderer::BuildFrameInto(RenderFrame& frame, int width, int height) const {
    frame.Width = std::max(width, 1);
    frame.Height = std::max(height, 1);
    frame.RenderScale = std::min(adaptive.Scale(), playerRenderScale);
    frame.Overlay = nullptr;
    frame.FrameMaterials.clear();
    StaticBatching::PrepareFrame();
    RendererIndex& renderers = RenderParticipants::Renderers();
    renderers.Refresh();
    // Equal sort keys keep the order of a walk over the renderers in creation order, then the
    // whole batches (which draw instead of their members) in build order.
    const std::size_t rendererCount = renderers.Items().size();
    const RenderSettings* settings = ChooseSettings();

    std::vector<LightItem> lights;
    lights.reserve(RenderParticipants::Lights().Size());
    for (const Light* light : RenderParticipants::Lights().Items()) lights.push_back(light->ToItem());

    // A renderer or batch becomes a draw item only once, for the first camera that sees it,
    // built straight into that camera's list in draw order; a later camera copies it from there.
    const std::uint64_t build = ++framesBuilt;
    BuildScratch& work = *scratch;
    const auto place = [&](const BuildScratch::Pick& chosen, std::vector<DrawItem>& list, std::int32_t listCode) {
        DrawItemStamp& stamp = chosen.renderer ? chosen.renderer->built : chosen.batch->built;
        if (stamp.frame == build) {
            if (stamp.item < 0) return;
            const CameraPass& earlier = frame.Cameras[static_cast<std::size_t>(stamp.list / 2)];
            list.push_back(
                (stamp.list % 2 ? earlier.Transparent : earlier.Opaque)[static_cast<std::size_t>(stamp.item)]);
            return;
        }
        stamp = {build, listCode, -1};
        DrawItem& item = list.emplace_back();
        if (chosen.batch) {
            chosen.batch->BuildDrawItem(item);
        } else if (!chosen.renderer->BuildDrawItem(item, frame)) {
            list.pop_back();
            return;
        } else if (!item.Geometry->IsValidAsMarked()) {
            Log::Error("Renderer: skipping \"" + chosen.renderer->Object().Name() + "\": its mesh \"" +
                       item.Geometry->Name + "\" has indices outside its vertices");
            list.pop_back();
            return;
        }
        stamp.item = static_cast<std::int32_t>(list.size() - 1);
    };

    const std::vector<const Camera*> cameras = CamerasInOrder();
    frame.Cameras.resize(cameras.size());
    const Vector2 screen{static_cast<float>(frame.Width), static_cast<float>(frame.Height)};
    for (std::size_t c = 0; c < cameras.size(); ++c) {
        const Camera* camera = cameras[c];
        CameraPass& pass = frame.Cameras[c];
        // Everything afresh but the room of the draw lists.
        std::vector<DrawItem> opaque = std::move(pass.Opaque), transparent = std::move(pass.Transparent);
        pass = CameraPass{};
        opaque.clear();
        transparent.clear();
        pass.Opaque = std::move(opaque);
        pass.Transparent = std::move(transparent);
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
        // Culled by layer and frustum before any draw item is made; the index hands over only
        // what stands near the view.
        const Frustum frustum(pass.Projection * pass.View);
        work.opaque.clear();
        work.transparent.clear();
        const auto pick = [&](const Bounds& box, bool blended, std::uint64_t order, const RendererComponent* renderer,
                              const StaticBatch* batch) {
            // Opaque boxes go by their nearest point: indoors the room or corridor around the
            // camera (nearest point 0, centre far off) hides the rooms beyond its walls, so it
            // is drawn first, and equal nearest points by centre; blended ones go by their
            // centres, far to near. Squared distances are never negative, so their bits sort as
            // the numbers do, and a box with no number (NaN) sorts last rather than upsetting
            // the sort. (The box is the one the draw item will carry.)
            const auto bits = [](float squared) -> std::uint64_t {
                return std::isnan(squared) ? 0x7f800000u : std::bit_cast<std::uint32_t>(squared);
            };
            const std::uint64_t centre = bits((box.Center() - pass.Position).SqrMagnitude());
            if (blended) {
                work.transparent.push_back({~centre & 0xffffffffu, order, renderer, batch});
            } else {
                work.opaque.push_back({bits(box.SqrDistance(pass.Position)) << 32 | centre, order, renderer, batch});
            }
        };
        renderers.Query(frustum, [&](const RendererComponent& renderer, const Bounds& box, int layer, bool inView) {
            if (!camera->DrawsLayer(layer) || (!inView && !frustum.Intersects(box))) return;
            pick(box, renderer.IsTransparent(), RendererIndex::Position(renderer), &renderer, nullptr);
        });
        work.batchesNear.clear();
        StaticBatching::WholeBatchesNear(frustum, work.batchesNear);
        for (const StaticBatch* batch : work.batchesNear) {
            if (!camera->DrawsLayer(batch->Layer()) || !frustum.Intersects(batch->WorldBounds())) continue;
            pick(batch->WorldBounds(), false, rendererCount + batch->number, nullptr, batch);
        }
        // Opaque front to back, so the depth test spares the shading of what is hidden; blended
        // back to front; equal keys in `order`. Sorted as small picks, then made in that order.
        const auto inOrder = [](const BuildScratch::Pick& a, const BuildScratch::Pick& b) {
            return a.key != b.key ? a.key < b.key : a.order < b.order;
        };
        std::sort(work.opaque.begin(), work.opaque.end(), inOrder);
        std::sort(work.transparent.begin(), work.transparent.end(), inOrder);
        const auto list = static_cast<std::int32_t>(2 * c);
        for (const BuildScratch::Pick& chosen : work.opaque) place(chosen, pass.Opaque, list);
        for (const BuildScratch::Pick& chosen : work.transparent) place(chosen, pass.Transparent, list + 1);
    }
}

void Renderer::SetRenderScale(float scale) {
    playerRenderScale = std::clamp(std::isfinite(scale) ? scale : 1.0f, 0.25f, 1.0f);
}
float Renderer::RenderScale() { return playerRenderScale; }

const FrameStats& Renderer::Render(int width, int height) {
    adaptive.SetCeiling(playerRenderScale);
    BuildFrameInto(reusedFrame, width, height);
    return Draw(reusedFrame);
}

void Renderer::Present(int width, int height) {
    if (backend->MakesPixels() || !screenshotPath.empty()) {
        Render(width, height);
        return;
    }
    adaptive.SetCeiling(playerRenderScale);
    StaticBatching::PrepareFrame();
    // The canvas fills the overlay again next frame; this frame's stays aside for its counts.
    std::swap(overlay, unseen.overlay);
    overlay.Clear();
    unseen.pending = true;
    unseen.width = width;
    unseen.height = height;
}

const FrameStats& Renderer::LastFrame() {
    if (unseen.pending) {
        unseen.pending = false;
        BuildFrameInto(reusedFrame, unseen.width, unseen.height);
        DrawWith(reusedFrame, unseen.overlay);
    }
    return stats;
}

void Renderer::DrawWith(RenderFrame& frame, OverlayBatch& with) {
    frame.Overlay = &with;
    // Under a picture over the whole window (a note, a slide, a card) nothing of the cameras'
    // shows: they keep their passes, for what the frame says it saw, but draw nothing.
    frame.OverlayCover = with.LastCover(static_cast<float>(frame.Width), static_cast<float>(frame.Height));
    if (frame.OverlayCover) {
        for (CameraPass& pass : frame.Cameras) {
            pass.Opaque.clear();
            pass.Transparent.clear();
        }
    }
    stats = FrameStats{};
    backend->Draw(frame, text, stats);
    with.Clear();
}

const FrameStats& Renderer::Draw(RenderFrame& frame) {
    unseen.pending = false;
    unseen.overlay.Clear();
    DrawWith(frame, overlay);
    if (!screenshotPath.empty()) {
        Image pixels;
        if (!backend->ReadPixels(pixels)) {
            Log::Error("Renderer: the frame could not be read back for the screenshot \"" + screenshotPath + "\"");
            ++failedScreenshots;
        } else if (pixels.SavePng(screenshotPath)) {
            Log::Info("Renderer: screenshot written to \"" + screenshotPath + "\"");
        } else {
            ++failedScreenshots;
        }
        screenshotPath.clear();
    }
    return stats;
}

void Renderer::ResetForTests() {
    playerBrightness = 1.0f;
    playerRenderScale = 1.0f;
}

}  // namespace engine
