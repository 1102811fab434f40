#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/EngineSystem.h"
#include "engine/math/Vector3.h"
#include "engine/nav/NavMesh.h"
#include "engine/nav/NavMeshBuildSettings.h"
#include "engine/nav/NavMeshBuilder.h"

namespace engine {

// The navigation mesh of the open level, shared by every agent. It is built from the level's
// NavMeshSource objects at the start of the first frame after they appear (so a scene load
// builds it before any agent moves) and dropped when they are gone; it can also be built
// directly from triangles. A scene whose mesh was baked by the build (NavMeshBake, beside the
// scene's file) has it read instead, when the bake was made from the geometry the scene has now.
// Engine::ResetForTests clears it.
class NavMeshGate;

class NavigationWorld : public EngineSystem {
public:
    // The settings the next build uses.
    static NavMeshBuildSettings& Settings();

    // Replaces the mesh. False (with a log line) when nothing walkable came of it; the agents
    // are then without a mesh and stand still.
    static bool Build(const std::vector<Vector3>& vertices, const std::vector<int>& triangles,
                      const NavMeshBuildSettings& settings);
    static bool Build(const NavMeshGeometry& geometry, const NavMeshBuildSettings& settings);
    // Builds from every NavMeshSource enabled on an active object, with Settings(), or reads the
    // active scene's baked mesh when it was made from exactly that.
    static bool BuildFromScene();
    // What a build from the scene reads: the triangles of those sources and the doorway of every
    // gate that stands in the level (none when there are no triangles).
    static NavMeshGeometry SceneGeometry();
    // The resource path of a scene's baked mesh (with NavMeshBake::EXTENSION).
    static std::string BakedMeshPath(const std::string& sceneName);
    static void Clear();

    // The current mesh, or nullptr.
    static NavMesh* Mesh();
    // Changes whenever the mesh is replaced or dropped, so agents know to find their place again.
    static std::uint64_t Generation();
    static const NavMeshBuildReport& LastBuild();

    // Sources call this when they appear, go or change shape: the mesh is rebuilt next frame.
    static void SourcesChanged();
    // Gates register while they exist; every build marks their doorways and binds them.
    static void AddGate(NavMeshGate& gate);
    static void RemoveGate(NavMeshGate& gate);
    // Changes whenever a gate opens or shuts, so agents know to plan their paths again.
    static std::uint64_t GateVersion();
    // A gate opened or shut: its polygons are walkable while any gate that holds them is open
    // (the two leaves of a double door share the polygon of their doorway).
    static void GateSwitched(const NavMeshGate& gate);

    // The one world, for the run's table of systems.
    static NavigationWorld& Instance();

private:
    NavigationWorld() = default;

    void OnFrameStart(float unscaledDelta) override;
    void OnReset() override;
    void Replace(std::unique_ptr<NavMesh> next);
    void AddGateVolumes(NavMeshGeometry& geometry) const;
    // Builds from geometry that already holds the gates' doorways.
    bool BuildComplete(const NavMeshGeometry& geometry, const NavMeshBuildSettings& buildSettings);
    bool LoadBaked(const NavMeshGeometry& geometry);
    void ApplyGate(const NavMeshGate& gate);

    NavMeshBuildSettings settings;
    std::unique_ptr<NavMesh> mesh;
    std::vector<NavMeshGate*> gates;
    std::uint64_t generation = 0;
    std::uint64_t gateVersion = 0;
    NavMeshBuildReport lastBuild;
    bool sourcesChanged = false;
};

}  // namespace engine
