#include "engine/nav/NavMeshSource.h"

#include "engine/nav/NavigationWorld.h"

namespace engine {

void NavMeshSource::SetGeometry(std::vector<Vector3> vertices, std::vector<int> triangles) {
    Vertices = std::move(vertices);
    Triangles = std::move(triangles);
    // A source of a scene still being built (a level loaded while another runs) counts when it
    // comes into play: asking now would rebuild the running level's mesh for nothing.
    if (inPlay) NavigationWorld::SourcesChanged();
}

// Only appearing and going count: switching a source off and on again (floors hidden from
// view, say) must not rebuild the level's mesh in the middle of a chase.
void NavMeshSource::OnCreated() {
    inPlay = true;
    NavigationWorld::SourcesChanged();
}
void NavMeshSource::OnDestroyed() { NavigationWorld::SourcesChanged(); }

}  // namespace engine
