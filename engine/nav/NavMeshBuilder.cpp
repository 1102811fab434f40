/*
 * Turns level triangles into a tiled Detour navigation mesh. Build checks the settings, has
 * CleanUp filter the triangles and mark the walkable ones, lays a tile grid over what is left and
 * sorts the triangles into tiles. BuildTile then takes each tile through Recast to a block of
 * Detour data, which Build hands to the mesh. CleanGeometry and TileGrid are fixed before the
 * first tile and only read afterwards, so all tiles agree on origin, cell size and border. A
 * broken triangle or a failed tile is left out and the build goes on; a null mesh comes back only
 * when nothing usable remains or the mesh cannot be set up.
 */
#include "engine/nav/NavMeshBuilder.h"

#include <DetourNavMesh.h>
#include <DetourNavMeshBuilder.h>
#include <Recast.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <new>
#include <string>

#include "engine/core/Log.h"
#include "engine/math/MathUtil.h"
#include "engine/nav/NavMeshAreas.h"
#include "engine/nav/NavMeshDetour.h"

namespace engine {

// The memory comes from Detour's allocator and the object is constructed in place, so it must be
// released by DetourMeshDeleter and not by a plain delete. A failed allocation gives an empty
// pointer, which callers have to check.
DetourMeshPointer NavMeshTiles::Allocate() {
    void* memory = dtAlloc(sizeof(NavMeshTiles), DT_ALLOC_PERM);
    return DetourMeshPointer(memory != nullptr ? new (memory) NavMeshTiles : nullptr);
}

// Mirrors Allocate: placement new needs an explicit destructor call, and only then may the memory
// go back through dtFree.
void DetourMeshDeleter::operator()(NavMeshTiles* mesh) const {
    if (mesh == nullptr) return;
    mesh->~NavMeshTiles();
    dtFree(mesh);
}

// The height limits are inclusive, and the corners' own y plays no part. Since either sign may be
// the common one, the corners may run clockwise or counterclockwise, but they must go round the
// quad in order.
bool NavGateVolume::Contains(Vector3 point) const {
    if (point.y < MinY || point.y > MaxY) return false;
    // Inside a convex quad: on the same side of all four edges.
    int positive = 0;
    int negative = 0;
    for (int i = 0; i < 4; ++i) {
        const Vector3& a = Corners[i];
        const Vector3& b = Corners[(i + 1) % 4];
        // The 2D cross product of the edge and the vector to the point, in x and z. For corners
        // (0,0), (2,0), (2,2), (0,2) the point (1,1) gives 2 on each edge and is inside; (3,1)
        // gives 2 on the first edge and -2 on the second, so it is outside. A point exactly on an
        // edge line gives 0 and counts for neither side, which keeps the border inside.
        const float side = (b.x - a.x) * (point.z - a.z) - (b.z - a.z) * (point.x - a.x);
        if (side > 0.0f) ++positive;
        if (side < 0.0f) ++negative;
    }
    return positive == 0 || negative == 0;
}

// Joins another piece of geometry by shifting its indices past the vertices already held: with 4
// vertices present, triangle 0, 1, 2 becomes 4, 5, 6. ObstacleOnly stays empty until the first
// obstacle piece arrives; from then on it holds one flag a triangle.
void NavMeshGeometry::Append(const std::vector<Vector3>& vertices, const std::vector<int>& triangles,
                             bool obstacleOnly) {
    const int offset = static_cast<int>(Vertices.size());
    const bool flagsInUse = !ObstacleOnly.empty() || obstacleOnly;
    // Gives the triangles added before flags were in use their false. This has to happen before
    // new indices are pushed, or the resize would cover the new triangles as well.
    if (flagsInUse) ObstacleOnly.resize(Triangles.size() / 3, false);
    Vertices.insert(Vertices.end(), vertices.begin(), vertices.end());
    // Drops an incomplete last triangle (7 indices become 6); leftovers would shift the corners of
    // every piece appended later.
    const size_t whole = triangles.size() - triangles.size() % 3;
    for (size_t i = 0; i < whole; ++i) {
        // A negative index stays negative so the builder still sees it as broken.
        Triangles.push_back(triangles[i] < 0 ? triangles[i] : triangles[i] + offset);
    }
    // Only the triangles just added get the new value, because resize leaves existing flags alone.
    if (flagsInUse) ObstacleOnly.resize(Triangles.size() / 3, obstacleOnly);
}

namespace {

// Recast reports its own failures through the context; they go to the game's log.
class LoggingContext : public rcContext {
public:
    LoggingContext() : rcContext(true) {}

protected:
    // Warnings and progress messages are dropped. The length is clamped because a negative one
    // would become a huge size_t.
    void doLog(const rcLogCategory category, const char* message, const int length) override {
        if (category != RC_LOG_ERROR) return;
        Log::Error("Navigation mesh build: " + std::string(message, static_cast<size_t>(std::max(length, 0))));
    }
};

// The free function is a template argument, so the deleter holds no state. These pointers are what
// lets BuildTile return early at any stage without leaking Recast's objects.
template <class T, void (*Free)(T*)>
struct RecastDeleter {
    void operator()(T* object) const { Free(object); }
};
using HeightfieldPointer = std::unique_ptr<rcHeightfield, RecastDeleter<rcHeightfield, rcFreeHeightField>>;
using CompactPointer =
    std::unique_ptr<rcCompactHeightfield, RecastDeleter<rcCompactHeightfield, rcFreeCompactHeightfield>>;
using ContourPointer = std::unique_ptr<rcContourSet, RecastDeleter<rcContourSet, rcFreeContourSet>>;
using PolyMeshPointer = std::unique_ptr<rcPolyMesh, RecastDeleter<rcPolyMesh, rcFreePolyMesh>>;
using DetailPointer = std::unique_ptr<rcPolyMeshDetail, RecastDeleter<rcPolyMeshDetail, rcFreePolyMeshDetail>>;

bool Finite(Vector3 v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

// Cell sizes are divisors later on, so zero must not get through. The tests are phrased so that
// NaN, which fails every comparison, is refused too.
bool SettingsUsable(const NavMeshBuildSettings& s) {
    const bool positive = s.AgentRadius > 0 && s.AgentHeight > 0 && s.CellSize > 0 && s.CellHeight > 0 &&
                          s.AgentMaxClimb >= 0 && s.AgentMaxSlope >= 0 && s.AgentMaxSlope < 90;
    if (!positive) {
        Log::Error(
            "Navigation mesh build: unusable settings (radius, height, cell sizes must be > 0, "
            "climb >= 0, slope in [0, 90))");
    }
    return positive;
}

// The triangles that survived the checks, in Recast's flat layout.
struct CleanGeometry {
    // Holds all the caller's vertices, even unused or non-finite ones, so that the triangle
    // indices need no renumbering.
    std::vector<float> Vertices;       // x, y, z per vertex
    std::vector<int> Triangles;        // index triples
    std::vector<unsigned char> Areas;  // one area a triangle
    int Skipped = 0;
    // Bounds of the vertices that kept triangles use; they stay zero when no triangle is kept.
    float Min[3] = {0, 0, 0};
    float Max[3] = {0, 0, 0};
};

// Filters first, then marks walkable areas, then measures the bounds, since both later steps read
// vertices through indices that must already be checked.
CleanGeometry CleanUp(const NavMeshGeometry& geometry, float maxSlope) {
    CleanGeometry clean;
    clean.Vertices.reserve(geometry.Vertices.size() * 3);
    for (const Vector3& v : geometry.Vertices) {
        clean.Vertices.insert(clean.Vertices.end(), {v.x, v.y, v.z});
    }
    if (geometry.Triangles.size() % 3 != 0) {
        Log::Error("Navigation mesh build: the triangle list holds " + std::to_string(geometry.Triangles.size()) +
                   " indices, not a multiple of 3; the trailing ones are ignored");
    }
    const int vertexCount = static_cast<int>(geometry.Vertices.size());
    const int triangleCount = geometry.TriangleCount();
    int firstBroken = -1;
    // Needed because ObstacleOnly is numbered like the input: if triangle 1 of 0, 1, 2 is dropped,
    // kept triangle 1 is source triangle 2.
    std::vector<int> sources;  // the caller's index of each kept triangle
    for (int t = 0; t < triangleCount; ++t) {
        const int* index = &geometry.Triangles[static_cast<size_t>(t) * 3];
        bool usable = true;
        for (int corner = 0; corner < 3; ++corner) {
            // The range tests come first so that short-circuiting keeps a bad index from reading
            // outside the vertex list. A single non-finite corner would otherwise spoil the bounds
            // and with them the grid.
            usable = usable && index[corner] >= 0 && index[corner] < vertexCount &&
                     Finite(geometry.Vertices[static_cast<size_t>(index[corner])]);
        }
        if (!usable) {
            if (firstBroken < 0) firstBroken = t;
            ++clean.Skipped;
            continue;
        }
        clean.Triangles.insert(clean.Triangles.end(), index, index + 3);
        sources.push_back(t);
    }
    if (clean.Skipped > 0) {
        Log::Error("Navigation mesh build: left out " + std::to_string(clean.Skipped) +
                   " triangles with a bad vertex index or a vertex that is not a number (first: triangle " +
                   std::to_string(firstBroken) + ")");
    }

    const int kept = static_cast<int>(clean.Triangles.size() / 3);
    // Recast only writes the triangles it finds walkable, so the rest must start out as null area.
    clean.Areas.assign(static_cast<size_t>(kept), RC_NULL_AREA);
    rcMarkWalkableTriangles(nullptr, maxSlope, clean.Vertices.data(), vertexCount, clean.Triangles.data(), kept,
                            clean.Areas.data());
    for (int k = 0; k < kept; ++k) {
        const size_t source = static_cast<size_t>(sources[static_cast<size_t>(k)]);
        // The flag list may be empty or shorter than the triangle list; a missing flag means
        // ordinary geometry. An obstacle triangle stays in the list and is voxelized as solid, but
        // offers no floor of its own.
        if (source < geometry.ObstacleOnly.size() && geometry.ObstacleOnly[source]) {
            clean.Areas[static_cast<size_t>(k)] = RC_NULL_AREA;
        }
    }

    bool first = true;
    // Walks indices rather than vertices, so a stray vertex that no triangle uses cannot enlarge
    // the grid.
    for (size_t i = 0; i < clean.Triangles.size(); ++i) {
        const float* v = &clean.Vertices[static_cast<size_t>(clean.Triangles[i]) * 3];
        for (int axis = 0; axis < 3; ++axis) {
            // The first vertex replaces the initial zeros; otherwise a level far from the origin
            // would have its bounds stretched to it.
            clean.Min[axis] = first ? v[axis] : std::min(clean.Min[axis], v[axis]);
            clean.Max[axis] = first ? v[axis] : std::max(clean.Max[axis], v[axis]);
        }
        first = false;
    }
    return clean;
}

struct TileGrid {
    int Columns = 0;  // along x
    int Rows = 0;     // along z
    // Edge of a tile without its border; TileWorld is the same length in metres. With the default
    // settings that is 96 cells and 9.6 m.
    int TileCells = 0;
    float TileWorld = 0;
    // Extra cells on each side of a tile, voxelized along with it but not part of its polygons.
    int BorderCells = 0;
};

// Which triangles touch each tile (with its border), so no tile walks the whole level.
std::vector<std::vector<int>> BinTriangles(const CleanGeometry& clean, const TileGrid& grid) {
    // Row by row, index z * Columns + x; Build looks the bins up with the same formula.
    std::vector<std::vector<int>> bins(static_cast<size_t>(grid.Columns) * static_cast<size_t>(grid.Rows));
    const float border = static_cast<float>(grid.BorderCells) * (grid.TileWorld / static_cast<float>(grid.TileCells));
    const int count = static_cast<int>(clean.Triangles.size() / 3);
    for (int t = 0; t < count; ++t) {
        float minX = 0, maxX = 0, minZ = 0, maxZ = 0;
        for (int corner = 0; corner < 3; ++corner) {
            const float* v =
                &clean.Vertices[static_cast<size_t>(clean.Triangles[static_cast<size_t>(t) * 3 + corner]) * 3];
            minX = corner == 0 ? v[0] : std::min(minX, v[0]);
            maxX = corner == 0 ? v[0] : std::max(maxX, v[0]);
            minZ = corner == 0 ? v[2] : std::min(minZ, v[2]);
            maxZ = corner == 0 ? v[2] : std::max(maxZ, v[2]);
        }
        auto cell = [&](float value, float origin, int limit) {
            // A vertex on the far edge of the level can fall one past the last tile, and the
            // border reaches outside the grid; clamping brings both back to a real tile.
            return Clamp(static_cast<int>(std::floor((value - origin) / grid.TileWorld)), 0, limit - 1);
        };
        // Widening by the border puts a triangle into neighbours that only see it in their margin.
        // With 9.6 m tiles and a 0.6 m border, one spanning x from 9.0 to 9.5 m past the origin
        // covers 8.4 to 10.1 and lands in columns 0 and 1. Bounding boxes are compared, so a
        // slanted triangle may be listed for a tile it misses; rasterizing clips it away.
        const int x0 = cell(minX - border, clean.Min[0], grid.Columns);
        const int x1 = cell(maxX + border, clean.Min[0], grid.Columns);
        const int z0 = cell(minZ - border, clean.Min[2], grid.Rows);
        const int z1 = cell(maxZ + border, clean.Min[2], grid.Rows);
        for (int z = z0; z <= z1; ++z) {
            for (int x = x0; x <= x1; ++x)
                bins[static_cast<size_t>(z) * static_cast<size_t>(grid.Columns) + static_cast<size_t>(x)].push_back(t);
        }
    }
    return bins;
}

struct TileData {
    // Allocated by Detour and owned by whoever holds this struct until addTile accepts it. Null
    // means there is no tile.
    unsigned char* Data = nullptr;
    int Size = 0;
    int Polygons = 0;
};

// One tile through the whole Recast pipeline; empty when the tile holds no floor.
TileData BuildTile(rcContext& context, const CleanGeometry& clean, const std::vector<int>& triangleIds,
                   const NavMeshBuildSettings& s, const TileGrid& grid, int tileX, int tileZ, int maxPolygons,
                   const std::vector<NavGateVolume>& gates) {
    if (triangleIds.empty()) return {};

    rcConfig config{};
    config.cs = s.CellSize;
    config.ch = s.CellHeight;
    config.walkableSlopeAngle = s.AgentMaxSlope;
    // Height and radius round up and climb rounds down, so voxel rounding never lets the agent
    // through a tighter spot than asked. The defaults give 100 cells of headroom, 20 of climb and
    // a radius of 3.
    config.walkableHeight = static_cast<int>(std::ceil(s.AgentHeight / s.CellHeight));
    config.walkableClimb = static_cast<int>(std::floor(s.AgentMaxClimb / s.CellHeight));
    config.walkableRadius = static_cast<int>(std::ceil(s.AgentRadius / s.CellSize));
    config.maxEdgeLen = static_cast<int>(s.MaxEdgeLength / s.CellSize);
    config.maxSimplificationError = s.MaxSimplificationError;
    // Square metres become a number of cells, so 0.5 is about 50 cells of 0.1 m.
    config.minRegionArea = static_cast<int>(s.MinRegionArea / (s.CellSize * s.CellSize));
    config.mergeRegionArea = static_cast<int>(s.MergeRegionArea / (s.CellSize * s.CellSize));
    config.maxVertsPerPoly = DT_VERTS_PER_POLYGON;
    config.tileSize = grid.TileCells;
    config.borderSize = grid.BorderCells;
    config.width = config.tileSize + config.borderSize * 2;
    config.height = config.tileSize + config.borderSize * 2;
    // A spacing below 0.9 cells turns height sampling off.
    config.detailSampleDist = s.DetailSampleDistance < 0.9f ? 0 : s.CellSize * s.DetailSampleDistance;
    config.detailSampleMaxError = s.CellHeight * s.DetailSampleMaxError;

    const float border = static_cast<float>(config.borderSize) * config.cs;
    // The box grows by the border on all four sides, matching the width above. With the defaults,
    // column 1 runs from 9.0 to 19.8 m past the origin: 10.8 m, or 108 cells.
    config.bmin[0] = clean.Min[0] + static_cast<float>(tileX) * grid.TileWorld - border;
    config.bmin[1] = clean.Min[1];
    config.bmin[2] = clean.Min[2] + static_cast<float>(tileZ) * grid.TileWorld - border;
    config.bmax[0] = clean.Min[0] + static_cast<float>(tileX + 1) * grid.TileWorld + border;
    config.bmax[1] = clean.Max[1] + s.AgentHeight;
    config.bmax[2] = clean.Min[2] + static_cast<float>(tileZ + 1) * grid.TileWorld + border;

    HeightfieldPointer solid(rcAllocHeightfield());
    if (!solid || !rcCreateHeightfield(&context, *solid, config.width, config.height, config.bmin, config.bmax,
                                       config.cs, config.ch)) {
        return {};
    }
    std::vector<int> triangles;
    std::vector<unsigned char> areas;
    triangles.reserve(triangleIds.size() * 3);
    areas.reserve(triangleIds.size());
    // Only the index triples are gathered; they still point into the full vertex list, which is
    // passed whole.
    for (int id : triangleIds) {
        triangles.insert(triangles.end(), &clean.Triangles[static_cast<size_t>(id) * 3],
                         &clean.Triangles[static_cast<size_t>(id) * 3] + 3);
        areas.push_back(clean.Areas[static_cast<size_t>(id)]);
    }
    if (!rcRasterizeTriangles(&context, clean.Vertices.data(), static_cast<int>(clean.Vertices.size() / 3),
                              triangles.data(), areas.data(), static_cast<int>(areas.size()), *solid,
                              config.walkableClimb)) {
        return {};
    }
    // Lets low steps and kerbs within the climb height take over the walkable area beneath them.
    // It must run before the ledge filter, whose verdicts it could otherwise undo.
    rcFilterLowHangingWalkableObstacles(&context, config.walkableClimb, *solid);
    rcFilterLedgeSpans(&context, config.walkableHeight, config.walkableClimb, *solid);
    rcFilterWalkableLowHeightSpans(&context, config.walkableHeight, *solid);

    CompactPointer compact(rcAllocCompactHeightfield());
    if (!compact ||
        !rcBuildCompactHeightfield(&context, config.walkableHeight, config.walkableClimb, *solid, *compact)) {
        return {};
    }
    // The compact heightfield holds all that later stages read, so the voxel memory is freed
    // early.
    solid.reset();
    // Shrinks the floor by the agent's radius, so a path may treat the agent as a point.
    if (!rcErodeWalkableArea(&context, config.walkableRadius, *compact)) return {};
    // Gates are painted after the erosion, and Recast skips null cells here, so a gate cannot
    // bring back floor next to the door frame. They come before the regions because a region never
    // mixes areas, which gives each doorway polygons apart from the floor around it.
    for (const NavGateVolume& gate : gates) {
        float corners[12];
        for (int i = 0; i < 4; ++i) {
            corners[i * 3] = gate.Corners[i].x;
            corners[i * 3 + 1] = gate.MinY;
            corners[i * 3 + 2] = gate.Corners[i].z;
        }
        rcMarkConvexPolyArea(&context, corners, 4, gate.MinY, gate.MaxY, NAV_AREA_GATE, *compact);
    }
    if (!rcBuildDistanceField(&context, *compact)) return {};
    if (!rcBuildRegions(&context, *compact, config.borderSize, config.minRegionArea, config.mergeRegionArea)) return {};

    ContourPointer contours(rcAllocContourSet());
    if (!contours ||
        !rcBuildContours(&context, *compact, config.maxSimplificationError, config.maxEdgeLen, *contours)) {
        return {};
    }
    // Not an error: the floor may have been filtered or eroded away, so nothing is logged.
    if (contours->nconts == 0) return {};
    PolyMeshPointer polygons(rcAllocPolyMesh());
    if (!polygons || !rcBuildPolyMesh(&context, *contours, config.maxVertsPerPoly, *polygons)) return {};
    DetailPointer detail(rcAllocPolyMeshDetail());
    if (!detail || !rcBuildPolyMeshDetail(&context, *polygons, *compact, config.detailSampleDist,
                                          config.detailSampleMaxError, *detail)) {
        return {};
    }
    if (polygons->npolys == 0) return {};
    // maxPolygons is what the polygon bits of a reference can number, and Detour's vertex indices
    // are 16 bits wide.
    if (polygons->npolys > maxPolygons || polygons->nverts >= 0xffff) {
        Log::Error("Navigation mesh build: tile (" + std::to_string(tileX) + ", " + std::to_string(tileZ) + ") has " +
                   std::to_string(polygons->npolys) + " polygons, more than the " + std::to_string(maxPolygons) +
                   " a tile may hold; use smaller tiles. The tile is left out");
        return {};
    }
    for (int i = 0; i < polygons->npolys; ++i) {
        const unsigned char area = polygons->areas[i];
        // Path queries select polygons by flags, so one left at 0 would be skipped. Gate polygons
        // start out walkable and differ from floor only by their area.
        polygons->flags[i] = area == RC_WALKABLE_AREA || area == NAV_AREA_GATE ? NAV_POLYGON_WALKABLE : 0;
    }

    dtNavMeshCreateParams params{};
    params.verts = polygons->verts;
    params.vertCount = polygons->nverts;
    params.polys = polygons->polys;
    params.polyAreas = polygons->areas;
    params.polyFlags = polygons->flags;
    params.polyCount = polygons->npolys;
    params.nvp = polygons->nvp;
    params.detailMeshes = detail->meshes;
    params.detailVerts = detail->verts;
    params.detailVertsCount = detail->nverts;
    params.detailTris = detail->tris;
    params.detailTriCount = detail->ntris;
    // These three are in metres, unlike the cell counts in config.
    params.walkableHeight = s.AgentHeight;
    params.walkableRadius = s.AgentRadius;
    params.walkableClimb = s.AgentMaxClimb;
    params.tileX = tileX;
    // Detour calls the second tile axis y; here it runs along z.
    params.tileY = tileZ;
    params.tileLayer = 0;
    // Taken from the polygon mesh and not from config, because Recast has already removed the
    // border from these bounds.
    rcVcopy(params.bmin, polygons->bmin);
    rcVcopy(params.bmax, polygons->bmax);
    params.cs = config.cs;
    params.ch = config.ch;
    // Adds the bounding volume tree that speeds up finding polygons near a point.
    params.buildBvTree = true;

    TileData tile;
    if (!dtCreateNavMeshData(&params, &tile.Data, &tile.Size)) {
        Log::Error("Navigation mesh build: Detour refused tile (" + std::to_string(tileX) + ", " +
                   std::to_string(tileZ) + ")");
        return {};
    }
    tile.Polygons = polygons->npolys;
    return tile;
}

// The smallest number of bits that can number count items: 9 needs 4, and 0 or 1 needs none.
int BitsFor(int count) {
    int bits = 0;
    while ((1 << bits) < count) ++bits;
    return bits;
}

}  // namespace

// For plain geometry without gates or obstacle flags, so slope alone decides what is floor.
DetourMeshPointer NavMeshBuilder::Build(const std::vector<Vector3>& vertices, const std::vector<int>& triangles,
                                        const NavMeshBuildSettings& settings, NavMeshBuildReport* report) {
    NavMeshGeometry geometry;
    geometry.Vertices = vertices;
    geometry.Triangles = triangles;
    return Build(geometry, settings, report);
}

DetourMeshPointer NavMeshBuilder::Build(const NavMeshGeometry& geometry, const NavMeshBuildSettings& settings,
                                        NavMeshBuildReport* report) {
    const auto started = std::chrono::steady_clock::now();
    NavMeshBuildReport local;
    NavMeshBuildReport& result = report != nullptr ? *report : local;
    // Clears a report the caller reuses, since the tile and polygon counts are added up below.
    result = {};
    // Every return goes through here, so the time is filled in for failed builds too.
    auto finish = [&](DetourMeshPointer mesh) {
        result.Milliseconds =
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started).count();
        return mesh;
    };

