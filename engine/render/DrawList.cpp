/*
 * Expands draw items into the renderers they stand for, and picks the lights for an item.
 * SelectLights gathers the lights that can reach the item's box, sorts them by distance and
 * returns indices into `lights`, not copies.
 */
#include "engine/render/DrawList.h"

#include <algorithm>
#include <utility>

#include "engine/render/MeshRenderer.h"
#include "engine/render/StaticBatch.h"

namespace engine {

void AddVisibleRenderers(const DrawItem& item, std::vector<const RendererComponent*>& visible) {
    if (!item.Batch) {
        visible.push_back(item.Source);
        return;
    }
    for (const MeshRenderer* member : item.Batch->Members()) visible.push_back(member);
}

std::vector<int> SelectLights(const DrawItem& item, const std::vector<LightItem>& lights, int limit) {
    std::vector<std::pair<float, int>> candidates;
    for (int i = 0; i < static_cast<int>(lights.size()); ++i) {
        const LightItem& light = lights[i];
        if (light.Intensity <= 0.0f) continue;
        if (light.Type == LightType::Directional) {
            // Squared distances are never below 0, so -1 sorts ahead of even a light inside the
            // box.
            candidates.emplace_back(-1.0f, i);
            continue;
        }
        const float sqrDistance = item.WorldBounds.SqrDistance(light.Position);
        // Both sides are squared: with range 10, a box 6 m away passes as 36 < 100.
        if (sqrDistance >= light.Range * light.Range) continue;
        candidates.emplace_back(sqrDistance, i);
    }
    // Stable, so equally near lights keep their order in `lights` when the limit cuts some off.
    std::stable_sort(candidates.begin(), candidates.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<int> chosen;
    for (const auto& [distance, index] : candidates) {
        if (static_cast<int>(chosen.size()) >= limit) break;
        chosen.push_back(index);
    }
    return chosen;
}

}  // namespace engine
