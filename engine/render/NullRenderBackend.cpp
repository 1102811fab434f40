/*
 * Counts the work of a frame without drawing it: first the opaque and transparent items of each
 * camera, then the overlay. Camera totals are added into the frame's stats, which are not cleared
 * here, so they should arrive zeroed.
 */
#include "engine/render/NullRenderBackend.h"

#include <variant>

#include "engine/core/Log.h"

namespace engine {

void NullRenderBackend::Draw(const RenderFrame& frame, TextRasterizer& /*text*/, FrameStats& stats) {
    for (const CameraPass& pass : frame.Cameras) {
        CameraStats camera;
        camera.Name = pass.Name;
        camera.Source = pass.Source;
        camera.VisibleRenderers.reserve(pass.Opaque.size() + pass.Transparent.size());
        for (const auto* list : {&pass.Opaque, &pass.Transparent}) {
            for (const DrawItem& item : *list) {
                AddVisibleRenderers(item, camera.VisibleRenderers);
                ++camera.DrawCalls;
                camera.Triangles += item.Geometry ? item.Geometry->TriangleCount() : 0;
            }
        }
        stats.DrawCalls += camera.DrawCalls;
        stats.Triangles += camera.Triangles;
        stats.Cameras.push_back(std::move(camera));
    }
    if (!frame.Overlay) return;
    // Items before the cover are hidden and left out of the counts.
    const std::size_t first = frame.OverlayCover.value_or(0);
    const auto& items = frame.Overlay->Items();
    for (std::size_t i = first; i < items.size(); ++i) {
        const auto& item = items[i];
        if (std::holds_alternative<OverlayQuad>(item)) {
            ++stats.OverlayQuads;
        } else if (!std::get<OverlayText>(item).Utf8.empty()) {
            ++stats.OverlayTexts;
        }
    }
    stats.OverlayDrawCalls = frame.Overlay->DrawCallCount(frame.OverlayCover);
    stats.DrawCalls += stats.OverlayDrawCalls;
    // A quad and a text label each count as two triangles, so 3 quads and 2 labels add 10. This
    // uses the running totals, so counts left from an earlier frame would be added again.
    stats.Triangles += 2 * (stats.OverlayQuads + stats.OverlayTexts);
}

bool NullRenderBackend::ReadPixels(Image& /*into*/) {
    Log::Warning("Renderer: the headless backend has no pixels to read");
    return false;
}

}  // namespace engine
