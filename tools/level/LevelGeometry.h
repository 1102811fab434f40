#pragma once

#include <map>
#include <string>
#include <vector>

#include "engine/render/Mesh.h"

namespace tools {

class LightBaker;

// An axis-aligned box in world metres.
struct Box {
    engine::Vector3 min, max;
};

// Faces of a box that a mesh keeps; hidden faces (the underside of a floor slab, a wall's end
// inside another wall) are left out of what is drawn but kept for what collides.
enum Faces : unsigned {
    FACE_XPOS = 1,
    FACE_XNEG = 2,
    FACE_YPOS = 4,
    FACE_YNEG = 8,
    FACE_ZPOS = 16,
    FACE_ZNEG = 32,
    FACE_ALL = 63
};

// Triangles collected for one mesh file. Texture coordinates are planar in world space,
// `metresPerTile` metres to one repeat of the picture, so neighbouring boxes continue the same
// tiles and no surface is stretched.
class MeshBucket {
public:
    void AddBox(const Box& box, float metresPerTile, unsigned faces = FACE_ALL);
    // A box turned by `yaw` degrees about the vertical axis through `pivot` (props placed at an
    // angle), tiled or, `asPicture`, as AddPicture lays it.
    void AddTurnedBox(const Box& box, engine::Vector3 pivot, float yawDegrees, float metresPerTile,
                      bool asPicture = false);
    // A box each of whose faces shows one whole picture, upright on the walls: a stain or a
    // photograph, where a tiled surface would show a piece of one.
    void AddPicture(const Box& box, unsigned faces = FACE_ALL);
    bool Empty() const { return mesh.Triangles.empty(); }
    // Faces added from now on are cut into cells no wider than `metres` (0: whole faces). Drawn
    // surfaces carry their baked light and shade per vertex, so a cell of about a metre keeps a
    // pool of light round and a shadow where it falls; what only collides keeps whole faces.
    void SplitFacesInto(float metres) { cellSize = metres; }
    // Boxes added from now on also stop the light `baker` works out, moved by `offset` into
    // the world (a floor's meshes stand under the floor's own object).
    void CastShadeInto(LightBaker* baker, engine::Vector3 offset) {
        shade = baker;
        shadeOffset = offset;
    }
    const engine::Mesh& Mesh() const { return mesh; }
    engine::Mesh TakeMesh() { return std::move(mesh); }

private:
    void Face(engine::Vector3 center, engine::Vector3 normal, engine::Vector3 halfU, engine::Vector3 halfV,
              float metresPerTile);

    engine::Mesh mesh;
    float cellSize = 0.0f;
    LightBaker* shade = nullptr;
    engine::Vector3 shadeOffset;
    const Box* picture = nullptr;  // while AddPicture lays its faces
};

// A wall between two heights along one axis, with openings (doors, gaps) cut into it.
struct Opening {
    float from, to;  // along the wall
    float height;    // from the wall's foot
};

// The solid pieces of a wall running along x (alongX) or z, from `a` to `b`, whose thickness spans
// [across0, across1], from `bottom` to `top`, minus the openings.
std::vector<Box> CutWall(bool alongX, float a, float b, float across0, float across1, float bottom, float top,
                         std::vector<Opening> openings);

// One flight of solid steps between two heights, rising from `start` towards `direction`
// (+1 or -1 along z); each step a box a slab deep under its tread, never below `baseY`.
std::vector<Box> Flight(float x0, float x1, float startZ, int direction, float bottomY, float topY, int steps,
                        float baseY);

}  // namespace tools