    if (!SettingsUsable(settings)) return finish(nullptr);
    const CleanGeometry clean = CleanUp(geometry, settings.AgentMaxSlope);
    result.SkippedTriangles = clean.Skipped;
    // An empty triangle list ends here as well, before any mesh is allocated.
    const bool anyFloor = std::any_of(clean.Areas.begin(), clean.Areas.end(),
                                      [](unsigned char area) { return area == RC_WALKABLE_AREA; });
    if (!anyFloor) {
        Log::Error("Navigation mesh build: none of the " + std::to_string(clean.Areas.size()) +
                   " triangles is walkable floor (a floor must face up: cross(b - a, c - a).y > 0)");
        return finish(nullptr);
    }

    TileGrid grid;
    int cellsX = 0;
    int cellsZ = 0;
    rcCalcGridSize(clean.Min, clean.Max, settings.CellSize, &cellsX, &cellsZ);
    // A level thinner than half a cell rounds to 0 cells and would get no tile at all.
    cellsX = std::max(cellsX, 1);
    cellsZ = std::max(cellsZ, 1);
    // Without a tile size, one square tile takes the longer side of the level, which makes Columns
    // and Rows both 1.
    grid.TileCells = settings.TileSize > 0 ? settings.TileSize : std::max(cellsX, cellsZ);
    grid.TileWorld = static_cast<float>(grid.TileCells) * settings.CellSize;
    // The radius lets erosion near a seam see the walls of the next tile; the 3 further cells are
    // padding for the region and contour steps.
    grid.BorderCells = static_cast<int>(std::ceil(settings.AgentRadius / settings.CellSize)) + 3;
    // Division rounding up: 200 cells in tiles of 96 give 295 / 96 = 3 columns.
    grid.Columns = (cellsX + grid.TileCells - 1) / grid.TileCells;
    grid.Rows = (cellsZ + grid.TileCells - 1) / grid.TileCells;

