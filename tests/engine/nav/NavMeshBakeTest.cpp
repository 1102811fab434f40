// A scene's navigation mesh baked into a file: read back in place of a build when it was made
// from the scene's geometry, doorways included; any other file gives one line and a build.
#include <unistd.h>

#include <DetourCommon.h>
#include <DetourNavMesh.h>

#include <cstddef>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"
#include "engine/data/Resources.h"
#include "engine/nav/NavMeshBake.h"
#include "engine/nav/NavMeshGate.h"
#include "engine/nav/NavMeshSource.h"
#include "engine/nav/NavigationWorld.h"
#include "engine/types/EngineSystems.h"
#include "tests/engine/nav/TestBuilding.h"

namespace {

namespace fs = std::filesystem;
using engine::Log;
using engine::NavigationWorld;
using engine::NavMeshBake;
using engine::NavPathStatus;
using engine::Vector3;
using nightward_test::TestBuilding;

// The test building as a level source, a door in the doorway of floor 0, and the assets root
// where the scene's baked mesh goes.
class NavMeshBakeTest : public ::testing::Test {
protected:
    fs::path root;
    fs::path file;
    engine::SceneObject* door = nullptr;
    engine::NavMeshGate* gate = nullptr;
    // Set by Bake, so it means nothing in a test that has not called it.
    int bakedPolygons = 0;

    void SetUp() override {
        engine::Engine::ResetForTests();
        engine::StartEngineSystems();
        Log::StartCapture();
        // The process id keeps test processes that run side by side out of each other's directory.
        root = fs::temp_directory_path() / ("nightward-navbake-test-" + std::to_string(::getpid()));
        fs::create_directories(root / "Scenes");
        engine::Resources::SetRoots({root});
        // The path is asked of NavigationWorld, so the file is saved under the name the loader
        // looks for.
        file = root /
               (NavigationWorld::BakedMeshPath(engine::SceneManager::ActiveScene().Name()) + NavMeshBake::EXTENSION);

        const engine::NavMeshGeometry building = TestBuilding::Make();
        engine::SceneManager::CreateObject("level").AddComponent<engine::NavMeshSource>().SetGeometry(
            building.Vertices, building.Triangles);
        door = &engine::SceneManager::CreateObject("door");
        // The door stands at x = 10 with its forward turned to +x, across the path from x = 5 to x
        // = 15 that ThroughTheDoor asks for.
        door->GetTransform().SetPosition({10, 0, 5});
        door->GetTransform().SetEulerAngles({0, 90, 0});
        gate = &door->AddComponent<engine::NavMeshGate>();
    }
    void TearDown() override {
        engine::Engine::ResetForTests();
        engine::Resources::ResetForTests();
        Log::StopCapture();
        fs::remove_all(root);
    }

