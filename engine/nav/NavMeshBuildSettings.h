#pragma once

#include "engine/math/Vector3.h"

namespace engine {

// How the navigation mesh is voxelized and which agent it is built for. Lengths are metres,
// angles degrees. The defaults suit the hospital: a walker of radius 0.3 fits through a 1 m door
// frame with room to spare, and stair steps up to 0.4 m are climbed.
struct NavMeshBuildSettings {
    float AgentRadius = 0.3f;             // clearance kept from walls and ledges, > 0
    float AgentHeight = 2.0f;             // headroom the agent needs, > 0
    float AgentMaxClimb = 0.4f;           // tallest step or ledge walked up or down, >= 0
    float AgentMaxSlope = 45.0f;          // steepest walkable ramp, [0, 90)
    float CellSize = 0.1f;                // horizontal voxel size, > 0
    float CellHeight = 0.02f;             // vertical voxel size, > 0; the mesh floats up to this above the floor
    int TileSize = 96;                    // tile edge in cells; 0 builds one tile for everything
    float MinRegionArea = 0.5f;           // square metres: smaller islands are dropped
    float MergeRegionArea = 4.0f;         // square metres: smaller regions merge into neighbours
    float MaxEdgeLength = 12.0f;          // longest polygon edge along a wall
    float MaxSimplificationError = 1.3f;  // in cells: how far a contour may leave the wall
    float DetailSampleDistance = 6.0f;    // in cells: spacing of height samples on polygons
    float DetailSampleMaxError = 1.0f;    // in cell heights: allowed height error of the surface
};

}  // namespace engine
