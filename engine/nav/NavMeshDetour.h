#pragma once

// The Detour objects behind the navigation module's own types. Only the module's sources (and
// tests that read Detour's tile data) include this; every other header of engine/nav stays free
// of the library, so game code that walks agents never sees it.

#include <DetourNavMesh.h>
#include <DetourNavMeshQuery.h>

#include <memory>
#include <type_traits>

#include "engine/nav/NavMesh.h"

namespace engine {

// Polygon references cross our headers as NavPolygonRef and reach Detour's calls unconverted.
static_assert(std::is_same_v<NavPolygonRef, dtPolyRef>,
              "NavPolygonRef must be Detour's dtPolyRef (a library built with DT_POLYREF64 needs the wider type)");

// Detour's mesh under a name of ours, which headers can declare without the library's.
class NavMeshTiles final : public dtNavMesh {
public:
    // A mesh from the library's allocator, as dtAllocNavMesh makes one; nullptr when it fails.
    static DetourMeshPointer Allocate();
};

struct NavMesh::Detour {
    struct QueryDeleter {
        void operator()(dtNavMeshQuery* freed) const { dtFreeNavMeshQuery(freed); }
    };

    DetourMeshPointer mesh;
    std::unique_ptr<dtNavMeshQuery, QueryDeleter> query;
    dtQueryFilter filter;
};

}  // namespace engine