    // What the build step does: the scene's geometry through the builder, into the file's bytes.
    std::string Bake() {
        const engine::NavMeshGeometry geometry = NavigationWorld::SceneGeometry();
        engine::NavMeshBuildReport report;
        const engine::DetourMeshPointer mesh =
            engine::NavMeshBuilder::Build(geometry, NavigationWorld::Settings(), &report);
        EXPECT_NE(mesh, nullptr);
        bakedPolygons = report.PolygonCount;
        // The key is taken from the same geometry and settings as the mesh. It is what ties the
        // file to the scene, so a change to the scene after this call makes the file count as
        // another scene's.
        return NavMeshBake::Write(*mesh, NavMeshBake::Key(geometry, NavigationWorld::Settings()));
    }
    // The temporary stream closes at the end of the statement, so the bytes are on disk before
    // LoadLevel runs. Binary mode keeps newline bytes as they are, and opening replaces what an
    // earlier case saved.
    void Save(const std::string& bytes) const { std::ofstream(file, std::ios::binary) << bytes; }
    // The level (re)loads: the mesh is made at the start of the next frame.
    static void LoadLevel() {
        // Lines of earlier loads are dropped first, so the counts and searches that follow speak
        // of this load alone.
        Log::ClearCaptured();
        NavigationWorld::SourcesChanged();
        engine::Engine::RunFrame(1.0f / 60.0f);
    }
    static NavPathStatus ThroughTheDoor() {
        // Complete means the doorway lets the path through, Partial that it ends short of the
        // goal. The mesh must exist, so tests assert that before calling this.
        return NavigationWorld::Mesh()->FindPath(TestBuilding::OnFloor(0, 5, 5), TestBuilding::OnFloor(0, 15, 5)).Status;
    }
    static int Warnings() {
        int count = 0;
        for (const Log::Line& line : Log::Captured()) count += line.level != Log::Level::Info ? 1 : 0;
        return count;
    }
};

TEST_F(NavMeshBakeTest, TheBakedMeshIsReadAndItsDoorwayStillShuts) {
    Save(Bake());
    LoadLevel();
    ASSERT_NE(NavigationWorld::Mesh(), nullptr);
    EXPECT_TRUE(Log::CapturedContains("read from \"untitled.navmesh\"")) << "no build";
    EXPECT_EQ(Warnings(), 0);
    EXPECT_EQ(NavigationWorld::Mesh()->PolygonCount(), bakedPolygons);
    EXPECT_EQ(NavigationWorld::LastBuild().PolygonCount, bakedPolygons);

    // A gate can shut only polygons that are its own, so the division of the mesh at the doorway
    // has to survive the file.
    ASSERT_FALSE(gate->Polygons().empty()) << "the doorway kept polygons of its own";
    EXPECT_EQ(ThroughTheDoor(), NavPathStatus::Complete);
    gate->SetOpen(false);
    // No frame runs between the switch and the query: the gate must change the mesh's polygons at
    // once.
    EXPECT_EQ(ThroughTheDoor(), NavPathStatus::Partial);
    gate->SetOpen(true);
    EXPECT_EQ(ThroughTheDoor(), NavPathStatus::Complete);

    // A door shut before the level loads is shut on the read mesh too.
    gate->SetOpen(false);
    LoadLevel();
    // The file is still accepted with the gate shut, so whether a door is open must not be part of
    // the key.
    EXPECT_TRUE(Log::CapturedContains("read from"));
    EXPECT_EQ(ThroughTheDoor(), NavPathStatus::Partial);
}

// Where the arrays of one tile of the file lie, as Detour lays them out.
struct Tile {
    std::size_t start = 0;  // of the tile's header
    // A copy, so the counts stay readable while the bytes of the file are being changed.
    dtMeshHeader header{};
    std::size_t Vertices() const { return start + dtAlign4(sizeof(dtMeshHeader)); }
    // A vertex is three floats, 12 bytes; each array is padded to a multiple of four before the
    // next begins.
    std::size_t Polygons() const { return Vertices() + dtAlign4(12 * header.vertCount); }
    std::size_t Polygon(int p) const { return Polygons() + static_cast<std::size_t>(p) * sizeof(dtPoly); }
    std::size_t Details() const {
        // The links lie between the polygons and the detail meshes, and take up room for
        // maxLinkCount of them.
        return Polygons() + dtAlign4(sizeof(dtPoly) * header.polyCount) +
               dtAlign4(sizeof(dtLink) * header.maxLinkCount);
    }
    std::size_t DetailTriangles() const {
        return Details() + dtAlign4(sizeof(dtPolyDetail) * header.detailMeshCount) +
               dtAlign4(12 * header.detailVertCount);
    }
};

// The file's tiles: after its 60 bytes of header, each tile's size and then its data.
std::vector<Tile> Tiles(const std::string& bytes) {
    std::vector<Tile> tiles;
    // The first size is at byte 60 and its tile's header at 64; the next size follows directly
    // after the tile's data. Sizes are followed unchecked, so pass in bytes as Bake wrote them.
    for (std::size_t at = 60; at + sizeof(std::uint32_t) <= bytes.size();) {
        std::uint32_t size;
        std::memcpy(&size, bytes.data() + at, sizeof size);
        Tile tile;
        tile.start = at + sizeof size;
        std::memcpy(&tile.header, bytes.data() + tile.start, sizeof tile.header);
        tiles.push_back(tile);
        at = tile.start + size;
    }
    return tiles;
}
Tile FirstTile(const std::string& bytes) { return Tiles(bytes).front(); }

// Copied out with memcpy because an offset into the string need not be aligned for T.
template <class T>
T Get(const std::string& bytes, std::size_t at) {
    T value;
    std::memcpy(&value, bytes.data() + at, sizeof value);
    return value;
}
// T decides how many bytes are overwritten, so the value must have the exact type of the field.
template <class T>
void Set(std::string& bytes, std::size_t at, T value) {
    std::memcpy(bytes.data() + at, &value, sizeof value);
}

std::size_t FirstPolygonVertex(const std::string& bytes) {
    return FirstTile(bytes).Polygon(0) + offsetof(dtPoly, verts);
}

// The first edge between two polygons of a tile now names the next polygon instead,
// which does not share that edge.
void MisnameANeighbour(std::string& bytes) {
    for (const Tile& tile : Tiles(bytes)) {
        for (int p = 0; p < tile.header.polyCount; ++p) {
            const auto polygon = Get<dtPoly>(bytes, tile.Polygon(p));
            for (int v = 0; v < polygon.vertCount; ++v) {
                const unsigned short neighbour = polygon.neis[v];
                // Detour stores 0 for an edge without a neighbour and sets DT_EXT_LINK for one on
                // the tile's border; otherwise the entry is the neighbour's index plus one.
                if (neighbour == 0 || (neighbour & DT_EXT_LINK) != 0) continue;
                // Steps to the next number within 1 to polyCount, so the entry stays in range and
                // only the shared edge is wrong. With 5 polygons, 3 becomes 4 and 5 wraps to 1.
                auto other = static_cast<unsigned short>(neighbour % tile.header.polyCount + 1);
                // A polygon must not name itself: for polygon 1, whose number is 2, neighbour 1
                // would become 2 and so moves on to 3.
                if (other == p + 1) other = static_cast<unsigned short>(other % tile.header.polyCount + 1);
                Set(bytes, tile.Polygon(p) + offsetof(dtPoly, neis) + v * sizeof(unsigned short), other);
                return;
            }
        }
    }
    ADD_FAILURE() << "no two polygons of a tile are neighbours";
}

// Polygon 0's surface triangles lose the marks of the edges on its outline.
void EraseTheOutline(std::string& bytes) {
    const Tile tile = FirstTile(bytes);
    const auto detail = Get<dtPolyDetail>(bytes, tile.Details());
    // A detail triangle is four bytes, three vertex indices and then its edge flags; for triBase 0
    // and t = 1 the flags are byte 7 of the array.
    for (unsigned t = 0; t < detail.triCount; ++t) bytes[tile.DetailTriangles() + (detail.triBase + t) * 4 + 3] = 0;
}

// Called after an edit so that the reader gets past the checksum to the check under test; without
// it these cases would end as "damaged".
void MendChecksum(std::string& bytes) {
    const std::uint64_t checksum = NavMeshBake::Checksum(bytes);
    std::memcpy(bytes.data() + NavMeshBake::CHECKSUM_OFFSET, &checksum, sizeof checksum);
}

TEST_F(NavMeshBakeTest, AnyOtherFileGivesOneLineAndTheMeshIsBuilt) {
    struct Case {
        const char* name;
        // Changes the file's bytes, the scene's door, or both, before the level loads.
        std::function<void(std::string&, engine::SceneObject&)> spoil;
        const char* reason;
    };
    const Case cases[] = {
        {"empty", [](std::string& b, engine::SceneObject&) { b.clear(); }, "not a navigation mesh file"},
        {"another kind of file", [](std::string& b, engine::SceneObject&) { b = "{\"objects\": []}"; },
         "not a navigation mesh file"},
        {"cut in its header", [](std::string& b, engine::SceneObject&) { b.resize(30); }, "cut short"},
        {"cut in its tiles", [](std::string& b, engine::SceneObject&) { b.resize(b.size() / 2); }, "damaged"},
        {"a byte changed", [](std::string& b, engine::SceneObject&) { b[b.size() / 2] ^= 0x10; }, "damaged"},
        {"another format", [](std::string& b, engine::SceneObject&) { b[8] = 9; }, "format 9"},
        {"a polygon with a vertex it does not have",
         [](std::string& b, engine::SceneObject&) {
             // Both bytes of the index become 0xff, which makes it 65535, far past the tile's
             // vertices.
             b[FirstPolygonVertex(b)] = '\xff';
             b[FirstPolygonVertex(b) + 1] = '\xff';
             MendChecksum(b);
         },
         "points outside"},
        {"tiles a millimetre wide",
         [](std::string& b, engine::SceneObject&) {
             // Bytes 44 and 48 hold the two side lengths of a tile as floats.
             Set(b, 44, 0.001f);
             Set(b, 48, 0.001f);
             MendChecksum(b);
         },
         "layout is unusable"},
        {"a tile named after another place",
         [](std::string& b, engine::SceneObject&) {
             const std::size_t x = FirstTile(b).start + offsetof(dtMeshHeader, x);
             // Only the grid coordinate moves by one; the tile's bounds stay, so the two disagree.
             Set(b, x, Get<int>(b, x) + 1);
             MendChecksum(b);
         },
         "does not lie where its coordinates put it"},
        {"a vertex far outside its tile",
         [](std::string& b, engine::SceneObject&) {
             Set(b, FirstTile(b).Vertices(), 1e30f);
             MendChecksum(b);
         },
         "vertex outside its bounds"},
        {"a neighbour across an edge it does not share",
         [](std::string& b, engine::SceneObject&) {
             MisnameANeighbour(b);
             MendChecksum(b);
         },
         "does not share its edge"},
        {"a polygon whose surface has no outline",
         [](std::string& b, engine::SceneObject&) {
             EraseTheOutline(b);
             MendChecksum(b);
         },
         "surface that does not fit"},
        {"a tile longer than its counts",
         [](std::string& b, engine::SceneObject&) {
             // Four zero bytes go in right behind the first tile's header. The size at byte 60
             // grows by the same four, so the next tile is still found and only the tile's own
             // counts disagree with its length.
             b.insert(60 + 4 + sizeof(dtMeshHeader), 4, '\0');
             std::uint32_t size;
             std::memcpy(&size, b.data() + 60, sizeof size);
             size += 4;
             std::memcpy(b.data() + 60, &size, sizeof size);
             MendChecksum(b);
         },
         "does not match its counts"},
        {"the door moved since the bake",
         [](std::string&, engine::SceneObject& moved) {
             // The file is left whole; moving the door 20 cm changes the scene's geometry, and so
             // the key it is compared with.
             moved.GetTransform().SetPosition({10, 0, 5.2f});
         },
         "other geometry"},
    };
    // Baked once, with the door where SetUp put it; each case spoils its own copy.
    const std::string baked = Bake();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Undoes a move by an earlier case, which would otherwise give "other geometry" in place
        // of the reason expected here.
        door->GetTransform().SetPosition({10, 0, 5});
        std::string bytes = baked;
        c.spoil(bytes, *door);
        Save(bytes);
        LoadLevel();
        // Exactly one: the refusal and the fallback share a single line, and the build adds no
        // warning of its own.
        EXPECT_EQ(Warnings(), 1);
        EXPECT_TRUE(Log::CapturedContains(c.reason)) << (Log::Captured().empty() ? "" : Log::Captured().front().text);
        EXPECT_TRUE(Log::CapturedContains("the mesh is built instead"));
        EXPECT_FALSE(Log::CapturedContains("read from"));
        ASSERT_NE(NavigationWorld::Mesh(), nullptr);
        // The mesh built in place of the file must have a passable doorway as well.
        EXPECT_EQ(ThroughTheDoor(), NavPathStatus::Complete);
    }
}

TEST_F(NavMeshBakeTest, ASceneWithoutABakedFileIsBuiltWithoutAWord) {
    // SetUp writes no file. That is an ordinary state for a scene, so the build's own info line is
    // expected and no warning.
    LoadLevel();
    ASSERT_NE(NavigationWorld::Mesh(), nullptr);
    EXPECT_EQ(Warnings(), 0);
    EXPECT_EQ(Log::CapturedCount("Navigation mesh: "), 1);
}

}  // namespace