    // A 32-bit polygon reference holds the salt, the tile and the polygon; Detour wants at least
    // 10 bits of salt, which leaves 22 for the other two.
    const int tileBits = BitsFor(grid.Columns * grid.Rows);
    // At the limit of 14 bits, 8 are left, which is 256 polygons a tile.
    if (tileBits > 14) {
        Log::Error("Navigation mesh build: " + std::to_string(grid.Columns * grid.Rows) +
                   " tiles are too many for one mesh; use a larger tile size");
        return finish(nullptr);
    }
    // A grid of 9 tiles takes 4 bits and leaves 18, or 262144 polygons a tile.
    const int maxPolygons = 1 << (22 - tileBits);

    DetourMeshPointer mesh = NavMeshTiles::Allocate();
    dtNavMeshParams params{};
    // Must be the corner BuildTile measures its tiles from, or Detour would look for positions in
    // the wrong tile.
    rcVcopy(params.orig, clean.Min);
    params.tileWidth = grid.TileWorld;
    params.tileHeight = grid.TileWorld;
    params.maxTiles = 1 << tileBits;
    params.maxPolys = maxPolygons;
    if (!mesh || dtStatusFailed(mesh->init(&params))) {
        Log::Error("Navigation mesh build: Detour could not set up a mesh of " + std::to_string(params.maxTiles) +
                   " tiles");
        return finish(nullptr);
    }

