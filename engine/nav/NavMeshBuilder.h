#pragma once

#include <memory>
#include <vector>

#include "engine/math/Vector3.h"
#include "engine/nav/NavMeshBuildSettings.h"

namespace engine {

// A built Detour mesh, its tiles and polygons. Only the navigation module's sources look inside
// (engine/nav/NavMeshDetour.h), so the headers that pass one around need no Detour header.
class NavMeshTiles;

// Frees a mesh with the library's own allocator.
struct DetourMeshDeleter {
    void operator()(NavMeshTiles* mesh) const;
};
using DetourMeshPointer = std::unique_ptr<NavMeshTiles, DetourMeshDeleter>;

// The level geometry the navigation mesh is voxelized from, in world space. Triangles are
// index triples into Vertices. A triangle whose face points up (cross(b - a, c - a).y > 0) and
// is no steeper than the agent's slope becomes floor; every other triangle only blocks (walls,
// ceilings, the underside of stairs). Triangles with ObstacleOnly set never become floor.
// A doorway's volume: the floor inside it becomes polygons of its own (area NAV_AREA_GATE) that
// can be switched off while the door is shut. Footprint corners in order round the box, world
// space; only their x and z count, MinY and MaxY bound it vertically.
struct NavGateVolume {
    Vector3 Corners[4];
    float MinY = 0.0f;
    float MaxY = 0.0f;

    // The point lies inside the footprint (x, z) and between the heights.
    bool Contains(Vector3 point) const;
};

struct NavMeshGeometry {
    std::vector<Vector3> Vertices;
    std::vector<int> Triangles;
    std::vector<bool> ObstacleOnly;  // one flag a triangle, or empty for none
    std::vector<NavGateVolume> Gates;

    // Appends another piece of geometry (its indices are shifted onto the joined vertex list).
    void Append(const std::vector<Vector3>& vertices, const std::vector<int>& triangles, bool obstacleOnly);
    int TriangleCount() const { return static_cast<int>(Triangles.size() / 3); }
};

// What one build produced, for the level-load log line and the benchmarks.
struct NavMeshBuildReport {
    int TileCount = 0;  // tiles that hold at least one polygon
    int PolygonCount = 0;
    int SkippedTriangles = 0;  // broken triangles left out (bad index, not a number)
    double Milliseconds = 0.0;
};

// Turns triangles into a tiled Detour navigation mesh with Recast. Bad input never throws: broken
// triangles are left out with one log line, and a build that finds no floor logs why and returns
// an empty pointer.
class NavMeshBuilder {
public:
    static DetourMeshPointer Build(const NavMeshGeometry& geometry, const NavMeshBuildSettings& settings,
                                   NavMeshBuildReport* report = nullptr);
    static DetourMeshPointer Build(const std::vector<Vector3>& vertices, const std::vector<int>& triangles,
                                   const NavMeshBuildSettings& settings, NavMeshBuildReport* report = nullptr);
};

}  // namespace engine
