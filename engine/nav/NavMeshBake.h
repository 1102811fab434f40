#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "engine/nav/NavMeshBuildSettings.h"
#include "engine/nav/NavMeshBuilder.h"

namespace engine {

// A navigation mesh made at build time and kept in a file beside its scene ("Scenes/hospital"
// has "Scenes/hospital.navmesh"), so a level load reads its tiles instead of voxelizing the
// level while the player waits. The file carries a key made from everything a build reads (the
// triangles, the doorways of the gates, the settings): the game takes the file only when its key
// is the key of the geometry it would build from, so a level changed after the bake is still
// walked right. Doorway polygons keep their area in the tiles, so gates bind to a read mesh as to
// a built one.
//
// Layout, native byte order (the file is made and read on the machine the game is built for):
//   "NWNAVMSH", format version (u32), tile count (u32), key (u64), checksum of the rest (u64),
//   the mesh's origin (3 floats), tile width and depth (floats), tile and polygon limits (i32),
//   then per tile its size in bytes (u32) and Detour's tile data.
class NavMeshBake {
public:
    static constexpr const char* EXTENSION = ".navmesh";

    // Everything a build reads, folded into one number (equal inputs, equal keys).
    static std::uint64_t Key(const NavMeshGeometry& geometry, const NavMeshBuildSettings& settings);

    // The file of a freshly built mesh (before any gate switched polygon flags).
    static std::string Write(const NavMeshTiles& mesh, std::uint64_t key);

    // The mesh of a file made for `key`. Never trusts the bytes: a file that is short, damaged,
    // of another version or another key, or whose tiles do not hold together (counts that
    // disagree with sizes, indices out of range, numbers that are not finite) gives nullptr and
    // the reason in `failure`. `report` gets the tile and polygon counts.
    static DetourMeshPointer Read(std::string_view bytes, std::uint64_t key, NavMeshBuildReport& report,
                                  std::string& failure);

    // Where the checksum lies in the file, and the checksum its bytes call for (the fuzz target
    // mends it, so that damaged tiles reach the tile checks).
    static constexpr std::size_t CHECKSUM_OFFSET = 24;
    static std::uint64_t Checksum(std::string_view bytes);
};

}  // namespace engine
