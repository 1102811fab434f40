// Bakes a scene's navigation mesh: nightward_navbake --scene NAME --out FILE [--data-dir DIR]
// Loads the scene as the game does (headless, a new game: no save in DIR), reads the geometry a
// build would read, builds the mesh with the game's own builder and settings, and writes it
// with its key (NavMeshBake). The game reads the file at the level's load instead of building.
// Because this tool links the builder, any change to it bakes again.
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>

#include "app/Startup.h"
#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"
#include "engine/nav/NavMeshBake.h"
#include "engine/nav/NavigationWorld.h"
#include "engine/platform/Application.h"
#include "engine/platform/FileSystem.h"

int main(int argc, char** argv) {
    std::string scene;
    std::string out;
    std::filesystem::path dataDir = std::filesystem::temp_directory_path() / "nightward-navbake";
    for (int i = 1; i + 1 < argc; i += 2) {
        if (std::strcmp(argv[i], "--scene") == 0) scene = argv[i + 1];
        if (std::strcmp(argv[i], "--out") == 0) out = argv[i + 1];
        if (std::strcmp(argv[i], "--data-dir") == 0) dataDir = argv[i + 1];
    }
    if (scene.empty() || out.empty()) {
        std::fprintf(stderr, "usage: nightward_navbake --scene NAME --out FILE [--data-dir DIR]\n");
        return 2;
    }
    using namespace engine;
    // An empty data folder: the level as a new game finds it.
    std::error_code error;
    std::filesystem::remove_all(dataDir, error);
    std::filesystem::create_directories(dataDir, error);
    Application::SetHeadless(true);
    Application::SetPersistentDataPath(dataDir);
    app::RegisterGame();
    if (!SceneManager::LoadScene(scene)) {
        std::fprintf(stderr, "navbake: the scene '%s' could not be loaded\n", scene.c_str());
        return 1;
    }
    const NavMeshGeometry geometry = NavigationWorld::SceneGeometry();
    NavMeshBuildReport report;
    const DetourMeshPointer mesh = NavMeshBuilder::Build(geometry, NavigationWorld::Settings(), &report);
    std::filesystem::remove_all(dataDir, error);
    if (!mesh) {
        std::fprintf(stderr, "navbake: the scene '%s' gave no navigation mesh\n", scene.c_str());
        return 1;
    }
    const std::string bytes = NavMeshBake::Write(*mesh, NavMeshBake::Key(geometry, NavigationWorld::Settings()));
    if (!FileSystem::WriteFileAtomically(out, bytes)) return 1;
    // Asset files are read by whoever plays, not only by the one who built the game.
    std::filesystem::permissions(out,
                                 std::filesystem::perms::owner_read | std::filesystem::perms::owner_write |
                                     std::filesystem::perms::group_read | std::filesystem::perms::others_read,
                                 error);
    std::printf("navbake: %s: %d polygons in %d tiles from %d triangles and %zu doorways, %zu bytes\n", scene.c_str(),
                report.PolygonCount, report.TileCount, geometry.TriangleCount(), geometry.Gates.size(), bytes.size());
    return 0;
}
