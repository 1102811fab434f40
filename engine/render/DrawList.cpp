/*
 * Expands a draw item into the renderers it stands for, and picks the lights that shade it. Lights
 * that cannot reach the item's box are dropped, the rest ranked by squared distance and cut at the
 * limit. The result holds indices into the caller's light list, so they go stale if it is
 * reordered.
 */
#include "engine/render/DrawList.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "engine/math/MathUtil.h"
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

namespace {

// False when the whole box lies outside the spot's cone: the sphere round the box against the
// cone widened by the angle that sphere fills as seen from the light.
bool ConeReaches(const LightItem& spot, const Bounds& box) {
    const Vector3 toCentre = box.Center() - spot.Position;
    const float distance = toCentre.Magnitude(), radius = box.Extents().Magnitude();
    // Also keeps the division below off zero and asin's argument under 1.
    if (distance <= radius) return true;
    // Rounding can push the cosine past 1; acos would give NaN and the light would be dropped.
    const float away =
        std::acos(std::clamp(Vector3::Dot(toCentre, spot.Direction.Normalized()) / distance, -1.0f, 1.0f));
    // A 30 degree spot and a sphere of radius 1 at distance 2 give 15 + 30 = 45 degrees.
    const float widened = spot.SpotAngle * 0.5f * DEG_TO_RAD + std::asin(radius / distance);
    return away <= widened;
}

}  // namespace

std::vector<int> SelectLights(const DrawItem& item, const std::vector<LightItem>& lights, int limit) {
    std::vector<std::pair<float, int>> candidates;
    const bool baked = item.Geometry && item.Geometry->HasBakedLight();
    for (int i = 0; i < static_cast<int>(lights.size()); ++i) {
        const LightItem& light = lights[i];
        if (light.Intensity <= 0.0f || (baked && light.Baked)) continue;
        if (light.Type == LightType::Directional) {
            // Sorts ahead of every squared distance.
            candidates.emplace_back(-1.0f, i);
            continue;
        }
        const float sqrDistance = item.WorldBounds.SqrDistance(light.Position);
        if (sqrDistance >= light.Range * light.Range) continue;
        if (light.Type == LightType::Spot && !ConeReaches(light, item.WorldBounds)) continue;
        candidates.emplace_back(sqrDistance, i);
    }
    // Stable, so ties such as several directional lights keep their list order.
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
