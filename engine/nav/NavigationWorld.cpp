/*
 * Holds the level's one navigation mesh and decides when it is replaced. Sources and gates that
 * come, go or change only raise a flag; the next frame start sees it and gathers the scene's
 * triangles and doorways. From those it takes the baked mesh if its key fits, or else runs a full
 * build. Either way the result goes through Replace, which raises the generation and ties the
 * registered gates to the new polygons. Between builds, a gate that switches only changes the
 * walkable state of polygons on the current mesh.
 */
#include "engine/nav/NavigationWorld.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>

#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"
#include "engine/data/Resources.h"
#include "engine/nav/NavMeshBake.h"
#include "engine/nav/NavMeshGate.h"
#include "engine/nav/NavMeshSource.h"
#include "engine/platform/FileSystem.h"

namespace engine {

NavigationWorld& NavigationWorld::Instance() {
    static NavigationWorld world;
    return world;
}

NavMeshBuildSettings& NavigationWorld::Settings() { return Instance().settings; }
// The pointer stays good only until the next Replace, so a caller that keeps it across frames must
// compare Generation().
NavMesh* NavigationWorld::Mesh() { return Instance().mesh.get(); }
std::uint64_t NavigationWorld::Generation() { return Instance().generation; }
const NavMeshBuildReport& NavigationWorld::LastBuild() { return Instance().lastBuild; }
void NavigationWorld::SourcesChanged() { Instance().sourcesChanged = true; }

// The generation rises for an empty mesh too. Binding and applying are separate passes because
// ApplyGate reads the polygon lists of all gates: in a single pass, a gate later in the list would
// still hold references into the old mesh.
void NavigationWorld::Replace(std::unique_ptr<NavMesh> next) {
    mesh = std::move(next);
    ++generation;
    if (!mesh) return;
    for (NavMeshGate* gate : gates) gate->Bind(*mesh);
    for (NavMeshGate* gate : gates) ApplyGate(*gate);
}

// Needs a mesh; both callers check for one. Each polygon is decided by itself, since a gate may
// share some of its polygons and not others. With leaf A open and leaf B shut over the same
// polygon, applying B finds A open and leaves the polygon walkable.
void NavigationWorld::ApplyGate(const NavMeshGate& gate) {
    for (NavPolygonRef polygon : gate.Polygons()) {
        const bool open = std::any_of(gates.begin(), gates.end(), [polygon](const NavMeshGate* other) {
            const std::vector<NavPolygonRef>& held = other->Polygons();
            return other->IsOpen() && std::find(held.begin(), held.end(), polygon) != held.end();
        });
        mesh->SetPolygonsWalkable({polygon}, open);
    }
}

std::uint64_t NavigationWorld::GateVersion() { return Instance().gateVersion; }
void NavigationWorld::GateSwitched(const NavMeshGate& gate) {
    NavigationWorld& world = Instance();
    if (world.mesh) world.ApplyGate(gate);
    ++world.gateVersion;
}

void NavigationWorld::AddGate(NavMeshGate& gate) {
    Instance().gates.push_back(&gate);
    SourcesChanged();
}

// The list holds plain pointers it does not own, so a gate must leave it before it is destroyed.
// NavMeshGate opens itself first, while it is still listed and ApplyGate can count it as open.
void NavigationWorld::RemoveGate(NavMeshGate& gate) {
    std::vector<NavMeshGate*>& gates = Instance().gates;
    gates.erase(std::remove(gates.begin(), gates.end(), &gate), gates.end());
    SourcesChanged();
}

bool NavigationWorld::Build(const std::vector<Vector3>& vertices, const std::vector<int>& triangles,
                            const NavMeshBuildSettings& buildSettings) {
    NavMeshGeometry geometry;
    geometry.Vertices = vertices;
    geometry.Triangles = triangles;
    return Build(geometry, buildSettings);
}

// Adds the registered gates' doorways to a copy of the caller's geometry. The result of
// SceneGeometry already has them and would get them twice here, which is why BuildFromScene calls
// BuildComplete directly.
bool NavigationWorld::Build(const NavMeshGeometry& level, const NavMeshBuildSettings& buildSettings) {
    NavMeshGeometry geometry = level;
    Instance().AddGateVolumes(geometry);
    return Instance().BuildComplete(geometry, buildSettings);
}

// Every doorway of a gate that stands in the level is built as polygons of its own.
void NavigationWorld::AddGateVolumes(NavMeshGeometry& geometry) const {
    for (NavMeshGate* gate : gates) {
        if (gate->Object().ActiveInHierarchy()) geometry.Gates.push_back(gate->Volume());
    }
}

bool NavigationWorld::BuildComplete(const NavMeshGeometry& geometry, const NavMeshBuildSettings& buildSettings) {
    // Cleared before the outcome is known: a failed build is not tried again each frame, and a
    // mesh built directly from triangles is not replaced by a request that was already waiting.
    sourcesChanged = false;
    DetourMeshPointer built = NavMeshBuilder::Build(geometry, buildSettings, &lastBuild);
    if (!built) {
        Replace(nullptr);
        return false;
    }
    Replace(std::make_unique<NavMesh>(std::move(built)));
    char line[160];
    std::snprintf(line, sizeof line, "Navigation mesh: %d polygons in %d tiles from %d triangles, %.1f ms",
                  lastBuild.PolygonCount, lastBuild.TileCount, geometry.TriangleCount(), lastBuild.Milliseconds);
    Log::Info(line);
    return true;
}

NavMeshGeometry NavigationWorld::SceneGeometry() {
    NavMeshGeometry geometry;
    for (NavMeshSource* source : SceneManager::FindObjectsOfType<NavMeshSource>()) {
        if (!source->Enabled()) continue;
        geometry.Append(source->Vertices, source->Triangles, !source->Walkable);
        // For example, 7 indices make 2 triangles and leave 1 over.
        if (source->Triangles.size() % 3 != 0) {
            Log::Error("NavMeshSource '" + source->Object().Name() + "': " + std::to_string(source->Triangles.size()) +
                       " indices is not a whole number of triangles; the trailing ones are ignored");
        }
    }
    if (!geometry.Triangles.empty()) Instance().AddGateVolumes(geometry);
    return geometry;
}

std::string NavigationWorld::BakedMeshPath(const std::string& sceneName) { return "Scenes/" + sceneName; }

// The level's mesh is baked by the build rather than built on a second thread while the first
// frames run: the monster and the walkthrough bot plan on it from the first frame, a phone has
// no core to spare for it, and reading the tiles costs about a millisecond.
bool NavigationWorld::LoadBaked(const NavMeshGeometry& geometry) {
    const auto file =
        Resources::ResolveFile(BakedMeshPath(SceneManager::ActiveScene().Name()), {NavMeshBake::EXTENSION});
    if (!file) return false;
    const auto started = std::chrono::steady_clock::now();
    std::string failure;
    const std::optional<std::string> bytes = FileSystem::ReadFile(*file, &failure);
    NavMeshBuildReport report;
    DetourMeshPointer read;
    // The key is made from the geometry as it is now, doorways included, and from the current
    // settings.
    if (bytes) read = NavMeshBake::Read(*bytes, NavMeshBake::Key(geometry, settings), report, failure);
    // Up to here only locals have changed, so after a refusal BuildFromScene can go on to a full
    // build with the world's state untouched.
    if (!read) {
        Log::Warning("Navigation mesh: the baked file \"" + file->string() + "\" is not used (" +
                     (failure.empty() ? "it cannot be read" : failure) + "); the mesh is built instead");
        return false;
    }
    sourcesChanged = false;
    report.Milliseconds = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started).count();
    lastBuild = report;
    Replace(std::make_unique<NavMesh>(std::move(read)));
    char line[300];
    std::snprintf(line, sizeof line,
                  "Navigation mesh: %d polygons in %d tiles from %d triangles, read from \"%s\", %.1f ms",
                  report.PolygonCount, report.TileCount, geometry.TriangleCount(), file->filename().c_str(),
                  report.Milliseconds);
    Log::Info(line);
    return true;
}

bool NavigationWorld::BuildFromScene() {
    NavigationWorld& world = Instance();
    const NavMeshGeometry geometry = SceneGeometry();
    if (geometry.Triangles.empty()) {
        // Without this an empty scene would be gathered again every frame. Clear is called only
        // when there is a mesh to drop, so the generation does not rise for nothing.
        world.sourcesChanged = false;
        if (Mesh() != nullptr) Clear();
        return false;
    }
    if (world.LoadBaked(geometry)) return true;
    return world.BuildComplete(geometry, world.settings);
}

void NavigationWorld::Clear() {
    NavigationWorld& world = Instance();
    world.sourcesChanged = false;
    world.lastBuild = {};
    world.Replace(nullptr);
}

void NavigationWorld::OnFrameStart(float /*unscaledDelta*/) {
    // However many sources and gates raised the flag since the last frame, they share one build.
    if (sourcesChanged) BuildFromScene();
}

// The two counters are not set back, so a number remembered from before the reset cannot come up
// again for a different mesh.
void NavigationWorld::OnReset() {
    settings = {};
    gates.clear();
    Clear();
}

}  // namespace engine
