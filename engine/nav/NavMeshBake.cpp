#include "engine/nav/NavMeshBake.h"

#include <DetourAlloc.h>
#include <DetourCommon.h>
#include <DetourNavMesh.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <iterator>
#include <limits>
#include <type_traits>
#include <vector>

#include "engine/core/Fnv1a.h"
#include "engine/nav/NavMesh.h"
#include "engine/nav/NavMeshDetour.h"

namespace engine {

namespace {

constexpr char MAGIC[8] = {'N', 'W', 'N', 'A', 'V', 'M', 'S', 'H'};
constexpr std::uint32_t FORMAT_VERSION = 1;
constexpr std::size_t HEADER_SIZE = 60;
// Tiles and polygons a mesh may declare; the builder's own limits (14 bits of tiles, 22 bits
// for tiles and polygons together).
constexpr int MAX_TILES = 1 << 14;
constexpr int MAX_POLYGONS = 1 << 22;
constexpr float MIN_TILE_WIDTH = 1.0f;

// 64-bit FNV-1a over 32-bit words: fast enough to run over the whole level at every load.
class Hash {
public:
    void Word(std::uint32_t word) { fnv.Add(word); }
    void Float(float number) {
        std::uint32_t bits;
        std::memcpy(&bits, &number, sizeof bits);
        Word(bits);
    }
    void Int(int number) { Word(static_cast<std::uint32_t>(number)); }
    void Bytes(std::string_view bytes) { fnv.Add(bytes); }
    std::uint64_t Value() const { return fnv.Result(); }

private:
    Fnv1a64 fnv;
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

// Polygon corners may turn the wrong way by this much (square metres of twice a triangle's area)
// before the polygon counts as not convex: the builder's corners lie on a grid, so only rounding
// leaves them short of a straight line.
constexpr float CORNER_SLACK = 1e-4f;

bool Within(float value, float low, float high, float slack) { return value >= low - slack && value <= high + slack; }

// Why a tile's polygons cannot be walked by Detour, or "" when they can. Detour trusts every
// index, and its walks and searches assume what the builder makes: convex polygons wound one
// way, each neighbour across an edge the two share and naming the other back, portals on the
// tile's border, and a surface for each polygon with an edge on its outline. A tile that breaks
// one of these sends a query through a null pointer or round a loop for ever.
std::string PolygonFault(const dtMeshHeader& header, const std::string& tile, const std::vector<float>& vertices,
                         const std::vector<dtPoly>& polygons, const std::vector<dtPolyDetail>& details,
                         const std::vector<unsigned char>& detailTriangles, float slack) {
    int linksNeeded = 0;
    for (std::size_t p = 0; p < polygons.size(); ++p) {
        const dtPoly& polygon = polygons[p];
        const auto fault = [&](const std::string& what) {
            return "polygon " + std::to_string(p) + " of " + tile + what;
        };
        const int n = polygon.vertCount;
        if (polygon.getType() != DT_POLYTYPE_GROUND || n < 3 || n > DT_VERTS_PER_POLYGON) {
            return fault(" is not a ground polygon of 3 to " + std::to_string(DT_VERTS_PER_POLYGON) + " corners");
        }
        for (int v = 0; v < n; ++v) {
            if (polygon.verts[v] >= header.vertCount) return fault(" points outside the tile's vertices");
            for (int w = 0; w < v; ++w) {
                if (polygon.verts[v] == polygon.verts[w]) return fault(" has a corner twice");
            }
        }
        auto corner = [&](int v) { return &vertices[static_cast<std::size_t>(polygon.verts[v % n]) * 3]; };
        float area = 0.0f;
        for (int v = 0; v < n; ++v) {
            if (dtTriArea2D(corner(v), corner(v + 1), corner(v + 2)) < -CORNER_SLACK) return fault(" is not convex");
            if (v >= 2) area += dtTriArea2D(corner(0), corner(v - 1), corner(v));
        }
        if (area <= CORNER_SLACK) return fault(" has no area");

        for (int v = 0; v < n; ++v) {
            const unsigned short neighbour = polygon.neis[v];
            if (neighbour == 0) continue;
            if ((neighbour & DT_EXT_LINK) != 0) {
                // A portal to the next tile: the side is one of Detour's four (x+, z+, x-, z-), and
                // the edge lies on that side of the tile.
                const int side = neighbour & ~DT_EXT_LINK;
                const int axis = side == 0 || side == 4 ? 0 : 2;
                const float border = side == 0 || side == 2 ? header.bmax[axis] : header.bmin[axis];
                if ((side != 0 && side != 2 && side != 4 && side != 6) || std::fabs(corner(v)[axis] - border) > slack ||
                    std::fabs(corner(v + 1)[axis] - border) > slack) {
                    return fault(" has a portal off the tile's border");
                }
                linksNeeded += 2;  // the builder's allowance: a portal may meet two polygons beyond
                continue;
            }
            const int other = neighbour - 1;
            bool answered = false;
            if (other < header.polyCount && other != static_cast<int>(p)) {
                // Not checked yet itself: its corner count is only trusted up to the array's size.
                const dtPoly& back = polygons[static_cast<std::size_t>(other)];
                const int corners = std::min<int>(back.vertCount, DT_VERTS_PER_POLYGON);
                for (int w = 0; w < corners && !answered; ++w) {
                    answered = back.verts[w] == polygon.verts[(v + 1) % n] &&
                               back.verts[(w + 1) % corners] == polygon.verts[v] &&
                               back.neis[w] == static_cast<unsigned short>(p + 1);
                }
            }
            if (!answered) return fault(" names a neighbour that does not share its edge");
            ++linksNeeded;
        }

        const dtPolyDetail& detail = details[p];
        bool outlined = false;
        bool fits = detail.triCount >= 1 &&
                    std::int64_t{detail.vertBase} + detail.vertCount <= header.detailVertCount &&
                    std::int64_t{detail.triBase} + detail.triCount <= header.detailTriCount;
        for (int t = 0; fits && t < detail.triCount; ++t) {
            const unsigned char* corners = &detailTriangles[(static_cast<std::size_t>(detail.triBase) + t) * 4];
            for (int c = 0; c < 3; ++c) fits = fits && corners[c] < n + detail.vertCount;
            fits = fits && corners[0] != corners[1] && corners[1] != corners[2] && corners[0] != corners[2];
            for (int e = 0; e < 3; ++e) {
                outlined = outlined || (dtGetDetailTriEdgeFlags(corners[3], e) & DT_DETAIL_EDGE_BOUNDARY) != 0;
            }
        }
        if (!fits || !outlined) return fault(" has a surface that does not fit it");
    }
    if (header.maxLinkCount < linksNeeded) return tile + " has fewer links than its polygons' edges need";
    return "";
}

// Why a tile cannot be handed to Detour, or "" when it can. Detour reads a tile's arrays where
// its header's counts say they lie and follows the indices in them without a check, so a tile is
// checked here against everything Detour and our queries touch. Off-mesh connections and layers
// are never built, so a tile with one is refused.
std::string TileFault(std::string_view data, const dtNavMeshParams& mesh) {
    if (data.size() < sizeof(dtMeshHeader)) return "a tile is shorter than its header";
    dtMeshHeader header;
    std::memcpy(&header, data.data(), sizeof header);
    if (header.magic != DT_NAVMESH_MAGIC || header.version != DT_NAVMESH_VERSION) {
        return "a tile is not Detour tile data of version " + std::to_string(DT_NAVMESH_VERSION);
    }
    const int counts[] = {header.polyCount,       header.vertCount,      header.maxLinkCount, header.detailMeshCount,
                          header.detailVertCount, header.detailTriCount, header.bvNodeCount};
    for (const int count : counts) {
        if (count < 0 || count > MAX_POLYGONS * 8) return "a tile declares a count out of range";
    }
    // Detour threads the free links through the link array, so it needs one at least; the
    // builder's bounding volume tree has fewer than two nodes a polygon.
    if (header.polyCount < 1 || header.polyCount > mesh.maxPolys || header.offMeshConCount != 0 ||
        header.detailMeshCount != header.polyCount || header.maxLinkCount < 1 ||
        header.bvNodeCount > 2 * header.polyCount || header.layer != 0) {
        return "a tile's polygon counts do not hold together";
    }
    auto bytes = [](std::size_t element, int count) { return Aligned(static_cast<std::int64_t>(element) * count); };
    const std::int64_t expected = bytes(sizeof(dtMeshHeader), 1) + bytes(sizeof(float) * 3, header.vertCount) +
                                  bytes(sizeof(dtPoly), header.polyCount) + bytes(sizeof(dtLink), header.maxLinkCount) +
                                  bytes(sizeof(dtPolyDetail), header.detailMeshCount) +
                                  bytes(sizeof(float) * 3, header.detailVertCount) + bytes(4, header.detailTriCount) +
                                  bytes(sizeof(dtBVNode), header.bvNodeCount);
    if (expected != static_cast<std::int64_t>(data.size())) return "a tile's size does not match its counts";
    const float numbers[] = {header.walkableHeight, header.walkableRadius, header.walkableClimb, header.bmin[0],
                             header.bmin[1],        header.bmin[2],        header.bmax[0],       header.bmax[1],
                             header.bmax[2],        header.bvQuantFactor};
    if (!Finite(numbers, std::size(numbers))) return "a tile's bounds are not finite";

    // The tile covers the cell of the mesh's grid its coordinates name, within the world: Detour
    // finds tiles by those coordinates and polygons by the bounds.
    const std::string which = "tile (" + std::to_string(header.x) + ", " + std::to_string(header.y) + ")";
    const float slack = 0.01f * std::max(mesh.tileWidth, mesh.tileHeight) + 0.01f;
    const double cellX = mesh.orig[0] + static_cast<double>(header.x) * mesh.tileWidth;
    const double cellZ = mesh.orig[2] + static_cast<double>(header.y) * mesh.tileHeight;
    const bool placed =
        std::fabs(header.bmin[0] - cellX) <= slack && std::fabs(header.bmax[0] - (cellX + mesh.tileWidth)) <= slack &&
        std::fabs(header.bmin[2] - cellZ) <= slack && std::fabs(header.bmax[2] - (cellZ + mesh.tileHeight)) <= slack &&
        header.bmin[1] <= header.bmax[1];
    bool inWorld = true;
    for (int axis = 0; axis < 3; ++axis) {
        inWorld = inWorld && std::fabs(header.bmin[axis]) <= NavMesh::WORLD_LIMIT &&
                  std::fabs(header.bmax[axis]) <= NavMesh::WORLD_LIMIT;
    }
    if (!placed || !inWorld) return which + " does not lie where its coordinates put it";
    // Detour quantizes a search box to 16 bits of the tile's extent with this factor.
    const float quantized =
        header.bvQuantFactor *
        std::max({header.bmax[0] - header.bmin[0], header.bmax[1] - header.bmin[1], header.bmax[2] - header.bmin[2]});
    if (!(header.bvQuantFactor > 0.0f) || quantized > 65535.0f)
        return which + " has a bounding volume scale out of range";

    // Each array where Detour's layout puts it.
    const char* at = data.data() + Aligned(sizeof(dtMeshHeader));
    const std::vector<float> vertices = NextArray<float>(at, header.vertCount, 3);
    const std::vector<dtPoly> polygons = NextArray<dtPoly>(at, header.polyCount);
    NextArray<dtLink>(at, header.maxLinkCount);
    const std::vector<dtPolyDetail> details = NextArray<dtPolyDetail>(at, header.detailMeshCount);
    const std::vector<float> detailVertices = NextArray<float>(at, header.detailVertCount, 3);
    const std::vector<unsigned char> detailTriangles = NextArray<unsigned char>(at, header.detailTriCount, 4);
    const std::vector<dtBVNode> nodes = NextArray<dtBVNode>(at, header.bvNodeCount);

    // Every vertex inside the tile's bounds; heights get a metre of slack for the sampled surface.
    for (const std::vector<float>* points : {&vertices, &detailVertices}) {
        for (std::size_t i = 0; i < points->size(); i += 3) {
            const float* v = &(*points)[i];
            if (!Within(v[0], header.bmin[0], header.bmax[0], slack) ||
                !Within(v[1], header.bmin[1], header.bmax[1], 1.0f) ||
                !Within(v[2], header.bmin[2], header.bmax[2], slack)) {
                return which + " has a vertex outside its bounds";
            }
        }
    }
    const std::string polygonFault = PolygonFault(header, which, vertices, polygons, details, detailTriangles, slack);
    if (!polygonFault.empty()) return polygonFault;
    for (std::size_t n = 0; n < nodes.size(); ++n) {
        const dtBVNode& node = nodes[n];
        const int index = node.i;
        const bool fits = (index >= 0 ? index < header.polyCount
                                      : index > std::numeric_limits<int>::min() &&
                                            static_cast<std::size_t>(-index) <= nodes.size() - n) &&
                          node.bmin[0] <= node.bmax[0] && node.bmin[1] <= node.bmax[1] && node.bmin[2] <= node.bmax[2];
        if (!fits) return which + "'s bounding volume tree points outside it";
    }
    return "";
}

}  // namespace

std::uint64_t NavMeshBake::Key(const NavMeshGeometry& geometry, const NavMeshBuildSettings& settings) {
    Hash hash;
    hash.Word(FORMAT_VERSION);
    hash.Int(DT_NAVMESH_VERSION);
    for (const float value :
         {settings.AgentRadius, settings.AgentHeight, settings.AgentMaxClimb, settings.AgentMaxSlope, settings.CellSize,
          settings.CellHeight, settings.MinRegionArea, settings.MergeRegionArea, settings.MaxEdgeLength,
          settings.MaxSimplificationError, settings.DetailSampleDistance, settings.DetailSampleMaxError}) {
        hash.Float(value);
    }
    hash.Int(settings.TileSize);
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
    if (bytes.size() > CHECKSUM_OFFSET + sizeof(std::uint64_t))
        hash.Bytes(bytes.substr(CHECKSUM_OFFSET + sizeof(std::uint64_t)));
    return hash.Value();
}

std::string NavMeshBake::Write(const NavMeshTiles& mesh, std::uint64_t key) {
    std::uint32_t tiles = 0;
    for (int i = 0; i < mesh.getMaxTiles(); ++i) {
        const dtMeshTile* tile = mesh.getTile(i);
        if (tile != nullptr && tile->header != nullptr && tile->dataSize > 0) ++tiles;
    }
    std::string out(MAGIC, sizeof MAGIC);
    Put(out, FORMAT_VERSION);
    Put(out, tiles);
    Put(out, key);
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
        Put(out, static_cast<std::uint32_t>(tile->dataSize));
        out.append(reinterpret_cast<const char*>(tile->data), static_cast<std::size_t>(tile->dataSize));
    }
    const std::uint64_t checksum = Checksum(out);
    std::memcpy(out.data() + CHECKSUM_OFFSET, &checksum, sizeof checksum);
    return out;
}

DetourMeshPointer NavMeshBake::Read(std::string_view bytes, std::uint64_t key, NavMeshBuildReport& report,
                                    std::string& failure) {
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
        failure =
            "made in format " + std::to_string(version) + ", this game reads format " + std::to_string(FORMAT_VERSION);
        return nullptr;
    }
    reader.Take(tiles);
    reader.Take(madeFor);
    if (!reader.Take(checksum) || bytes.size() < HEADER_SIZE) {
        failure = "the file is cut short";
        return nullptr;
    }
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
    reader.Take(numbers);
    reader.Take(params.maxTiles);
    reader.Take(params.maxPolys);
    std::memcpy(params.orig, numbers, sizeof params.orig);
    params.tileWidth = numbers[3];
    params.tileHeight = numbers[4];
    // A query walks every tile its search box touches, so a tile is a metre wide at least (the
    // builder's are several), and the grid starts within the world.
    const bool usable = Finite(numbers, 5) && std::fabs(params.orig[0]) <= NavMesh::WORLD_LIMIT &&
                        std::fabs(params.orig[1]) <= NavMesh::WORLD_LIMIT &&
                        std::fabs(params.orig[2]) <= NavMesh::WORLD_LIMIT && params.tileWidth >= MIN_TILE_WIDTH &&
                        params.tileHeight >= MIN_TILE_WIDTH && params.tileWidth <= NavMesh::WORLD_LIMIT &&
                        params.tileHeight <= NavMesh::WORLD_LIMIT && params.maxTiles >= 1 &&
                        params.maxTiles <= MAX_TILES && params.maxPolys >= 1 && params.maxPolys <= MAX_POLYGONS &&
                        tiles <= static_cast<std::uint32_t>(params.maxTiles);
    DetourMeshPointer mesh = usable ? NavMeshTiles::Allocate() : nullptr;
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
        failure = TileFault(data, params);
        if (!failure.empty()) return nullptr;
        auto* copy = static_cast<unsigned char*>(dtAlloc(data.size(), DT_ALLOC_PERM));
        if (copy == nullptr) {
            failure = "out of memory";
            return nullptr;
        }
        std::memcpy(copy, data.data(), data.size());
        if (dtStatusFailed(mesh->addTile(copy, static_cast<int>(data.size()), DT_TILE_FREE_DATA, 0, nullptr))) {
            dtFree(copy);
            failure = "Detour refused a tile (two tiles in one place, or more than the mesh holds)";
            return nullptr;
        }
        const dtMeshHeader* header = reinterpret_cast<const dtMeshHeader*>(copy);
        ++report.TileCount;
        report.PolygonCount += header->polyCount;
    }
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
