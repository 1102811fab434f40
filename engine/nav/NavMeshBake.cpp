/*
 * Stores a built Detour mesh as bytes and restores it, accepting only bytes made from the same
 * geometry and settings. Key hashes those inputs; Write puts the key, a checksum, the mesh layout
 * and the raw tiles in a row, and Read takes them back in exactly that order. Read checks the
 * header, key, checksum and layout before it allocates a mesh, and has TileUsable examine each
 * tile before Detour links it. Numbers and tiles are copied as they lie in memory, so writer and
 * reader must agree on byte order and structure layout.
 */
#include "engine/nav/NavMeshBake.h"

#include <DetourAlloc.h>
#include <DetourNavMesh.h>

#include <cmath>
#include <cstring>
#include <iterator>
#include <limits>
#include <type_traits>
#include <vector>

namespace engine {

namespace {

// Eight characters without a terminator, so it is written and compared by size, not as a C string.
constexpr char MAGIC[8] = {'N', 'W', 'N', 'A', 'V', 'M', 'S', 'H'};
// Has to change whenever the layout in Write does. It also goes into Key, so a new format gives
// new keys.
constexpr std::uint32_t FORMAT_VERSION = 1;
// The fixed part that Write puts before the first tile: 8 + 4 + 4 + 8 + 8 bytes up to the end of
// the checksum, five floats (20) and two ints (8).
constexpr std::size_t HEADER_SIZE = 60;
// Tiles and polygons a mesh may declare; the builder's own limits (14 bits of tiles, 22 bits
// for tiles and polygons together).
constexpr int MAX_TILES = 1 << 14;
// Read applies this to maxPolys, which Detour counts per tile.
constexpr int MAX_POLYGONS = 1 << 22;

// 64-bit FNV-1a over 32-bit words: fast enough to run over the whole level at every load.
class Hash {
public:
    void Word(std::uint32_t word) {
        value ^= word;
        // The product wraps modulo 2^64, which is well defined for unsigned numbers and part of
        // the hash.
        value *= 0x100000001b3ull;
    }
    void Float(float number) {
        std::uint32_t bits;
        // Hashes the exact bits, so the slightest change of a number counts, and 0.0 and -0.0
        // differ.
        std::memcpy(&bits, &number, sizeof bits);
        Word(bits);
    }
    void Int(int number) { Word(static_cast<std::uint32_t>(number)); }
    void Bytes(std::string_view bytes) {
        // Goes through unsigned char because a signed char of 0xFF would widen to 0xFFFFFFFF and
        // change the hash between platforms.
        for (const char c : bytes) Word(static_cast<unsigned char>(c));
    }
    std::uint64_t Value() const { return value; }

private:
    std::uint64_t value = 0xcbf29ce484222325ull;
};

template <class T>
void Put(std::string& out, const T& value) {
    // Copying raw bytes is only valid for such types. The values passed in are single numbers, so
    // no padding reaches the output.
    static_assert(std::is_trivially_copyable_v<T>);
    out.append(reinterpret_cast<const char*>(&value), sizeof value);
}

// Reads fixed-size values from the front of the bytes; once a read runs past the end every later
// read fails too, so a caller checks once.
class Reader {
public:
    explicit Reader(std::string_view bytes) : rest(bytes) {}
    template <class T>
    bool Take(T& value) {
        static_assert(std::is_trivially_copyable_v<T>);
        if (rest.size() < sizeof value) return ok = false;
        std::memcpy(&value, rest.data(), sizeof value);
        rest.remove_prefix(sizeof value);
        // Returns ok, not true: with 6 bytes left, an 8-byte read fails, and a 4-byte read after
        // it still fits but must report failure too.
        return ok;
    }
    // Hands out a view into the caller's bytes, not a copy, so it is valid as long as they are.
    bool TakeBytes(std::size_t size, std::string_view& bytes) {
        if (rest.size() < size) return ok = false;
        bytes = rest.substr(0, size);
        rest.remove_prefix(size);
        return ok;
    }
    std::size_t Left() const { return rest.size(); }

private:
    std::string_view rest;
    bool ok = true;
};

bool Finite(const float* values, std::size_t count) {
    for (std::size_t i = 0; i < count; ++i) {
        if (!std::isfinite(values[i])) return false;
    }
    return true;
}

// Rounds up to a multiple of 4: 5 becomes 8, while 0 and 8 stay. Adding 3 first is what makes it
// round up.
std::int64_t Aligned(std::int64_t size) { return (size + 3) & ~std::int64_t{3}; }

// The next array of a tile, copied out (tile bytes need not be aligned for T), and `at` moved
// past it as Detour lays arrays out: each starts on a 4-byte boundary.
template <class T>
std::vector<T> NextArray(const char*& at, int count, int perElement = 1) {
    // Nothing is bounds-checked here. The caller must already have matched the counts with the
    // size of the data.
    std::vector<T> values(static_cast<std::size_t>(count) * static_cast<std::size_t>(perElement));
    // An empty vector may hand out a null pointer, which memcpy must not be given even for zero
    // bytes.
    if (!values.empty()) std::memcpy(values.data(), at, values.size() * sizeof(T));
    at += Aligned(static_cast<std::int64_t>(values.size() * sizeof(T)));
    return values;
}

// Detour reads a tile's arrays where its header's counts say they lie and follows the indices in
// them without a check, so a tile is checked here against everything Detour and our queries
// touch before Detour sees it. Off-mesh connections are never built, so a tile with one is
// refused.
bool TileUsable(std::string_view data, int maxPolygons, std::string& failure) {
    // The checks build on each other: the header must fit before its counts are read, the counts
    // must match the size before the arrays are copied, and the arrays must be copied before their
    // indices are followed.
    if (data.size() < sizeof(dtMeshHeader)) {
        failure = "a tile is shorter than its header";
        return false;
    }
    dtMeshHeader header;
    // Copied out because the tile can start at any address within the file's bytes.
    std::memcpy(&header, data.data(), sizeof header);
    if (header.magic != DT_NAVMESH_MAGIC || header.version != DT_NAVMESH_VERSION) {
        failure = "a tile is not Detour tile data of version " + std::to_string(DT_NAVMESH_VERSION);
        return false;
    }
    const int counts[] = {header.polyCount, header.vertCount, header.maxLinkCount, header.detailMeshCount,
                          header.detailVertCount, header.detailTriCount, header.bvNodeCount};
    for (const int count : counts) {
        // The upper bound is 33,554,432, which still fits an int and keeps the 64-bit size sum
        // below far from overflow.
        if (count < 0 || count > MAX_POLYGONS * 8) {
            failure = "a tile declares a count out of range";
            return false;
        }
    }
    // Detour threads the free links through the link array, so it needs one at least.
    if (header.polyCount > maxPolygons || header.offMeshConCount != 0 || header.detailMeshCount != header.polyCount ||
        header.maxLinkCount < 1) {
        failure = "a tile's polygon counts do not hold together";
        return false;
    }
    // Each array is rounded up separately, as NextArray steps over them; the product is taken in
    // 64 bits.
    auto bytes = [](std::size_t element, int count) { return Aligned(static_cast<std::int64_t>(element) * count); };
    const std::int64_t expected = bytes(sizeof(dtMeshHeader), 1) + bytes(sizeof(float) * 3, header.vertCount) +
                                  bytes(sizeof(dtPoly), header.polyCount) + bytes(sizeof(dtLink), header.maxLinkCount) +
                                  bytes(sizeof(dtPolyDetail), header.detailMeshCount) +
                                  bytes(sizeof(float) * 3, header.detailVertCount) + bytes(4, header.detailTriCount) +
                                  bytes(sizeof(dtBVNode), header.bvNodeCount);
    // Must match exactly: with fewer bytes the array copies below would read past the end, and
    // with more the counts would not describe the tile.
    if (expected != static_cast<std::int64_t>(data.size())) {
        failure = "a tile's size does not match its counts";
        return false;
    }
    const float numbers[] = {header.walkableHeight, header.walkableRadius, header.walkableClimb, header.bmin[0],
                             header.bmin[1], header.bmin[2], header.bmax[0], header.bmax[1], header.bmax[2],
                             header.bvQuantFactor};
    // Comparisons with NaN are false, so bad bounds would upset tile and box tests without any
    // error.
    if (!Finite(numbers, std::size(numbers))) {
        failure = "a tile's bounds are not finite";
        return false;
    }

    // Each array where Detour's layout puts it.
    const char* at = data.data() + Aligned(sizeof(dtMeshHeader));
    const std::vector<float> vertices = NextArray<float>(at, header.vertCount, 3);
    const std::vector<dtPoly> polygons = NextArray<dtPoly>(at, header.polyCount);
    // Called just to step over the links. Their contents are not examined, since Detour sets up
    // the link array itself when the tile is added.
    NextArray<dtLink>(at, header.maxLinkCount);
    const std::vector<dtPolyDetail> details = NextArray<dtPolyDetail>(at, header.detailMeshCount);
    const std::vector<float> detailVertices = NextArray<float>(at, header.detailVertCount, 3);
    const std::vector<unsigned char> detailTriangles = NextArray<unsigned char>(at, header.detailTriCount, 4);
    const std::vector<dtBVNode> nodes = NextArray<dtBVNode>(at, header.bvNodeCount);

    if (!Finite(vertices.data(), vertices.size()) || !Finite(detailVertices.data(), detailVertices.size())) {
        failure = "a tile has a vertex that is not a number";
        return false;
    }
    for (std::size_t p = 0; p < polygons.size(); ++p) {
        const dtPoly& polygon = polygons[p];
        // The vertex count is settled before the loop, which uses it to index the fixed-size
        // arrays in dtPoly.
        bool fits = polygon.getType() == DT_POLYTYPE_GROUND && polygon.vertCount >= 3 &&
                    polygon.vertCount <= DT_VERTS_PER_POLYGON;
        for (int v = 0; fits && v < polygon.vertCount; ++v) {
            const unsigned short neighbour = polygon.neis[v];
            // A neighbour is 0 for none, else a polygon index plus one, so in a tile of 10
            // polygons the value 10 is valid and means polygon 9. With DT_EXT_LINK set, the value
            // describes a tile border and is no index.
            fits = polygon.verts[v] < header.vertCount &&
                   ((neighbour & DT_EXT_LINK) != 0 || neighbour <= static_cast<unsigned>(header.polyCount));
        }
        // Polygon and detail counts were found equal above, so p is valid here too. The bases are
        // unsigned 32-bit numbers and are added up in 64 bits below, since 4294967295 + 2 would
        // wrap round to 1 and pass.
        const dtPolyDetail& detail = details[p];
        // Detour's nearest-point search over a polygon's surface needs a triangle with an edge
        // between two different corners, or it follows a null pointer.
        fits = fits && detail.triCount >= 1 && std::int64_t{detail.vertBase} + detail.vertCount <= header.detailVertCount &&
               std::int64_t{detail.triBase} + detail.triCount <= header.detailTriCount;
        // Testing fits first keeps the loop from indexing triangles whose range has just been
        // refused.
        for (int t = 0; fits && t < detail.triCount; ++t) {
            const unsigned char* corners = &detailTriangles[(static_cast<std::size_t>(detail.triBase) + t) * 4];
            // Polygon corners are numbered first and detail vertices after them: with 4 corners
            // and 2 detail vertices, 0 to 5 are valid.
            for (int c = 0; c < 3; ++c) fits = fits && corners[c] < polygon.vertCount + detail.vertCount;
            fits = fits && corners[0] != corners[1] && corners[1] != corners[2] && corners[0] != corners[2];
        }
        if (!fits) {
            failure = "polygon " + std::to_string(p) + " of a tile points outside it";
            return false;
        }
    }
    // A node with an index of 0 or more is a leaf naming a polygon; a negative one says how many
    // nodes to skip when its box is missed. The skip may land exactly on the end: among 7 nodes,
    // node 4 may hold -3 but not -4. The smallest int is excluded because it cannot be negated.
    for (std::size_t n = 0; n < nodes.size(); ++n) {
        const int index = nodes[n].i;
        const bool fits = index >= 0 ? index < header.polyCount
                                     : index > std::numeric_limits<int>::min() &&
                                           static_cast<std::size_t>(-index) <= nodes.size() - n;
        if (!fits) {
            failure = "a tile's bounding volume tree points outside it";
            return false;
        }
    }
    return true;
}

}  // namespace

// Whatever influences the built mesh has to be hashed here, or Read would take an outdated bake
// for a fitting one. The order is part of the key, so rearranging these calls makes earlier bakes
// unusable.
std::uint64_t NavMeshBake::Key(const NavMeshGeometry& geometry, const NavMeshBuildSettings& settings) {
    Hash hash;
    hash.Word(FORMAT_VERSION);
    // The tiles are stored in Detour's own format, so another version of it must not match.
    hash.Int(DT_NAVMESH_VERSION);
    for (const float value : {settings.AgentRadius, settings.AgentHeight, settings.AgentMaxClimb, settings.AgentMaxSlope,
                              settings.CellSize, settings.CellHeight, settings.MinRegionArea, settings.MergeRegionArea,
                              settings.MaxEdgeLength, settings.MaxSimplificationError, settings.DetailSampleDistance,
                              settings.DetailSampleMaxError}) {
        hash.Float(value);
    }
    hash.Int(settings.TileSize);
    // Each list is preceded by its length, so values cannot move from the end of one list to the
    // start of the next and leave the same sequence.
    hash.Int(static_cast<int>(geometry.Vertices.size()));
    for (const Vector3& v : geometry.Vertices) {
        hash.Float(v.x);
        hash.Float(v.y);
        hash.Float(v.z);
    }
    hash.Int(static_cast<int>(geometry.Triangles.size()));
    for (const int index : geometry.Triangles) hash.Int(index);
    hash.Int(static_cast<int>(geometry.ObstacleOnly.size()));
    for (const bool obstacle : geometry.ObstacleOnly) hash.Word(obstacle ? 1 : 0);
    hash.Int(static_cast<int>(geometry.Gates.size()));
    for (const NavGateVolume& gate : geometry.Gates) {
        for (const Vector3& corner : gate.Corners) {
            hash.Float(corner.x);
            hash.Float(corner.y);
            hash.Float(corner.z);
        }
        hash.Float(gate.MinY);
        hash.Float(gate.MaxY);
    }
    return hash.Value();
}

std::uint64_t NavMeshBake::Checksum(std::string_view bytes) {
    Hash hash;
    // Starts after the checksum field, which cannot cover itself; magic, version and key come
    // before it and have their own checks in Read. Input too short to reach that point gives the
    // hash's starting value.
    if (bytes.size() > CHECKSUM_OFFSET + sizeof(std::uint64_t)) hash.Bytes(bytes.substr(CHECKSUM_OFFSET + sizeof(std::uint64_t)));
    return hash.Value();
}

std::string NavMeshBake::Write(const dtNavMesh& mesh, std::uint64_t key) {
    std::uint32_t tiles = 0;
    for (int i = 0; i < mesh.getMaxTiles(); ++i) {
        const dtMeshTile* tile = mesh.getTile(i);
        // The same condition as in the writing loop below. If the two differed, the tile count
        // would not match the tiles that follow.
        if (tile != nullptr && tile->header != nullptr && tile->dataSize > 0) ++tiles;
    }
    std::string out(MAGIC, sizeof MAGIC);
    Put(out, FORMAT_VERSION);
    Put(out, tiles);
    Put(out, key);
    // Lands at byte 24 (8 + 4 + 4 + 8), the place CHECKSUM_OFFSET has to name for the copy at the
    // end.
    Put(out, std::uint64_t{0});  // the checksum, filled in last
    const dtNavMeshParams& params = *mesh.getParams();
    for (const float value : {params.orig[0], params.orig[1], params.orig[2], params.tileWidth, params.tileHeight}) {
        Put(out, value);
    }
    Put(out, params.maxTiles);
    Put(out, params.maxPolys);
    for (int i = 0; i < mesh.getMaxTiles(); ++i) {
        const dtMeshTile* tile = mesh.getTile(i);
        if (tile == nullptr || tile->header == nullptr || tile->dataSize <= 0) continue;
        // The size goes before each tile because tiles differ in length and nothing else marks
        // where one ends.
        Put(out, static_cast<std::uint32_t>(tile->dataSize));
        out.append(reinterpret_cast<const char*>(tile->data), static_cast<std::size_t>(tile->dataSize));
    }
    // Computed once everything is in place; the zero still in the field is not part of it.
    const std::uint64_t checksum = Checksum(out);
    std::memcpy(out.data() + CHECKSUM_OFFSET, &checksum, sizeof checksum);
    return out;
}

DetourMeshPointer NavMeshBake::Read(std::string_view bytes, std::uint64_t key, NavMeshBuildReport& report,
                                    std::string& failure) {
    // Cleared first, so nothing remains from an earlier use. After a failure partway through the
    // tiles it holds the counts up to that point.
    report = {};
    Reader reader(bytes);
    char magic[8];
    std::uint32_t version = 0;
    std::uint32_t tiles = 0;
    std::uint64_t madeFor = 0;
    std::uint64_t checksum = 0;
    if (!reader.Take(magic) || std::memcmp(magic, MAGIC, sizeof MAGIC) != 0) {
        failure = "not a navigation mesh file";
        return nullptr;
    }
    if (!reader.Take(version) || version != FORMAT_VERSION) {
        failure = "made in format " + std::to_string(version) + ", this game reads format " +
                  std::to_string(FORMAT_VERSION);
        return nullptr;
    }
    // These results can be ignored: a failed read makes the checksum read below fail as well.
    reader.Take(tiles);
    reader.Take(madeFor);
    if (!reader.Take(checksum) || bytes.size() < HEADER_SIZE) {
        failure = "the file is cut short";
        return nullptr;
    }
    // Comes before the checksum, so an outdated file is named as such without hashing all of it.
    if (madeFor != key) {
        failure = "it was made from other geometry or settings than the scene's";
        return nullptr;
    }
    if (checksum != Checksum(bytes)) {
        failure = "the file is damaged (its checksum does not match)";
        return nullptr;
    }

    dtNavMeshParams params{};
    float numbers[5];
    // Not checked, because the size was compared with HEADER_SIZE above and these 28 bytes are the
    // rest of that header.
    reader.Take(numbers);
    reader.Take(params.maxTiles);
    reader.Take(params.maxPolys);
    std::memcpy(params.orig, numbers, sizeof params.orig);
    params.tileWidth = numbers[3];
    params.tileHeight = numbers[4];
    // Bounds what Detour is asked to allocate and rules out a zero tile size, by which it divides
    // to find a point's tile.
    const bool usable = Finite(numbers, 5) && params.tileWidth > 0 && params.tileHeight > 0 && params.maxTiles >= 1 &&
                        params.maxTiles <= MAX_TILES && params.maxPolys >= 1 && params.maxPolys <= MAX_POLYGONS &&
                        tiles <= static_cast<std::uint32_t>(params.maxTiles);
    // An unusable layout gives a null mesh, so it shares the error path of a failed allocation.
    DetourMeshPointer mesh(usable ? dtAllocNavMesh() : nullptr);
    if (!mesh || dtStatusFailed(mesh->init(&params))) {
        failure = "its mesh layout is unusable";
        return nullptr;
    }
    for (std::uint32_t t = 0; t < tiles; ++t) {
        std::uint32_t size = 0;
        std::string_view data;
        if (!reader.Take(size) || !reader.TakeBytes(size, data)) {
            failure = "the file is cut short";
            return nullptr;
        }
        // Has to come before addTile, which already follows the tile's indices while linking.
        // TileUsable fills in the failure text itself.
        if (!TileUsable(data, params.maxPolys, failure)) return nullptr;
        // Detour works in the tile's memory and frees it with the mesh, so it gets its own aligned
        // copy from Detour's allocator.
        auto* copy = static_cast<unsigned char*>(dtAlloc(data.size(), DT_ALLOC_PERM));
        if (copy == nullptr) {
            failure = "out of memory";
            return nullptr;
        }
        std::memcpy(copy, data.data(), data.size());
        if (dtStatusFailed(mesh->addTile(copy, static_cast<int>(data.size()), DT_TILE_FREE_DATA, 0, nullptr))) {
            // DT_TILE_FREE_DATA hands the memory over only when the tile is accepted; a refused
            // one still belongs to this function.
            dtFree(copy);
            failure = "Detour refused a tile (two tiles in one place, or more than the mesh holds)";
            return nullptr;
        }
        // The mesh owns the copy now but keeps it in place, so the header can still be read
        // through it.
        const dtMeshHeader* header = reinterpret_cast<const dtMeshHeader*>(copy);
        ++report.TileCount;
        report.PolygonCount += header->polyCount;
    }
    // Bytes left over mean that the tile count and the contents disagree.
    if (reader.Left() != 0) {
        failure = "the file runs on after its last tile";
        return nullptr;
    }
    if (report.TileCount == 0) {
        failure = "it holds no tile";
        return nullptr;
    }
    return mesh;
}

}  // namespace engine
