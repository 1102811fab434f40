#include "engine/nav/NavMeshGate.h"

#include "engine/core/Transform.h"
#include "engine/nav/NavMesh.h"
#include "engine/nav/NavigationWorld.h"

namespace engine {

NavGateVolume NavMeshGate::Volume() const {
    const Transform& transform = GetTransform();
    const Vector3 half = Size * 0.5f;
    const Vector3 local[4] = {{-half.x, 0, -half.z}, {half.x, 0, -half.z}, {half.x, 0, half.z}, {-half.x, 0, half.z}};
    NavGateVolume volume;
    for (int i = 0; i < 4; ++i) volume.Corners[i] = transform.TransformPoint(Center + local[i]);
    const float centreY = transform.TransformPoint(Center).y;
    volume.MinY = centreY - half.y;
    volume.MaxY = centreY + half.y;
    return volume;
}

void NavMeshGate::SetOpen(bool value) {
    if (open == value) return;
    open = value;
    NavMesh* mesh = NavigationWorld::Mesh();
    if (mesh == nullptr || mesh != boundTo) return;
    NavigationWorld::GateSwitched(*this);
}

void NavMeshGate::Bind(NavMesh& mesh) {
    polygons = mesh.GatePolygons(Volume());
    boundTo = &mesh;
}

// Like the level's geometry, a gate appearing or going changes the mesh: it is built again
// next frame (at a scene load, once for everything).
void NavMeshGate::OnCreated() { NavigationWorld::AddGate(*this); }

void NavMeshGate::OnDestroyed() {
    // The doorway is left passable: a door that is gone no longer shuts anything.
    SetOpen(true);
    NavigationWorld::RemoveGate(*this);
}

}  // namespace engine