    LoggingContext context;
    const std::vector<std::vector<int>> bins = BinTriangles(clean, grid);
    for (int z = 0; z < grid.Rows; ++z) {
        for (int x = 0; x < grid.Columns; ++x) {
            const auto& ids = bins[static_cast<size_t>(z) * static_cast<size_t>(grid.Columns) + static_cast<size_t>(x)];
            TileData tile = BuildTile(context, clean, ids, settings, grid, x, z, maxPolygons, geometry.Gates);
            // A tile that failed looks the same as one without floor: it leaves a gap and the
            // others are still built.
            if (tile.Data == nullptr) continue;
            // With this flag the mesh owns the data once addTile succeeds and frees it itself. On
            // failure it remains ours, hence the dtFree. Adding a tile also links it to neighbours
            // already present, so the order of the loop does not matter.
            if (dtStatusFailed(mesh->addTile(tile.Data, tile.Size, DT_TILE_FREE_DATA, 0, nullptr))) {
                dtFree(tile.Data);
                Log::Error("Navigation mesh build: Detour could not add tile (" + std::to_string(x) + ", " +
                           std::to_string(z) + ")");
                continue;
            }
            ++result.TileCount;
            result.PolygonCount += tile.Polygons;
        }
    }
    // Walkable triangles existed, yet no tile came out of them. The empty mesh is released by its
    // pointer on return.
    if (result.TileCount == 0) {
        Log::Error("Navigation mesh build: the floor is too small or too low for an agent of radius " +
                   std::to_string(settings.AgentRadius) + " and height " + std::to_string(settings.AgentHeight) +
                   "; no polygon was made");
        return finish(nullptr);
    }
    return finish(std::move(mesh));
}

}  // namespace engine
