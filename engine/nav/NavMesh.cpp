/*
 * Answers spatial queries against one built navigation mesh through Detour: nearest points,
 * surface heights, routes, straight walks and the doorway polygons that can be opened or shut.
 * FindPath and Raycast place their start with Locate and PlanCorridor its goal, so a query object
 * that failed to set up shows as a point off the mesh. FindPath then plans a corridor of polygons
 * and pulls it straight into corners. The const methods still share one query object, whose node
 * pool a new path search overwrites, so searches must not overlap.
 */
#include "engine/nav/NavMesh.h"

#include <DetourCommon.h>
#include <DetourNode.h>

#include <algorithm>
#include <cassert>
#include <cmath>
#include <vector>

#include "engine/core/Log.h"
#include "engine/nav/NavMeshAreas.h"
#include "engine/nav/NavMeshDetour.h"

namespace engine {

namespace {

// Enough for a search across the four floors of the hospital several times over.
constexpr int QUERY_NODES = 8192;

// Detour takes a point as three consecutive floats, so Vector3 must keep x, y and z adjacent in
// that order.
const float* Raw(const Vector3& v) { return &v.x; }
Vector3 FromRaw(const float* v) { return {v[0], v[1], v[2]}; }

}  // namespace

NavMesh::NavMesh(DetourMeshPointer built) : detour(std::make_unique<Detour>()) {
    Detour& library = *detour;
    library.mesh = std::move(built);
    library.query.reset(dtAllocNavMeshQuery());
    assert(library.mesh != nullptr && "a NavMesh is made from a built mesh");
    // Without a query, polygon counts, flags and heights still work, while Locate and PlanCorridor
    // test for the null and report failure.
    if (!library.query || dtStatusFailed(library.query->init(library.mesh.get(), QUERY_NODES))) {
        Log::Error("Navigation mesh: the path query could not be set up");
        library.query.reset();
    }
    library.filter.setIncludeFlags(NAV_POLYGON_WALKABLE);
    library.filter.setExcludeFlags(0);
}

NavMesh::~NavMesh() = default;

int NavMesh::PolygonCount() const {
    const dtNavMesh& tiles = *detour->mesh;
    int count = 0;
    for (int i = 0; i < tiles.getMaxTiles(); ++i) {
        const dtMeshTile* tile = tiles.getTile(i);
        if (tile != nullptr && tile->header != nullptr) count += tile->header->polyCount;
    }
    return count;
}

std::vector<NavPolygonRef> NavMesh::GatePolygons(const NavGateVolume& gate) const {
    std::vector<NavPolygonRef> found;
    const dtNavMesh& tiles = *detour->mesh;
    for (int i = 0; i < tiles.getMaxTiles(); ++i) {
        const dtMeshTile* tile = tiles.getTile(i);
        if (tile == nullptr || tile->header == nullptr) continue;
        const NavPolygonRef base = tiles.getPolyRefBase(tile);
        for (int p = 0; p < tile->header->polyCount; ++p) {
            const dtPoly& poly = tile->polys[p];
            if (poly.getArea() != NAV_AREA_GATE || poly.getType() == DT_POLYTYPE_OFFMESH_CONNECTION) continue;
            Vector3 centre;
            for (int v = 0; v < poly.vertCount; ++v) centre = centre + FromRaw(&tile->verts[poly.verts[v] * 3]);
            centre = centre / static_cast<float>(poly.vertCount);
            // The polygon of a doorway under two gates (the leaves of a double door) belongs to
            // both: it counts when its centre or a point just inside any of its corners lies in
            // the gate.
            bool inside = gate.Contains(centre);
            for (int v = 0; v < poly.vertCount && !inside; ++v) {
                const Vector3 corner = FromRaw(&tile->verts[poly.verts[v] * 3]);
                // Each corner is pulled a tenth of the way to the centre, so one that merely
                // touches the gate's border does not count: a corner 1 m from the centre is tested
                // at 0.9 m.
                inside = gate.Contains(centre + (corner - centre) * 0.9f);
            }
            // The base reference holds the tile and its salt with polygon index 0, so OR-ing in
            // the index gives the full reference.
            if (inside) found.push_back(base | static_cast<NavPolygonRef>(p));
        }
    }
    return found;
}

void NavMesh::SetPolygonsWalkable(const std::vector<NavPolygonRef>& polygons, bool walkable) {
    // Flags of 0 fail the query filter's include test, so later searches go round the polygon.
    // Corridors planned before are not changed; their holders have to plan again.
    for (NavPolygonRef polygon : polygons) detour->mesh->setPolyFlags(polygon, walkable ? NAV_POLYGON_WALKABLE : 0);
}

bool NavMesh::Locate(Vector3 point, NavPolygonRef& polygon, Vector3& onMesh) const {
    polygon = 0;
    // Written as a negated <= so that NaN, which fails these comparisons, is refused along with
    // points beyond the limit.
    if (!detour->query || !(std::fabs(point.x) <= WORLD_LIMIT && std::fabs(point.y) <= WORLD_LIMIT &&
                            std::fabs(point.z) <= WORLD_LIMIT)) {
        return false;
    }
    float nearest[3];
    const dtStatus status =
        detour->query->findNearestPoly(Raw(point), Raw(SearchExtents), &detour->filter, &polygon, nearest);
    // Detour reports success with polygon 0 when nothing lies in the search box, so both have to
    // be tested.
    if (dtStatusFailed(status) || polygon == 0) return false;
    onMesh = FromRaw(nearest);
    SurfaceHeight(polygon, onMesh, onMesh.y);
    return true;
}

// Tries each detail triangle of the polygon and takes the height from the plane of the one the
// point is least outside of. `height` is written only when true is returned, so callers can preset
// it with a fallback.
bool NavMesh::SurfaceHeight(NavPolygonRef polygon, Vector3 point, float& height) const {
    const dtMeshTile* tile = nullptr;
    const dtPoly* poly = nullptr;
    if (dtStatusFailed(detour->mesh->getTileAndPolyByRef(polygon, &tile, &poly)) ||
        poly->getType() == DT_POLYTYPE_OFFMESH_CONNECTION) {
        return false;
    }
    const dtPolyDetail& detail = tile->detailMeshes[poly - tile->polys];
    float leastOutside = 0.0f;
    bool found = false;
    for (int j = 0; j < detail.triCount; ++j) {
        const unsigned char* corner = &tile->detailTris[(detail.triBase + static_cast<unsigned>(j)) * 4];
        const float* v[3];
        for (int k = 0; k < 3; ++k) {
            // Corner indices count the polygon's own vertices first and its detail vertices after
            // them: with 4 polygon corners, index 2 is the third corner and index 5 the detail
            // vertex at vertBase + 1.
            v[k] = corner[k] < poly->vertCount
                       ? &tile->verts[poly->verts[corner[k]] * 3]
                       : &tile->detailVerts[(detail.vertBase + (corner[k] - poly->vertCount)) * 3];
        }
        // Barycentric weights in the ground plane; a point outside has a negative one.
        const float ax = v[1][0] - v[0][0], az = v[1][2] - v[0][2];
        const float bx = v[2][0] - v[0][0], bz = v[2][2] - v[0][2];
        const float px = point.x - v[0][0], pz = point.z - v[0][2];
        // Twice the signed area; dividing by it makes the weights independent of the triangle's
        // winding. Triangles with next to no area seen from above are skipped, as the division
        // would blow up.
        const float area = ax * bz - az * bx;
        if (std::fabs(area) < 1e-9f) continue;
        const float u = (px * bz - pz * bx) / area;
        const float w = (ax * pz - az * px) / area;
        // How far the worst weight is out of range, 0 inside; a share of the triangle, not metres.
        // With u = -0.1 and w = 0.5 the terms are 0.1, -0.5, -0.6 and 0, giving 0.1.
        const float outside = std::max({-u, -w, u + w - 1.0f, 0.0f});
        if (!found || outside < leastOutside) {
            found = true;
            leastOutside = outside;
            // Outside the triangle this extends its plane. Corner heights 1, 2 and 1 with u = 0.25
            // give 1.25, whatever w is.
            height = v[0][1] + u * (v[1][1] - v[0][1]) + w * (v[2][1] - v[0][1]);
        }
    }
    return found;
}

bool NavMesh::ClosestPoint(Vector3 point, Vector3& onMesh) const {
    NavPolygonRef polygon = 0;
    return Locate(point, polygon, onMesh);
}

NavMesh::Corridor NavMesh::PlanCorridor(NavPolygonRef startPolygon, Vector3 start, Vector3 goal) const {
    Corridor corridor;
    if (!detour->query || startPolygon == 0) return corridor;
    NavPolygonRef goalPolygon = 0;
    Vector3 goalOnMesh;
    if (!Locate(goal, goalPolygon, goalOnMesh)) return corridor;

    corridor.Polygons.resize(MAX_PATH_POLYGONS);
    int count = 0;
    const dtStatus status =
        detour->query->findPath(startPolygon, goalPolygon, Raw(start), Raw(goalOnMesh), &detour->filter,
                                corridor.Polygons.data(), &count, MAX_PATH_POLYGONS);
    if (dtStatusFailed(status) || count == 0) {
        corridor.Polygons.clear();
        return corridor;
    }
    corridor.Polygons.resize(static_cast<size_t>(count));
    // A search that misses the goal still succeeds in Detour, with the partial flag set and a path
    // that ends elsewhere.
    if (corridor.Polygons.back() == goalPolygon && !dtStatusDetail(status, DT_PARTIAL_RESULT)) {
        corridor.Status = NavPathStatus::Complete;
        corridor.End = goalOnMesh;
        return corridor;
    }
    corridor.Status = NavPathStatus::Partial;
    // Has to run before another path search, since it reads the nodes this one left in the pool.
    RouteToNearestSearched(goalOnMesh, corridor);
    return corridor;
}

void NavMesh::RouteToNearestSearched(Vector3 goal, Corridor& corridor) const {
    // Detour ends a failed search at the polygon whose entry point was nearest the goal, which
    // can be metres from the polygon's own nearest point (a wide room entered from the far side).
    // The search has by then flooded every polygon it could reach, so the best of those is the
    // nearest point the agent can get to.
    const dtNodePool& pool = *detour->query->getNodePool();
    const dtNode* best = nullptr;
    float bestDistance = 0.0f;
    Vector3 bestPoint;
    // Node indices run from 1, since 0 stands for no node in a parent link.
    for (int i = 1; i <= pool.getNodeCount(); ++i) {
        const dtNode* node = pool.getNodeAtIdx(static_cast<unsigned int>(i));
        if (node == nullptr || node->id == 0) continue;
        float closest[3];
        if (dtStatusFailed(detour->query->closestPointOnPoly(node->id, Raw(goal), closest, nullptr))) continue;
        const float distance = (FromRaw(closest) - goal).SqrMagnitude();
        if (best == nullptr || distance < bestDistance) {
            best = node;
            bestDistance = distance;
            bestPoint = FromRaw(closest);
        }
    }
    if (best == nullptr) {
        // Keep Detour's own answer, ending at its last polygon's nearest point.
        float closest[3];
        if (dtStatusSucceed(detour->query->closestPointOnPoly(corridor.Polygons.back(), Raw(goal), closest, nullptr))) {
            corridor.End = FromRaw(closest);
        } else {
            // An empty corridor has status Invalid, so the caller sees no route instead of one
            // without an end.
            corridor = {};
        }
        return;
    }
    std::vector<NavPolygonRef> reversed;
    // Parent links lead from the best node back to the start, whose own link is 0, so the polygons
    // come out backwards and are flipped when assigned below.
    for (const dtNode* node = best; node != nullptr; node = pool.getNodeAtIdx(node->pidx)) {
        reversed.push_back(node->id);
        if (node->pidx == 0) break;
    }
    if (reversed.size() > static_cast<size_t>(MAX_PATH_POLYGONS)) reversed.resize(MAX_PATH_POLYGONS);
    corridor.Polygons.assign(reversed.rbegin(), reversed.rend());
    corridor.End = bestPoint;
}

NavPath NavMesh::FindPath(Vector3 from, Vector3 to) const {
    NavPath path;
    NavPolygonRef startPolygon = 0;
    Vector3 start;
    if (!Locate(from, startPolygon, start)) return path;
    const Corridor corridor = PlanCorridor(startPolygon, start, to);
    if (corridor.Status == NavPathStatus::Invalid) return path;

    std::vector<float> corners(static_cast<size_t>(MAX_CORNERS) * 3);
    int cornerCount = 0;
    if (dtStatusFailed(detour->query->findStraightPath(Raw(start), Raw(corridor.End), corridor.Polygons.data(),
                                                       static_cast<int>(corridor.Polygons.size()), corners.data(),
                                                       nullptr, nullptr, &cornerCount, MAX_CORNERS))) {
        return path;
    }
    path.Corners.reserve(static_cast<size_t>(cornerCount));
    for (int i = 0; i < cornerCount; ++i) path.Corners.push_back(FromRaw(&corners[static_cast<size_t>(i) * 3]));
    // Set last, so a failure above returns the path just as it was constructed.
    path.Status = corridor.Status;
    return path;
}

bool NavMesh::Raycast(Vector3 from, Vector3 to, Vector3* stop) const {
    NavPolygonRef startPolygon = 0;
    Vector3 start;
    if (!Locate(from, startPolygon, start)) {
        if (stop != nullptr) *stop = from;
        return true;
    }
    float hitFraction = 0.0f;
    float normal[3];
    std::vector<NavPolygonRef> visited(MAX_PATH_POLYGONS);
    int visitedCount = 0;
    // Detour casts in the ground plane, so the target's height plays no part and the start's
    // serves for both ends.
    const Vector3 end{to.x, start.y, to.z};
    if (dtStatusFailed(detour->query->raycast(startPolygon, Raw(start), Raw(end), &detour->filter, &hitFraction, normal,
                                              visited.data(), &visitedCount, MAX_PATH_POLYGONS))) {
        if (stop != nullptr) *stop = start;
        return true;
    }
    // Detour marks an unobstructed ray with a fraction of FLT_MAX.
    const bool blocked = hitFraction <= 1.0f;
    const Vector3 reached = blocked ? Vector3::LerpUnclamped(start, end, hitFraction) : end;
    if (stop != nullptr) {
        *stop = reached;
        // The line was flat, so the height comes from the last polygon the ray entered. If that
        // lookup fails, as it can on an edge, the start's height stays.
        if (visitedCount > 0) {
            float height = reached.y;
            if (dtStatusSucceed(detour->query->getPolyHeight(visited[static_cast<size_t>(visitedCount) - 1],
                                                             Raw(reached), &height))) {
                stop->y = height;
            }
        }
    }
    return blocked;
}

}  // namespace engine
