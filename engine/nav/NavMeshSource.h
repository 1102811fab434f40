#pragma once

#include <vector>

#include "engine/core/Component.h"
#include "engine/math/Vector3.h"

namespace engine {

// Marks an object's static geometry as part of the level the navigation mesh is made from.
// Floors, stairs and ramps become walkable where they face up and are gentle enough; walls and
// furniture must be given too (with Walkable false if their tops must never be walked on), or
// the mesh runs straight under them.
class NavMeshSource : public Component {
public:
    std::vector<Vector3> Vertices;  // world space
    std::vector<int> Triangles;     // index triples into Vertices
    bool Walkable = true;           // false: blocks, never floor

    // Replaces the triangles and has the mesh rebuilt next frame (once the source is in play).
    void SetGeometry(std::vector<Vector3> vertices, std::vector<int> triangles);

protected:
    void OnCreated() override;
    void OnDestroyed() override;

private:
    bool inPlay = false;
};

}  // namespace engine
