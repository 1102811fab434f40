#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/math/Vector3.h"
#include "engine/nav/NavMeshBuilder.h"
#include "engine/nav/NavPath.h"

namespace engine {

// One polygon of a navigation mesh (Detour's reference: salt, tile and index packed); 0 is none.
using NavPolygonRef = std::uint32_t;

// A built navigation mesh with the queries the game asks of it. Points are world space; a point
// counts as on the mesh when a polygon lies within SearchExtents of it (half sizes of a box).
class NavMesh {
public:
    explicit NavMesh(DetourMeshPointer mesh);
    ~NavMesh();
    NavMesh(const NavMesh&) = delete;
    NavMesh& operator=(const NavMesh&) = delete;

    // Half sizes, metres, of the box searched around a point for the nearest polygon. Tall, so a
    // point at eye height still finds the floor under it; the nearest polygon wins, so the floor
    // above is not taken instead.
    Vector3 SearchExtents{2.0f, 3.0f, 2.0f};

    // The nearest point of the mesh to `point`; false when no polygon is within the extents.
    bool ClosestPoint(Vector3 point, Vector3& onMesh) const;
    // The route from one point to another, both first moved onto the mesh.
    NavPath FindPath(Vector3 from, Vector3 to) const;
    // Walks the straight line from `from` towards `to` over the surface. True when an edge of the
    // mesh (a wall, a drop) stops it; `stop` is then where it stops, else the line's end.
    bool Raycast(Vector3 from, Vector3 to, Vector3* stop = nullptr) const;

    // The polygons an agent walks through from `start` (on `startPolygon`) towards `goal`, and
    // where the walk ends: at the goal, or, when it cannot be reached, at the reachable point
    // nearest to it.
    struct Corridor {
        NavPathStatus Status = NavPathStatus::Invalid;
        std::vector<NavPolygonRef> Polygons;
        Vector3 End;
    };
    Corridor PlanCorridor(NavPolygonRef startPolygon, Vector3 start, Vector3 goal) const;

    // The nearest polygon to a point and the point on it; false when none is in range.
    bool Locate(Vector3 point, NavPolygonRef& polygon, Vector3& onMesh) const;
    // The height of a polygon's surface under a point. Unlike Detour's own lookup it also
    // answers for a point on or a hair outside the polygon's edge (where an agent hugging a
    // corner walks), from the nearest of its surface triangles. False for a bad polygon.
    bool SurfaceHeight(NavPolygonRef polygon, Vector3 point, float& height) const;
    // The doorway polygons (area NAV_AREA_GATE) that reach into the gate's volume.
    std::vector<NavPolygonRef> GatePolygons(const NavGateVolume& gate) const;
    // Lets agents through the polygons (walkable) or keeps them out.
    void SetPolygonsWalkable(const std::vector<NavPolygonRef>& polygons, bool walkable);
    int PolygonCount() const;

    // The library's mesh, query and filter (engine/nav/NavMeshDetour.h), for the module's agents.
    struct Detour;
    Detour& Library() const { return *detour; }

    // How far from the origin, in metres, a point of the mesh or a query may lie: beyond any
    // level, and near enough that every distance Detour squares stays finite.
    static constexpr float WORLD_LIMIT = 100000.0f;

    // Upper bounds of one path query: polygons along a path and corners handed back.
    static constexpr int MAX_PATH_POLYGONS = 2048;
    static constexpr int MAX_CORNERS = 512;

private:
    // After a search that missed the goal: the route to the searched polygon nearest to it.
    void RouteToNearestSearched(Vector3 goal, Corridor& corridor) const;

    std::unique_ptr<Detour> detour;
};

}  // namespace engine
