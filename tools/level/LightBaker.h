#pragma once

#include <cstdint>
#include <vector>

#include "engine/render/Mesh.h"
#include "tools/level/LevelGeometry.h"

namespace tools {

// Works the light of the level's steady lamps and the shade of the building into its meshes
// (Mesh::BakedLight), once, when the level is built: the frame then reads one colour a vertex
// instead of adding up the lamps, and the light has what the frame could never afford, shadows
// (no lamp shines through a wall any more) and a soft shade in corners and under furniture.
//
// Per vertex rather than in light textures: the level's faces are cut into metre cells anyway,
// and on software GL a second texture fetch a pixel would cost more than all the rest of the
// lighting, while a vertex's colour is interpolated for next to nothing.
//
// The result depends only on the occluders, the lamps and the meshes, never on the order the
// threads finish in: the same plans give the same bytes on every run and machine.
class LightBaker {
public:
    struct Lamp {
        engine::Vector3 position;
        engine::Vector3 color;     // tint times intensity, as the game's light has them
        float range = 6.0f;        // metres
        float tubeHalfLength = 0;  // a tube fitting along x casts a softer shadow than a point
        int group = 0;             // meshes choose the groups of lamps that light them
    };

    // A solid box that stops light, turned by `yawDegrees` about the vertical through `pivot`.
    void AddOccluder(const Box& box, engine::Vector3 pivot = {}, float yawDegrees = 0.0f);
    void AddLamp(const Lamp& lamp) { lamps.push_back(lamp); }

    // A mesh to bake, lit by the lamps of `groups`, placed in the world by turning it `yawDegrees`
    // about its own vertical axis and then moving it by `offset` (as the game places an object of
    // its own); it must outlive BakeAll.
    void Queue(engine::Mesh& mesh, std::vector<int> groups, engine::Vector3 offset = {}, float yawDegrees = 0.0f);
    // Fills the queued meshes' baked light on up to `threads` threads; returns the vertices baked.
    std::size_t BakeAll(unsigned threads);

    // The light and ambient share at one point of a surface, as BakeAll gives a vertex; asked
    // after a BakeAll (which readies the occluders), with no occluder or lamp added since.
    // `inward` leads along the surface into it from the vertex (zero: any way).
    engine::Color LightAt(engine::Vector3 point, engine::Vector3 normal, engine::Vector3 inward,
                          const std::vector<int>& groups) const;

    static constexpr float SHADE_REACH = 1.2f;  // metres: what is farther casts no shade

private:
    struct Occluder {
        Box local;  // before the turn
        engine::Vector3 pivot;
        float cosYaw = 1, sinYaw = 0;
        Box bounds;  // the turned box's world box
    };
    struct Node {
        Box bounds;
        std::uint32_t first = 0, count = 0;  // a leaf's occluders in `order`
        std::uint32_t left = 0, right = 0;   // an inner node's children (count 0)
    };
    struct Job {
        engine::Mesh* mesh;
        std::vector<int> groups;
        engine::Vector3 offset;
        float cosYaw = 1, sinYaw = 0;
        std::vector<engine::Vector3> inward;  // per vertex, see SamplePoint
        engine::Vector3 Turned(engine::Vector3 v) const {
            return {v.x * cosYaw + v.z * sinYaw, v.y, -v.x * sinYaw + v.z * cosYaw};
        }
    };

    void BuildTree();
    std::uint32_t BuildNode(std::uint32_t first, std::uint32_t count);
    // True when some occluder in a box of the tree that `entersBox` accepts passes `hitsOccluder`.
    template <class EntersBox, class HitsOccluder>
    bool AnyOccluder(const EntersBox& entersBox, const HitsOccluder& hitsOccluder) const;
    // True when the segment from `origin` along `direction` (unit) hits a solid before `length`.
    bool Blocked(engine::Vector3 origin, engine::Vector3 direction, float length) const;
    bool Inside(engine::Vector3 point) const;
    // The point a vertex is lit at: just off its surface, moved along the surface (`inward`, or
    // any way) out of any solid it lies in (a floor's edge under the wall that stands on it).
    engine::Vector3 SamplePoint(engine::Vector3 vertex, engine::Vector3 normal, engine::Vector3 inward) const;

    std::vector<Occluder> occluders;
    std::vector<std::uint32_t> order;
    std::vector<Node> nodes;
    std::vector<Lamp> lamps;
    std::vector<Job> jobs;
};

}  // namespace tools
