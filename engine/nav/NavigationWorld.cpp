#include "engine/nav/NavigationWorld.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"
#include "engine/nav/NavMeshGate.h"
#include "engine/nav/NavMeshSource.h"

namespace engine {

NavigationWorld::NavigationWorld() { Engine::AddSystem(this); }
NavigationWorld::~NavigationWorld() { Engine::RemoveSystem(this); }

NavigationWorld& NavigationWorld::Instance() {
    static NavigationWorld world;
    return world;
}

NavMeshBuildSettings& NavigationWorld::Settings() { return Instance().settings; }
NavMesh* NavigationWorld::Mesh() { return Instance().mesh.get(); }
std::uint64_t NavigationWorld::Generation() { return Instance().generation; }
const NavMeshBuildReport& NavigationWorld::LastBuild() { return Instance().lastBuild; }
void NavigationWorld::SourcesChanged() { Instance().sourcesChanged = true; }

void NavigationWorld::Replace(std::unique_ptr<NavMesh> next) {
    mesh = std::move(next);
    ++generation;
    if (!mesh) return;
    for (NavMeshGate* gate : gates) gate->Bind(*mesh);
    for (NavMeshGate* gate : gates) ApplyGate(*gate);
}

void NavigationWorld::ApplyGate(const NavMeshGate& gate) {
    for (dtPolyRef polygon : gate.Polygons()) {
        const bool open = std::any_of(gates.begin(), gates.end(), [polygon](const NavMeshGate* other) {
            const std::vector<dtPolyRef>& held = other->Polygons();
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

bool NavigationWorld::Build(const NavMeshGeometry& level, const NavMeshBuildSettings& buildSettings) {
    NavigationWorld& world = Instance();
    world.sourcesChanged = false;
    // Every doorway of a gate that stands in the level is built as polygons of its own.
    NavMeshGeometry geometry = level;
    for (NavMeshGate* gate : world.gates) {
        if (gate->Object().ActiveInHierarchy()) geometry.Gates.push_back(gate->Volume());
    }
    DetourMeshPointer built = NavMeshBuilder::Build(geometry, buildSettings, &world.lastBuild);
    if (!built) {
        world.Replace(nullptr);
        return false;
    }
    world.Replace(std::make_unique<NavMesh>(std::move(built)));
    char line[160];
    std::snprintf(line, sizeof line, "Navigation mesh: %d polygons in %d tiles from %d triangles, %.1f ms",
                  world.lastBuild.PolygonCount, world.lastBuild.TileCount, geometry.TriangleCount(),
                  world.lastBuild.Milliseconds);
    Log::Info(line);
    return true;
}

bool NavigationWorld::BuildFromScene() {
    NavMeshGeometry geometry;
    int sources = 0;
    for (NavMeshSource* source : SceneManager::FindObjectsOfType<NavMeshSource>()) {
        if (!source->Enabled()) continue;
        geometry.Append(source->Vertices, source->Triangles, !source->Walkable);
        if (source->Triangles.size() % 3 != 0) {
            Log::Error("NavMeshSource '" + source->Object().Name() + "': " + std::to_string(source->Triangles.size()) +
                       " indices is not a whole number of triangles; the trailing ones are ignored");
        }
        if (!source->Triangles.empty()) ++sources;
    }
    if (sources == 0) {
        Instance().sourcesChanged = false;
        if (Mesh() != nullptr) Clear();
        return false;
    }
    return Build(geometry, Settings());
}

void NavigationWorld::Clear() {
    NavigationWorld& world = Instance();
    world.sourcesChanged = false;
    world.lastBuild = {};
    world.Replace(nullptr);
}

void NavigationWorld::OnFrameStart(float /*unscaledDelta*/) {
    if (sourcesChanged) BuildFromScene();
}

void NavigationWorld::OnReset() {
    settings = {};
    gates.clear();
    Clear();
}

}  // namespace engine
