#include "tests/engine/nav/TestBuilding.h"

#include <vector>

using engine::NavMeshGeometry;
using engine::Vector3;

namespace nightward_test {

namespace {

// A flat or sloping quad a-b-c-d, wound here so that its face points up whichever way round
// the corners were listed.
void AddQuad(NavMeshGeometry& geometry, Vector3 a, Vector3 b, Vector3 c, Vector3 d) {
    const Vector3 normal = Vector3::Cross(b - a, c - a);
    std::vector<Vector3> vertices = {a, b, c, d};
    std::vector<int> triangles =
        normal.y >= 0 ? std::vector<int>{0, 1, 2, 0, 2, 3} : std::vector<int>{0, 2, 1, 0, 3, 2};
    geometry.Append(vertices, triangles, false);
}

// Level slab x in [x0, x1], z in [z0, z1] at height y.
void AddSlab(NavMeshGeometry& geometry, float x0, float x1, float z0, float z1, float y) {
    AddQuad(geometry, {x0, y, z0}, {x0, y, z1}, {x1, y, z1}, {x1, y, z0});
}

// Ramp across x in [x0, x1] from (z0, y0) to (z1, y1).
void AddRamp(NavMeshGeometry& geometry, float x0, float x1, float z0, float y0, float z1, float y1) {
    AddQuad(geometry, {x0, y0, z0}, {x0, y1, z1}, {x1, y1, z1}, {x1, y0, z0});
}

// A solid box from its minimum and maximum corners: four sides and a top (the top faces up, so
// a thick enough wall top would be floor; the agent's clearance keeps it from being used).
void AddBox(NavMeshGeometry& geometry, Vector3 lo, Vector3 hi) {
    const std::vector<Vector3> v = {{lo.x, lo.y, lo.z}, {hi.x, lo.y, lo.z}, {hi.x, lo.y, hi.z}, {lo.x, lo.y, hi.z},
                                    {lo.x, hi.y, lo.z}, {hi.x, hi.y, lo.z}, {hi.x, hi.y, hi.z}, {lo.x, hi.y, hi.z}};
    const std::vector<int> sides = {0, 4, 5, 0, 5, 1, 1, 5, 6, 1, 6, 2, 2, 6, 7, 2, 7, 3, 3, 7, 4, 3, 4, 0};
    geometry.Append(v, sides, true);
    AddSlab(geometry, lo.x, hi.x, lo.z, hi.z, hi.y);
}

void AddBuilding(NavMeshGeometry& geometry, float offsetX) {
    constexpr float H = TestBuilding::FLOOR_HEIGHT;
    const float x = offsetX;
    for (int floor = 0; floor < TestBuilding::FLOORS; ++floor) {
        const float y = floor * H;
        AddSlab(geometry, x + 0, x + 20, 0, 10, y);
        // The wall across the floor with its doorway, 3 m high under a 4 m storey.
        AddBox(geometry, {x + 9.9f, y, 0}, {x + 10.1f, y + 3, 4.5f});
        AddBox(geometry, {x + 9.9f, y, 5.5f}, {x + 10.1f, y + 3, 10});
        AddSlab(geometry, x + 20, x + 26, 0, 2, y);  // landing
        if (floor + 1 < TestBuilding::FLOORS) {
            AddRamp(geometry, x + 20, x + 23, 2, y, 10, y + H / 2);
            AddSlab(geometry, x + 20, x + 26, 10, 12, y + H / 2);
            AddRamp(geometry, x + 23, x + 26, 10, y + H / 2, 2, y + H);
        }
    }
    // The closed room on floor 0, walled in all round.
    AddSlab(geometry, x + 0, x + 6, -6, 0, 0);
    AddBox(geometry, {x + 0, 0, -0.2f}, {x + 6, 3, 0});
    AddBox(geometry, {x + 0, 0, -6}, {x + 6, 3, -5.8f});
    AddBox(geometry, {x - 0.2f, 0, -6}, {x + 0, 3, 0});
    AddBox(geometry, {x + 6, 0, -6}, {x + 6.2f, 3, 0});
}

}  // namespace

NavMeshGeometry TestBuilding::Make() { return MakeBlock(1); }

NavMeshGeometry TestBuilding::MakeBlock(int copies) {
    NavMeshGeometry geometry;
    for (int i = 0; i < copies; ++i) AddBuilding(geometry, static_cast<float>(i) * 36.0f);
    return geometry;
}

}  // namespace nightward_test
