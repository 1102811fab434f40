#pragma once

#include "engine/math/Vector3.h"
#include "engine/nav/NavMeshBuilder.h"

namespace nightward_test {

// A small stand-in for the hospital, built from triangles:
// - four floors, y = 0, 4, 8, 12, each x in [0, 20], z in [0, 10];
// - on every floor a wall across x = 10 with a 1 m doorway at z in [4.5, 5.5];
// - a stairwell beside them (x in [20, 26]): a landing at each floor (z in [0, 2]), a flight up
//   along +z to a half landing (z in [10, 12]) and a second flight back to the next landing;
// - on floor 0 a closed room (x in [0, 6], z in [-6, 0]) walled in on every side, which nothing
//   walkable reaches: the monster's hide room.
struct TestBuilding {
    static constexpr float FLOOR_HEIGHT = 4.0f;
    static constexpr int FLOORS = 4;

    static engine::NavMeshGeometry Make();
    // Repeats the building `copies` times along x (36 m apart, not joined) for a larger benchmark level.
    static engine::NavMeshGeometry MakeBlock(int copies);

    static engine::Vector3 OnFloor(int floor, float x, float z) { return {x, floor * FLOOR_HEIGHT, z}; }
    static engine::Vector3 InHideRoom() { return {3.0f, 0.0f, -3.0f}; }
};

}  // namespace nightward_test
