#pragma once

#include <vector>

#include "engine/core/Component.h"
#include "engine/math/Vector3.h"
#include "engine/nav/NavMesh.h"
#include "engine/nav/NavMeshBuilder.h"

namespace engine {

// A doorway in the navigation mesh. Its box (Size, centred at Center in the object's own space)
// is built as polygons of their own; while the gate is closed those polygons are switched off,
// so agents plan round the doorway, or up to it when there is no other way, and never walk
// through. Opening and closing changes flags only: the mesh is not rebuilt. Doors hold one on
// their object and close it while they are shut.
class NavMeshGate : public Component {
public:
    // Metres. Tall enough to reach a little below the floor of the doorway, where the mesh lies.
    Vector3 Size{1.0f, 2.4f, 0.6f};
    Vector3 Center{0.0f, 1.1f, 0.0f};  // metres, in the object's space

    bool IsOpen() const { return open; }
    void SetOpen(bool value);

    // The box on the ground, in world space, as the mesh builder marks it.
    NavGateVolume Volume() const;
    // Finds its polygons on a freshly built mesh and applies its state to them.
    void Bind(NavMesh& mesh);
    const std::vector<NavPolygonRef>& Polygons() const { return polygons; }

protected:
    void OnCreated() override;
    void OnDestroyed() override;

private:
    bool open = true;
    std::vector<NavPolygonRef> polygons;
    const NavMesh* boundTo = nullptr;
};

}  // namespace engine
