// Makes the hospital from its floor plans: nightward_levelgen --out DIR --group level --plan DIR
// [--stamp FILE]. The plans (assets/Level) name rooms by their rectangles, doors by where they
// stand, furniture by kind, lamps by their place; this tool turns them into the scene file
// (Scenes/hospital.json) and one mesh per room and material (Meshes/Hospital/*.mesh), with one
// collider and navigation source per floor for everything solid and everything walked on.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <deque>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/render/MeshBuilder.h"
#include "engine/render/MeshFile.h"
#include "tools/common/GeneratorRun.h"
#include "tools/level/LevelGeometry.h"
#include "tools/level/LevelProps.h"
#include "tools/level/LightBaker.h"

namespace {

using engine::Vector3;
using nlohmann::json;
using tools::Box;
using tools::MeshBucket;

constexpr float WALL_HALF = 0.1f;  // each room's wall is 0.1 thick inside its rectangle, so two
                                   // rooms side by side share a 0.2 wall
constexpr float SLAB = 0.3f;       // floor slab under each room
constexpr float CEILING_SLAB = 0.15f;
constexpr float STEP_RISE = 0.2f;
constexpr float TUBE_HALF_LENGTH = 0.45f;  // of a ceiling fitting's tubes, along x
// The stairwells' lamps burn whatever floor the player is on: they light the stairs and, through
// the doorways, every floor; a floor's own lamps light only that floor (the game switches them
// with it).
constexpr int STAIR_LAMPS = -1;
// The body steps onto what is lower than its step height and rides its rounded foot a little
// higher (about 0.41 m in all); furniture stands solid to this height for the body, so no bed,
// chair or box is a stair.
constexpr float FURNITURE_GUARD = 1.0f;
constexpr float RAILING_HEIGHT = 1.0f;

// Heights shared by the whole building, in metres. `storey` is floor to floor and `ceiling` is
// floor to ceiling. The slabs have to fit between them: with the defaults the ceiling slab ends at
// 3.35 and the next floor's slab starts at 3.7.
struct Plan {
    float storey = 4.0f;
    float ceiling = 3.2f;
    json materials;
};

// A failure of the plans: one line with the file and what is wrong; the build stops.
struct PlanError {
    std::string text;
};

// A missing key and a value of the wrong type both give the fallback, so a mistyped number in a
// plan is not reported. Numbers is the strict counterpart for fields that must be there.
float Number(const json& j, const char* key, float fallback) {
    return j.contains(key) && j[key].is_number() ? j[key].get<float>() : fallback;
}

Vector3 ColorOf(const json& rgb, const std::string& where) {
    if (!rgb.is_array() || rgb.size() < 3 || !rgb[0].is_number() || !rgb[1].is_number() || !rgb[2].is_number()) {
        throw PlanError{where + ": a lamp's 'color' must be a list of three numbers"};
    }
    return {rgb[0].get<float>(), rgb[1].get<float>(), rgb[2].get<float>()};
}

std::string Text(const json& j, const char* key, const std::string& fallback = "") {
    return j.contains(key) && j[key].is_string() ? j[key].get<std::string>() : fallback;
}

// Stops the build unless the key holds exactly `count` numbers, so callers may index the result
// without checking. `where` opens the error line and should name the plan and the item.
std::vector<float> Numbers(const json& j, const char* key, std::size_t count, const std::string& where) {
    if (!j.contains(key) || !j[key].is_array() || j[key].size() != count) {
        throw PlanError{where + ": '" + key + "' must be a list of " + std::to_string(count) + " numbers"};
    }
    std::vector<float> out;
    for (const json& v : j[key]) {
        if (!v.is_number()) throw PlanError{where + ": '" + key + "' must hold numbers"};
        out.push_back(v.get<float>());
    }
    return out;
}

// Parse errors are rethrown as PlanError because the JSON library's own message does not name the
// file.
json ReadJson(const std::filesystem::path& file) {
    std::ifstream in(file);
    if (!in) throw PlanError{file.string() + ": cannot be read"};
    try {
        return json::parse(in);
    } catch (const json::exception& e) {
        throw PlanError{file.string() + ": " + e.what()};
    }
}

struct Room {
    std::string id, name;
    float x0, z0, x1, z1;
    std::string floorMaterial, wallMaterial, ceilingMaterial;
    bool floorSlab = true, ceilingSlab = true;
    float y = 0.0f;  // metres above (below) its floor: a room out of everybody's way
};

// Where a door or gap cuts the walls it stands in.
struct Cut {
    float x, z, width, height;
    bool alongX;  // the wall runs along x (a door turned 0 or 180)
};

// The level's meshes, grouped by the object that draws them. What collides or is walked on also
// stops the baked light; `offset` places the group in the world.
class Meshes {
public:
    Meshes(tools::LightBaker& baker, Vector3 offset) {
        solid.CastShadeInto(&baker, offset);
        walk.CastShadeInto(&baker, offset);
    }
    MeshBucket& Drawn(const std::string& owner, const std::string& material) {
        MeshBucket& bucket = drawn[owner][material];
        bucket.SplitFacesInto(DRAWN_CELL);
        return bucket;
    }
    static constexpr float DRAWN_CELL = 1.0f;
    MeshBucket solid, walk;
    // Solid for the body and the navigation mesh only: the rays that find notes, keys and doors
    // pass through it (see AddProps).
    MeshBucket furnitureGuard;
    std::map<std::string, std::map<std::string, MeshBucket>> drawn;
};

// Where an object of the scene stands in the world: moved, then turned about the vertical (the
// level turns nothing any other way).
struct Placement {
    Vector3 position;
    float yaw = 0.0f;

    Placement Then(const Placement& local) const {
        const float r = yaw * 3.14159265f / 180.0f, c = std::cos(r), s = std::sin(r);
        const Vector3 p = local.position;
        // A yaw of 90 turns +z onto +x, as the game's rotations do.
        const Vector3 turned = yaw == 0.0f ? p : Vector3{p.x * c + p.z * s, p.y, -p.x * s + p.z * c};
        return {position + turned, yaw + local.yaw};
    }
};

// An object's own place under its parent, from its "position" and "rotation".
Placement LocalPlacement(const json& object, const std::string& where) {
    Placement local;
    if (object.contains("position")) {
        const std::vector<float> p = Numbers(object, "position", 3, where);
        local.position = {p[0], p[1], p[2]};
    }
    if (object.contains("rotation")) {
        const std::vector<float> r = Numbers(object, "rotation", 3, where);
        if (r[0] != 0.0f || r[2] != 0.0f)
            throw PlanError{where + ": only a turn about the vertical can be baked ('rotation' [0, yaw, 0])"};
        local.yaw = r[1];
    }
    if (object.contains("scale")) throw PlanError{where + ": a scaled object cannot be baked"};
    return local;
}

class LevelBuilder {
public:
    LevelBuilder(std::filesystem::path planFolder, std::filesystem::path outFolder)
        : folder(std::move(planFolder)), out(std::move(outFolder)) {}

    int Build();

private:
    float Tile(const std::string& material, const std::string& where) const {
        if (!plan.materials.contains(material))
            throw PlanError{where + ": no material '" + material + "' in building.json"};
        return Number(plan.materials[material], "tile", 2.0f);
    }
    json RendererFor(const std::string& material) const {
        json renderer = {{"type", "MeshRenderer"}};
        for (const auto& [key, value] : plan.materials[material].items()) {
            if (key != "tile") renderer[key] = value;
        }
        return renderer;
    }

    std::vector<Room> ReadRooms(const json& floorPlan, const std::string& where) const;
    std::vector<Cut> ReadCuts(const json& floorPlan, const std::string& where) const;
    void AddRoom(Meshes& meshes, const Room& room, const std::vector<Cut>& cuts, const std::string& where);
    void AddWall(Meshes& meshes, const std::string& owner, const std::string& material, bool alongX, float a, float b,
                 float across0, float across1, float bottom, float top, float across, const std::vector<Cut>& cuts,
                 unsigned drawnFaces, const std::string& where);
    void AddProps(Meshes& meshes, const json& floorPlan, const std::vector<Room>& rooms, const std::string& prefix,
                  const std::string& where);
    void AddLamps(Meshes& meshes, const json& floorPlan, const std::vector<Room>& rooms, const std::string& prefix,
                  int floor, const std::string& parent, float yOffset, const std::string& where);
    void AddShaft(const json& shaft, const std::map<int, std::vector<Cut>>& cutsByFloor);
    void AddRailing(Meshes& meshes, const std::string& owner, float xFrom, float xTo, float y, float z,
                    const std::string& where);
    void AddNosing(Meshes& meshes, const std::string& owner, float xFrom, float xTo, float top, float edgeZ,
                   int towards, const std::string& where);
    void AddDoors(const json& floorPlan, const std::string& parent, float yOffset, const std::string& where);
    void PassObjects(const json& list, const std::string& parent, float yOffset);
    void DressObject(json& object, const std::string& where);
    // Writes the meshes of one group and adds the objects that draw them, collide and guide. The
    // drawn ones wait for their baked light (WriteBakedMeshes), lit by the lamps of `lampGroups`;
    // `offset` places the group in the world.
    void EmitMeshes(Meshes& meshes, const std::string& prefix, const std::string& parent,
                    const std::map<std::string, std::string>& ownerNames, std::vector<int> lampGroups, Vector3 offset);
    std::string WriteMesh(const std::string& id, const MeshBucket& bucket);
    std::string WriteMesh(const std::string& id, const engine::Mesh& mesh);
    void WriteBakedMeshes();
    void FillFloorData();
    void KeepDistanceCulledApart();
    void BakeStaticTemplatePieces();

    std::filesystem::path folder, out;
    Plan plan;
    json objects = json::array();
    std::set<std::string> groupsAtOrigin{""};
    std::vector<std::string> floorParents;
    int meshesWritten = 0;
    std::set<std::string> meshIds;
    std::map<std::string, std::string> propMeshes;
    tools::LightBaker baker;
    struct BakedMesh {
        std::string id;
        engine::Mesh mesh;
    };
    std::deque<BakedMesh> baked;  // stays put while it grows: the baker holds the meshes
};

std::vector<Room> LevelBuilder::ReadRooms(const json& floorPlan, const std::string& where) const {
    std::vector<Room> rooms;
    if (!floorPlan.contains("rooms")) return rooms;
    for (const json& r : floorPlan["rooms"]) {
        const std::string id = Text(r, "id");
        if (id.empty()) throw PlanError{where + ": a room without an id"};
        const std::vector<float> rect = Numbers(r, "rect", 4, where + ": room '" + id + "'");
        if (rect[2] <= rect[0] || rect[3] <= rect[1])
            throw PlanError{where + ": room '" + id + "': rect must be [x0, z0, x1, z1] with x1 > x0 and z1 > z0"};
        Room room{id,
                  Text(r, "name", id),
                  rect[0],
                  rect[1],
                  rect[2],
                  rect[3],
                  Text(r, "floor", "lino"),
                  Text(r, "walls", "plaster"),
                  Text(r, "ceiling", "ceiling")};
        room.floorSlab = !r.value("noFloor", false);
        room.ceilingSlab = !r.value("noCeiling", false);
        room.y = Number(r, "y", 0.0f);
        for (const std::string& m : {room.floorMaterial, room.wallMaterial, room.ceilingMaterial})
            Tile(m, where + ": room '" + id + "'");
        rooms.push_back(room);
    }
    return rooms;
}

// Doors and gaps cut walls alike; the difference is that AddDoors later places an object for a
// door, while a gap stays an open passage.
std::vector<Cut> LevelBuilder::ReadCuts(const json& floorPlan, const std::string& where) const {
    std::vector<Cut> cuts;
    for (const char* list : {"doors", "gaps"}) {
        if (!floorPlan.contains(list)) continue;
        for (const json& d : floorPlan[list]) {
            const std::vector<float> at = Numbers(d, "at", 2, where + ": " + list + " '" + Text(d, "id") + "'");
            const std::string kind = Text(d, "template");
            // The default width follows the template, so a double door gets a 2.2 m opening
            // without the plan saying so. A `width` in the plan wins over both defaults.
            const float width = Number(d, "width", kind == "DoubleDoor" ? 2.2f : 1.2f);
            const float height = Number(d, "height", 2.3f);
            // Opposite directions cut the same wall: 180 gives 0 and 270 gives 90. Just a
            // remainder of 0 counts as a wall along x, so other angles, 45 for instance, are
            // treated as a wall along z.
            const int yaw = static_cast<int>(std::lround(Number(d, "yaw", 0))) % 180;
            cuts.push_back({at[0], at[1], width, height, yaw == 0});
        }
    }
    return cuts;
}

// The doorways of `cuts` that stand in a wall running along x (alongX) or z from `a` to `b` on the
// line `across`; `raise` lifts their tops for a wall whose foot lies below the floor.
std::vector<tools::Opening> OpeningsIn(const std::vector<Cut>& cuts, bool alongX, float a, float b, float across,
                                       float raise) {
    std::vector<tools::Opening> openings;
    for (const Cut& cut : cuts) {
        if (cut.alongX != alongX) continue;
        const float along = alongX ? cut.x : cut.z, line = alongX ? cut.z : cut.x;
        if (std::fabs(line - across) > 0.3f || along < a || along > b) continue;
        openings.push_back({along - cut.width * 0.5f, along + cut.width * 0.5f, cut.height + raise});
    }
    return openings;
}

void LevelBuilder::AddWall(Meshes& meshes, const std::string& owner, const std::string& material, bool alongX, float a,
                           float b, float across0, float across1, float bottom, float top, float across,
                           const std::vector<Cut>& cuts, unsigned drawnFaces, const std::string& where) {
    const float tile = Tile(material, where);
    for (const Box& piece :
         tools::CutWall(alongX, a, b, across0, across1, bottom, top, OpeningsIn(cuts, alongX, a, b, across, 0.0f))) {
        meshes.Drawn(owner, material).AddBox(piece, tile, drawnFaces);
        meshes.solid.AddBox(piece, tile);
    }
}

void LevelBuilder::AddRoom(Meshes& meshes, const Room& room, const std::vector<Cut>& cuts, const std::string& where) {
    const std::string at = where + ": room '" + room.id + "'";
    const float y0 = room.y, h = y0 + plan.ceiling, t = WALL_HALF;
    using namespace tools;
    // Each wall draws its face into the room and its ends (seen in doorways), never its back.
    AddWall(meshes, room.id, room.wallMaterial, true, room.x0, room.x1, room.z0, room.z0 + t, y0, h, room.z0, cuts,
            FACE_ZPOS | FACE_XPOS | FACE_XNEG, at);
    AddWall(meshes, room.id, room.wallMaterial, true, room.x0, room.x1, room.z1 - t, room.z1, y0, h, room.z1, cuts,
            FACE_ZNEG | FACE_XPOS | FACE_XNEG, at);
    AddWall(meshes, room.id, room.wallMaterial, false, room.z0 + t, room.z1 - t, room.x0, room.x0 + t, y0, h, room.x0,
            cuts, FACE_XPOS | FACE_ZPOS | FACE_ZNEG, at);
    AddWall(meshes, room.id, room.wallMaterial, false, room.z0 + t, room.z1 - t, room.x1 - t, room.x1, y0, h, room.x1,
            cuts, FACE_XNEG | FACE_ZPOS | FACE_ZNEG, at);
    if (room.floorSlab) {
        const Box slab{{room.x0, y0 - SLAB, room.z0}, {room.x1, y0, room.z1}};
        meshes.Drawn(room.id, room.floorMaterial).AddBox(slab, Tile(room.floorMaterial, at), FACE_YPOS);
        meshes.walk.AddBox(slab, 1.0f);
    }
    if (room.ceilingSlab) {
        const Box slab{{room.x0, h, room.z0}, {room.x1, h + CEILING_SLAB, room.z1}};
        meshes.Drawn(room.id, room.ceilingMaterial).AddBox(slab, Tile(room.ceilingMaterial, at), FACE_YNEG);
        meshes.solid.AddBox(slab, 1.0f);
    }
}

// Edges count as inside and the first match wins, so a point on the edge between two rooms belongs
// to the one listed first in the plan. Null means the point lies in no room.
const Room* RoomAt(const std::vector<Room>& rooms, float x, float z) {
    for (const Room& room : rooms) {
        if (x >= room.x0 && x <= room.x1 && z >= room.z0 && z <= room.z1) return &room;
    }
    return nullptr;
}

void LevelBuilder::AddProps(Meshes& meshes, const json& floorPlan, const std::vector<Room>& rooms,
                            const std::string& prefix, const std::string& where) {
    if (!floorPlan.contains("props")) return;
    for (const json& p : floorPlan["props"]) {
        const std::string kind = Text(p, "kind");
        const std::vector<float> at = Numbers(p, "at", 2, where + ": prop '" + kind + "'");
        std::vector<tools::PropPart> parts;
        if (!tools::PropParts(kind, Number(p, "width", 1.0f), parts)) {
            throw PlanError{where + ": no prop kind '" + kind + "' (kinds: " + tools::PropKinds() + ")"};
        }
        const Room* room = RoomAt(rooms, at[0], at[1]);
        const std::string owner = room ? room->id : prefix + "props";
        const Vector3 pivot{at[0], Number(p, "y", 0.0f), at[1]};
        const float yaw = Number(p, "yaw", 0.0f);
        Box footprint{{INFINITY, 0, INFINITY}, {-INFINITY, FURNITURE_GUARD, -INFINITY}};
        for (const tools::PropPart& part : parts) {
            const Box placed{pivot + part.box.min, pivot + part.box.max};
            const float tile = Tile(part.material, where + ": prop '" + kind + "'");
            meshes.Drawn(owner, part.material).AddTurnedBox(placed, pivot, yaw, tile, part.picture);
            // Papers and other flat dressing never stop a walker.
            if (part.box.max.y <= 0.05f) continue;
            meshes.solid.AddTurnedBox(placed, pivot, yaw, tile);
            footprint.min.x = std::min(footprint.min.x, part.box.min.x);
            footprint.min.z = std::min(footprint.min.z, part.box.min.z);
            footprint.max.x = std::max(footprint.max.x, part.box.max.x);
            footprint.max.z = std::max(footprint.max.z, part.box.max.z);
        }
        // A bed's frame, a chair's seat or a box is within a step of the floor; the whole
        // footprint stands solid to above any step, so the body walks round furniture, never
        // onto it. On a layer the rays pass, so what lies on it is still read and taken.
        if (footprint.min.x <= footprint.max.x) {
            meshes.furnitureGuard.AddTurnedBox({pivot + footprint.min, pivot + footprint.max}, pivot, yaw, 1.0f);
        }
    }
}

void LevelBuilder::AddLamps(Meshes& meshes, const json& floorPlan, const std::vector<Room>& rooms,
                            const std::string& prefix, int floor, const std::string& parent, float yOffset,
                            const std::string& where) {
    if (!floorPlan.contains("lamps")) return;
    int index = 0;
    for (const json& l : floorPlan["lamps"]) {
        const std::vector<float> at = Numbers(l, "at", 2, where + ": lamp " + std::to_string(index));
        const std::string mode = Text(l, "mode", "steady");
        if (mode != "steady" && mode != "flicker" && mode != "dead")
            throw PlanError{where + ": lamp mode '" + mode + "' (steady, flicker or dead)"};
        const float ceiling = Number(l, "y", plan.ceiling);
        const Room* room = RoomAt(rooms, at[0], at[1]);
        const std::string owner = room ? room->id : prefix + "props";
        const char* material = mode == "dead" ? "lamp_dead" : "lamp_lit";
        const float tile = Tile(material, where);
        // The tube fitting: a housing with its diffuser under the ceiling.
        meshes.Drawn(owner, "metal")
            .AddBox({{at[0] - 0.65f, ceiling - 0.08f, at[1] - 0.16f}, {at[0] + 0.65f, ceiling, at[1] + 0.16f}},
                    Tile("metal", where));
        meshes.Drawn(owner, material)
            .AddBox({{at[0] - 0.6f, ceiling - 0.1f, at[1] - 0.12f}, {at[0] + 0.6f, ceiling - 0.08f, at[1] + 0.12f}},
                    tile, tools::FACE_YNEG);
        if (mode != "dead") {
            json color = l.contains("color") ? l["color"] : json::array({0.78, 0.86, 0.8});
            const float intensity = Number(l, "intensity", 0.8f), range = Number(l, "range", 6.0f);
            const Vector3 position{at[0], ceiling - 0.3f + yOffset, at[1]};
            // A steady lamp's light is worked into the rooms around it; a flickering one is
            // lit as the game goes, since its light changes.
            const bool steady = mode == "steady";
            json light = {{"type", "Light"},        {"lightType", "Point"}, {"color", color},
                          {"intensity", intensity}, {"range", range},       {"static", true}};
            if (steady) {
                light["baked"] = true;
                baker.AddLamp({position + Vector3{0, plan.storey * static_cast<float>(floor), 0},
                               ColorOf(color, where) * intensity, range, TUBE_HALF_LENGTH, floor});
            }
            objects.push_back(
                {{"id", prefix + "lamp_" + std::to_string(index)},
                 {"name", "Ceiling Lamp"},
                 {"parent", parent},
                 {"position", {position.x, position.y, position.z}},
                 {"components",
                  json::array({light, {{"type", "CeilingLamp"}, {"Floor", floor}, {"Flickers", !steady}}})}});
        }
        ++index;
    }
}

// Places the door objects; the holes they stand in come from ReadCuts, which reads the same list.
// Both use the same `at` and `yaw`, so a door and its opening move together.
void LevelBuilder::AddDoors(const json& floorPlan, const std::string& parent, float yOffset, const std::string& where) {
    if (!floorPlan.contains("doors")) return;
    for (const json& d : floorPlan["doors"]) {
        const std::string id = Text(d, "id");
        if (id.empty()) throw PlanError{where + ": a door without an id"};
        const std::vector<float> at = Numbers(d, "at", 2, where + ": door '" + id + "'");
        // Named by its id unless the plan names it: the game finds some doors by name, and a
        // log line about a door should say which.
        json door = {{"id", id}, {"name", Text(d, "name", id)}, {"template", Text(d, "template", "Door")}};
        const std::string doorParent = d.contains("parent") ? Text(d, "parent") : parent;
        // Under the floor's own group the door stands at height 0, since the group is already
        // raised. With another parent, or an empty one for none, it gets the storey's world
        // height, so that parent is taken to stand at the origin. On floor 2 with 4 m storeys that
        // is 8.
        const float y = (doorParent == parent ? 0.0f : yOffset);
        if (!doorParent.empty()) door["parent"] = doorParent;
        door["position"] = {at[0], y, at[1]};
        door["rotation"] = {0, Number(d, "yaw", 0), 0};
        // Optional fields pass to the scene as they are, and those absent from the plan are left
        // out so the template's values are not overwritten with blanks.
        for (const char* key : {"set", "tag", "layer", "components"}) {
            if (d.contains(key)) door[key] = d[key];
        }
        objects.push_back(door);
    }
}

// Objects of the plans may draw a furniture kind ("MeshFilter": {"prop": "bed"}) in a material
// of the building ("MeshRenderer": {"material": "paper"}): their own mesh, for things the game
// switches or moves on their own (notes, the key, a creature, the final monster).
void LevelBuilder::DressObject(json& object, const std::string& where) {
    if (!object.contains("components") || !object["components"].is_array()) return;
    for (json& component : object["components"]) {
        const std::string type = component.value("type", "");
        if (type == "MeshFilter" && component.contains("prop")) {
            const std::string kind = component["prop"].get<std::string>();
            const float width = Number(component, "width", 1.0f);
            std::vector<tools::PropPart> parts;
            if (!tools::PropParts(kind, width, parts))
                throw PlanError{where + ": no prop kind '" + kind + "' (kinds: " + tools::PropKinds() + ")"};
            MeshBucket bucket;
            bucket.SplitFacesInto(Meshes::DRAWN_CELL);
            for (const tools::PropPart& part : parts) {
                if (part.picture)
                    bucket.AddPicture(part.box);
                else
                    bucket.AddBox(part.box, Tile(part.material, where));
            }
            char name[64];
            std::snprintf(name, sizeof name, "prop_%s_%d", kind.c_str(), static_cast<int>(std::lround(width * 100)));
            if (!propMeshes.count(name)) propMeshes[name] = WriteMesh(name, bucket);
            component = {{"type", "MeshFilter"}, {"mesh", propMeshes[name]}};
        } else if (type == "MeshRenderer" && component.contains("material")) {
            const std::string material = component["material"].get<std::string>();
            Tile(material, where);
            json renderer = RendererFor(material);
            for (const auto& [key, value] : component.items()) {
                if (key != "material") renderer[key] = value;
            }
            component = renderer;
        }
    }
}

// Height depends on the parent. Without one in the plan, the object joins `parent` and its
// position is already relative to it. Under a group at the origin the storey height is added: y
// 1.2 on floor 1 with 4 m storeys becomes 5.2. Under some other parent the position stays as
// written, relative to that parent.
void LevelBuilder::PassObjects(const json& list, const std::string& parent, float yOffset) {
    for (json object : list) {
        DressObject(object, "object '" + object.value("id", std::string("?")) + "'");
        if (!object.contains("parent")) {
            if (!parent.empty()) object["parent"] = parent;
        } else if (object["parent"].is_string() && groupsAtOrigin.count(object["parent"].get<std::string>())) {
            // Placed by floor height but hung under a group that stands at the origin.
            if (object.contains("position") && object["position"].is_array() && object["position"].size() == 3) {
                object["position"][1] = object["position"][1].get<float>() + yOffset;
            }
            // An empty parent in a plan asks for a place at the root of the scene. The field is
            // removed, since the scene expresses that by leaving it out.
            if (object["parent"] == "") object.erase("parent");
        }
        objects.push_back(object);
    }
}

std::string LevelBuilder::WriteMesh(const std::string& id, const MeshBucket& bucket) {
    return WriteMesh(id, bucket.Mesh());
}

std::string LevelBuilder::WriteMesh(const std::string& id, const engine::Mesh& mesh) {
    const std::string path = "Meshes/Hospital/" + id;
    if (!meshIds.insert(id).second) throw PlanError{"two meshes would be written as " + path};
    const std::filesystem::path file = out / (path + ".mesh");
    std::filesystem::create_directories(file.parent_path());
    if (!engine::MeshFile::Write(file.string(), mesh)) throw PlanError{file.string() + ": cannot be written"};
    ++meshesWritten;
    return path;
}

void LevelBuilder::WriteBakedMeshes() {
    // Every solid of the building is known only now: a stairwell's light falls through the
    // doorways of the floors built after it.
    const unsigned threads = std::max(1u, std::thread::hardware_concurrency());
    baker.BakeAll(threads);
    for (const BakedMesh& waiting : baked) WriteMesh(waiting.id, waiting.mesh);
    baked.clear();
}

void LevelBuilder::EmitMeshes(Meshes& meshes, const std::string& prefix, const std::string& parent,
                              const std::map<std::string, std::string>& ownerNames, std::vector<int> lampGroups,
                              Vector3 offset) {
    for (auto& [owner, byMaterial] : meshes.drawn) {
        const std::string ownerId = prefix + owner;
        const auto name = ownerNames.find(owner);
        json ownerObject = {{"id", ownerId}, {"name", name == ownerNames.end() ? owner : name->second}};
        if (!parent.empty()) ownerObject["parent"] = parent;
        objects.push_back(ownerObject);
        for (auto& [material, bucket] : byMaterial) {
            if (bucket.Empty()) continue;
            const std::string id = ownerId + "_" + material;
            json renderer = RendererFor(material);
            renderer["tiling"] = {1, 1};
            // Rooms never move and are switched only with their whole floor: merged when drawn.
            renderer["static"] = true;
            BakedMesh& waiting = baked.emplace_back(BakedMesh{id, bucket.TakeMesh()});
            baker.Queue(waiting.mesh, lampGroups, offset);
            objects.push_back(
                {{"id", id},
                 {"name", material},
                 {"parent", ownerId},
                 {"components", json::array({{{"type", "MeshFilter"}, {"mesh", "Meshes/Hospital/" + id}}, renderer})}});
        }
    }
    const auto physical = [&](const char* suffix, const char* name, const MeshBucket& bucket, bool walkable,
                              const char* layer) {
        if (bucket.Empty()) return;
        const std::string id = prefix + suffix;
        const std::string mesh = WriteMesh(id, bucket);
        json object = {{"id", id},
                       {"name", name},
                       {"components",
                        json::array({{{"type", "MeshCollider"}, {"mesh", mesh}},
                                     {{"type", "NavMeshSource"}, {"mesh", mesh}, {"walkable", walkable}}})}};
        if (!parent.empty()) object["parent"] = parent;
        if (layer) object["layer"] = layer;
        objects.push_back(object);
    };
    physical("structure", "Structure", meshes.solid, false, nullptr);
    physical("walkway", "Walkway", meshes.walk, true, nullptr);
    physical("furniture_guard", "Furniture Guard", meshes.furnitureGuard, false, "Ignore Raycast");
}

// Bars on a landing's edge from xFrom to xTo along z, standing on the floor at y: drawn as posts
// and rails, solid as one wall to the railing's height.
void LevelBuilder::AddRailing(Meshes& meshes, const std::string& owner, float xFrom, float xTo, float y, float z,
                              const std::string& where) {
    const float tile = Tile("metal", where), depth = 0.05f;
    MeshBucket& drawn = meshes.Drawn(owner, "metal");
    const int bars = std::max(2, static_cast<int>(std::ceil((xTo - xFrom) / 0.14f)));
    for (int i = 0; i <= bars; ++i) {
        const float x = std::clamp(xFrom + (xTo - xFrom) * static_cast<float>(i) / static_cast<float>(bars),
                                   xFrom + 0.015f, xTo - 0.015f);
        const float half = (i == 0 || i == bars || i % 6 == 0) ? 0.03f : 0.01f;
        drawn.AddBox({{x - half, y, z + depth * 0.5f - half},
                      {x + half, y + RAILING_HEIGHT - 0.05f, z + depth * 0.5f + half}},
                     tile);
    }
    drawn.AddBox({{xFrom, y + RAILING_HEIGHT - 0.06f, z - 0.01f}, {xTo, y + RAILING_HEIGHT, z + depth + 0.01f}}, tile);
    drawn.AddBox({{xFrom, y + 0.1f, z}, {xTo, y + 0.14f, z + depth}}, tile);
    meshes.solid.AddBox({{xFrom, y, z}, {xTo, y + RAILING_HEIGHT, z + depth}}, tile);
}

// A pale strip over the nose of a step (or of a landing where the way down begins), at
// `edgeZ` with the tread lying towards `towards` (+1 or -1 along z): under the flashlight a
// flight of one concrete would read as a slope; the strips show every step. Drawn only, a few
// millimetres proud, so nothing walks or collides differently.
void LevelBuilder::AddNosing(Meshes& meshes, const std::string& owner, float xFrom, float xTo, float top, float edgeZ,
                             int towards, const std::string& where) {
    const float width = 0.06f, inset = 0.04f;
    const float near = edgeZ - static_cast<float>(towards) * 0.004f, far = edgeZ + static_cast<float>(towards) * width;
    meshes.Drawn(owner, "stair_nosing")
        .AddBox({{xFrom + inset, top - 0.03f, std::min(near, far)}, {xTo - inset, top + 0.004f, std::max(near, far)}},
                Tile("stair_nosing", where), tools::FACE_ALL & ~tools::FACE_YNEG);
}

// A stair shaft: landings at each floor it serves, two flights between floors round a middle
// wall, walls with the doorways of its floors, floor volumes on the flights both ways and a lamp
// over each landing. It stands at the origin (world coordinates) outside every floor, so it is
// drawn from any floor.
void LevelBuilder::AddShaft(const json& shaft, const std::map<int, std::vector<Cut>>& cutsByFloor) {
    const std::string id = Text(shaft, "id");
    const std::string where = "building.json: shaft '" + id + "'";
    const std::vector<float> rect = Numbers(shaft, "rect", 4, where);
    const std::vector<float> floors = Numbers(shaft, "floors", 2, where);
    const int low = static_cast<int>(floors[0]), high = static_cast<int>(floors[1]);
    const float x0 = rect[0], z0 = rect[1], x1 = rect[2], z1 = rect[3], xm = (x0 + x1) * 0.5f;
    const float run = 10 * 0.3f, midDepth = 1.5f;
    const float zL = z0 + midDepth + run;  // the south edge of each floor's landing
    if (zL >= z1 - 1.0f)
        throw PlanError{where + ": too shallow for its flights (needs " + std::to_string(midDepth + run + 1.0f) +
                        " m)"};
    const std::string walls = Text(shaft, "walls", "concrete"), ground = Text(shaft, "floor", "concrete");
    const float wallTile = Tile(walls, where), groundTile = Tile(ground, where);
    const float S = plan.storey, t = WALL_HALF;
    Meshes meshes(baker, Vector3::Zero());
    const std::string owner = "shaft";
    objects.push_back({{"id", id}, {"name", Text(shaft, "name", id)}});
    const auto stairLamp = [&](const std::string& lampId, Vector3 at, float intensity, float range) {
        const json color = {0.8, 0.85, 0.78};
        objects.push_back({{"id", lampId},
                           {"name", "Stair Lamp"},
                           {"parent", id},
                           {"position", {at.x, at.y, at.z}},
                           {"components", json::array({{{"type", "Light"},
                                                        {"lightType", "Point"},
                                                        {"color", color},
                                                        {"intensity", intensity},
                                                        {"range", range},
                                                        {"static", true},
                                                        {"baked", true}},
                                                       {{"type", "CeilingLamp"}, {"Floor", -1}}})}});
        baker.AddLamp({at, ColorOf(color, where) * intensity, range, 0.0f, STAIR_LAMPS});
    };

    for (int f = low; f <= high; ++f) {
        const float y = S * static_cast<float>(f);
        // Walls, one storey band at a time so each floor's doorways cut only their own band.
        std::vector<Cut> cuts;
        const auto found = cutsByFloor.find(f);
        if (found != cutsByFloor.end()) cuts = found->second;
        const float bottom = f == low ? -SLAB : 0.0f, top = f == high ? plan.ceiling : S;
        const auto band = [&](bool alongX, float a, float b, float c0, float c1, float across, unsigned faces) {
            const std::vector<tools::Opening> openings = OpeningsIn(cuts, alongX, a, b, across, -bottom);
            for (const Box& piece : tools::CutWall(alongX, a, b, c0, c1, y + bottom, y + top, openings)) {
                meshes.Drawn(owner, walls).AddBox(piece, wallTile, faces);
                meshes.solid.AddBox(piece, wallTile);
            }
        };
        band(true, x0, x1, z0, z0 + t, z0, tools::FACE_ZPOS);
        band(true, x0, x1, z1 - t, z1, z1, tools::FACE_ZNEG);
        band(false, z0 + t, z1 - t, x0, x0 + t, x0, tools::FACE_XPOS | tools::FACE_ZPOS | tools::FACE_ZNEG);
        band(false, z0 + t, z1 - t, x1 - t, x1, x1, tools::FACE_XNEG | tools::FACE_ZPOS | tools::FACE_ZNEG);
        // The middle wall between the flights.
        const Box middle{{xm - t, y + bottom, z0 + midDepth}, {xm + t, y + top, zL}};
        meshes.Drawn(owner, walls).AddBox(middle, wallTile);
        meshes.solid.AddBox(middle, wallTile);

        const Box landing{{x0, y - SLAB, f == low ? z0 : zL}, {x1, y, z1}};
        meshes.Drawn(owner, ground).AddBox(landing, groundTile, tools::FACE_YPOS | tools::FACE_ZNEG | tools::FACE_YNEG);
        meshes.walk.AddBox(landing, 1.0f);
        if (f == low) {
            // Under the first flight up the headroom is too low to stand: a solid plinth.
            const Box plinth{{x0, y, z0 + midDepth}, {xm - t, y + S * 0.5f, zL}};
            meshes.Drawn(owner, walls).AddBox(plinth, wallTile);
            meshes.solid.AddBox(plinth, wallTile);
        }
        if (f == high) {
            const Box roof{{x0, y + plan.ceiling, z0}, {x1, y + plan.ceiling + CEILING_SLAB, z1}};
            meshes.Drawn(owner, "ceiling").AddBox(roof, Tile("ceiling", where), tools::FACE_YNEG);
            meshes.solid.AddBox(roof, 1.0f);
            // No flight leads up from the top landing: its east half looks down onto the flight
            // below, and a railing stands where the floor ends.
            AddRailing(meshes, owner, xm + t, x1 - t, y, zL, where);
        }
        // The edge where the way down begins, painted like every step's nose.
        if (f > low) AddNosing(meshes, owner, x0 + t, xm - t, y, zL, +1, where);
        // A lamp over each landing and each half landing, always on: the stairs are the way between floors.
        stairLamp(id + "_lamp_" + std::to_string(f), {x0 + (x1 - x0) * 0.5f, y + 2.7f, z1 - 1.5f}, 0.7f, 6.5f);
        meshes.Drawn(owner, "lamp_lit")
            .AddBox({{xm - 0.3f, y + plan.ceiling - 0.4f, z1 - 1.6f}, {xm + 0.3f, y + plan.ceiling - 0.35f, z1 - 1.4f}},
                    1.0f, tools::FACE_YNEG);
        if (f == low) continue;

        // From floor f down to f - 1: the west flight to the half landing, the east flight on down.
        const float mid = y - S * 0.5f;
        for (const Box& step : tools::Flight(x0 + t, xm - t, zL - run, +1, mid, y,
                                             static_cast<int>(std::lround(S * 0.5f / STEP_RISE)), mid)) {
            meshes.Drawn(owner, ground).AddBox(step, groundTile, tools::FACE_ALL & ~tools::FACE_YNEG);
            meshes.walk.AddBox(step, 1.0f);
            AddNosing(meshes, owner, step.min.x, step.max.x, step.max.y, step.min.z, +1, where);
        }
        for (const Box& step : tools::Flight(xm + t, x1 - t, zL, -1, y - S, mid,
                                             static_cast<int>(std::lround(S * 0.5f / STEP_RISE)), y - S)) {
            meshes.Drawn(owner, ground).AddBox(step, groundTile, tools::FACE_ALL & ~tools::FACE_YNEG);
            meshes.walk.AddBox(step, 1.0f);
            AddNosing(meshes, owner, step.min.x, step.max.x, step.max.y, step.max.z, -1, where);
        }
        const Box half{{x0, mid - 0.25f, z0}, {x1, mid, z0 + midDepth}};
        meshes.Drawn(owner, ground).AddBox(half, groundTile, tools::FACE_ALL);
        meshes.walk.AddBox(half, 1.0f);
        AddNosing(meshes, owner, xm + t, x1 - t, mid, z0 + midDepth, -1, where);
        stairLamp(id + "_lamp_half_" + std::to_string(f), {xm, mid + 2.6f, z0 + 0.75f}, 0.45f, 5.0f);

        // Floor volumes: near the top of the way down (into f, for those climbing) and near its
        // foot (into f - 1, for those descending); each is live only on the floor it leads away from.
        const auto volume = [&](const std::string& vid, float vx0, float vx1, float vy, int enable, int disable) {
            objects.push_back(
                {{"id", vid},
                 {"name", "Floor Volume " + std::to_string(disable) + " to " + std::to_string(enable)},
                 {"parent", id},
                 {"layer", "FloorRenderersTrigger"},
                 {"position", {(vx0 + vx1) * 0.5f, vy + 1.2f, zL - 0.9f}},
                 {"components",
                  json::array(
                      {{{"type", "BoxCollider"}, {"size", {vx1 - vx0, 2.4f, 0.8f}}, {"isTrigger", true}},
                       {{"type", "FloorRenderersTrigger"}, {"FloorToEnable", enable}, {"FloorToDisable", disable}}})}});
        };
        volume(id + "_volume_up_" + std::to_string(f), x0 + t, xm - t, y - 0.6f, f, f - 1);
        volume(id + "_volume_down_" + std::to_string(f), xm + t, x1 - t, y - S + 0.2f, f - 1, f);
    }
    EmitMeshes(meshes, id + "_", id, {{owner, Text(shaft, "name", id)}}, {STAIR_LAMPS}, Vector3::Zero());
}

void LevelBuilder::FillFloorData() {
    json triggers = json::array();
    for (const json& object : objects) {
        if (!object.contains("components")) continue;
        for (const json& component : object["components"]) {
            if (component.value("type", "") == "FloorRenderersTrigger")
                triggers.push_back({{"object", object["id"]}, {"type", "FloorRenderersTrigger"}});
        }
    }
    json floorData = json::array();
    for (const std::string& parent : floorParents) floorData.push_back({{"RenderersParents", {parent}}});
    for (json& object : objects) {
        if (!object.contains("components")) continue;
        for (json& component : object["components"]) {
            if (component.value("type", "") != "FloorRenderersController") continue;
            component["FloorRenderersData"] = floorData;
            component["FloorTriggers"] = triggers;
        }
    }
}

// A render optimizer switches its renderers one by one by their distance from the player; a
// batch of them would only ever fall back to drawing them singly, so they are not marked static.
void LevelBuilder::KeepDistanceCulledApart() {
    // Two ways to be listed: an object named directly, or a parent whose whole subtree counts. One
    // optimizer may use both, so the two are collected independently.
    std::set<std::string> culled, culledParents;
    for (const json& object : objects) {
        for (const json& component : object.value("components", json::array())) {
            if (component.value("type", "") != "RenderOptimizer") continue;
            if (component.contains("RenderersParent") && component["RenderersParent"].is_string()) {
                culledParents.insert(component["RenderersParent"].get<std::string>());
            }
            for (const json& listed : component.value("Renderers", json::array())) {
                if (listed.is_object() && listed.contains("object")) culled.insert(listed["object"].get<std::string>());
            }
        }
    }
    std::map<std::string, std::string> parentOf;
    for (const json& object : objects) {
        if (object.contains("parent") && object["parent"].is_string()) parentOf[object["id"]] = object["parent"];
    }
    // Climbs from the object itself towards the root, so the named parent counts as well as what
    // hangs below it. The limit of 64 steps ends the climb if parents in a plan form a ring.
    const auto underCulledParent = [&](std::string id) {
        for (int depth = 0; depth < 64; ++depth) {
            if (culledParents.count(id)) return true;
            const auto up = parentOf.find(id);
            if (up == parentOf.end()) return false;
            id = up->second;
        }
        return false;
    };
    for (json& object : objects) {
        const std::string id = object.value("id", "");
        if (!object.contains("components") || (!culled.count(id) && !underCulledParent(id))) continue;
        for (json& component : object["components"]) {
            // Touches renderers alone; the `static` mark of a light stays. Erasing a key that is
            // absent does nothing, so objects without the mark need no test.
            if (component.value("type", "") == "MeshRenderer") component.erase("static");
        }
    }
}

// Door frames and the carcass of a cabinet are pieces of templates the plans place: the game
// builds them as boxes the size of their colliders (DoorDressing). Those whose renderer is
// marked static never move, so they stop the baked light as the walls round them do, and under
// a floor they carry baked light of their own (their own mesh, given to the piece through the
// instance's "set"). Pieces that move (door leaves, a cabinet's door) are never static and so
// cast no baked shade: it would stay where the door no longer is.
//
// A piece outside every floor (a stairwell's doors) is drawn from every floor, but its outer
// side is lit by the lamps of the floor it opens onto, which burn only while the player is on
// that floor: it only casts shade, and is lit as the game goes.
void LevelBuilder::BakeStaticTemplatePieces() {
    const std::filesystem::path templates = folder.parent_path() / "Templates";
    std::map<std::string, json> loaded;
    std::map<std::string, int> floorOf;
    for (std::size_t f = 0; f < floorParents.size(); ++f) floorOf[floorParents[f]] = static_cast<int>(f);
    std::map<std::string, const json*> byId;
    for (const json& o : objects) byId[o.value("id", "")] = &o;
    // The world place of what an object hangs under, and the id of the topmost of its parents.
    const auto parentPlace = [&](const json& object, const std::string& where, std::string& top) {
        std::vector<const json*> chain;
        top = object.value("id", "");
        for (const json* at = &object; at->contains("parent") && (*at)["parent"].is_string();) {
            const std::string parent = (*at)["parent"].get<std::string>();
            const auto up = byId.find(parent);
            if (up == byId.end() || chain.size() > 64)
                throw PlanError{where + ": its parent '" + parent + "' is not in the scene"};
            at = up->second;
            chain.push_back(at);
            top = parent;
        }
        Placement world;
        for (auto it = chain.rbegin(); it != chain.rend(); ++it) world = world.Then(LocalPlacement(**it, where));
        return world;
    };

    for (json& instance : objects) {
        if (!instance.contains("template") || !instance["template"].is_string()) continue;
        const std::string name = instance["template"].get<std::string>(), id = instance.value("id", "");
        const std::string where = "object '" + id + "' (template " + name + ")";
        if (!loaded.count(name)) loaded[name] = ReadJson(templates / (name + ".json"));
        if (!loaded[name].contains("objects") || !loaded[name]["objects"].is_array())
            throw PlanError{where + ": the template holds no objects"};
        const json& pieces = loaded[name]["objects"];
        std::map<std::string, const json*> pieceById;
        const json* templateRoot = nullptr;
        for (const json& piece : pieces) {
            pieceById[piece.value("id", "")] = &piece;
            if (!piece.contains("parent")) templateRoot = &piece;
        }
        if (!templateRoot) throw PlanError{where + ": the template has no root object"};
        // The root stands where the instance puts it, or where the template does.
        json rootPlace = *templateRoot;
        for (const char* key : {"position", "rotation", "scale"}) {
            if (instance.contains(key)) rootPlace[key] = instance[key];
        }
        std::string top;
        const Placement root = parentPlace(instance, where, top).Then(LocalPlacement(rootPlace, where));
        const auto floor = floorOf.find(top);
        const json overrides = instance.value("set", json::object());
        json added = json::object();

        for (const json& piece : pieces) {
            if (!piece.contains("parent") || piece.contains("template") || !piece.value("active", true)) continue;
            if (!piece.contains("components") || !piece["components"].is_array()) continue;
            const json *filter = nullptr, *renderer = nullptr, *collider = nullptr;
            for (const json& component : piece["components"]) {
                const std::string type = component.value("type", "");
                if (type == "MeshFilter") filter = &component;
                if (type == "MeshRenderer") renderer = &component;
                if (type == "BoxCollider") collider = &component;
            }
            if (!renderer || !renderer->value("static", false) || !collider || !filter) continue;
            // Only the boxes the game makes from their colliders: a mesh of its own is no box.
            if (filter->contains("mesh") || filter->contains("box") || filter->contains("plane") ||
                filter->contains("quad"))
                continue;
            const std::string pieceId = piece.value("id", "");
            const std::string at = where + ": piece '" + pieceId + "'";
            // A piece the instance changes is no longer what the template says it is.
            bool changed = false;
            for (const auto& [key, value] : overrides.items()) changed = changed || key.rfind(pieceId + "/", 0) == 0;
            if (changed) continue;

            // Up the template from the piece to the root.
            Placement local;
            for (const json* step = &piece; step->contains("parent");) {
                local = LocalPlacement(*step, at).Then(local);
                const std::string parent = (*step)["parent"].get<std::string>();
                const auto up = pieceById.find(parent);
                if (up == pieceById.end() || up->second == &piece)
                    throw PlanError{at + ": no parent '" + parent + "' in the template"};
                step = up->second;
            }
            const Placement placed = root.Then(local);
            const std::vector<float> size = Numbers(*collider, "size", 3, at);
            Vector3 center;
            if (collider->contains("center")) {
                const std::vector<float> c = Numbers(*collider, "center", 3, at);
                center = {c[0], c[1], c[2]};
            }
            const Vector3 extent{size[0], size[1], size[2]};
            const Box box{center - extent * 0.5f, center + extent * 0.5f};
            baker.AddOccluder({placed.position + box.min, placed.position + box.max}, placed.position, placed.yaw);
            if (floor == floorOf.end()) continue;

            // The box the game would make of the piece (DoorDressing), cut into cells so the light
            // and shade along a tall frame are kept.
            engine::Mesh mesh = *engine::MeshBuilder::Box(extent, Meshes::DRAWN_CELL);
            for (Vector3& vertex : mesh.Vertices) vertex = vertex + center;
            const std::string meshId = id + "_" + pieceId;
            BakedMesh& waiting = baked.emplace_back(BakedMesh{meshId, std::move(mesh)});
            baker.Queue(waiting.mesh, {floor->second, STAIR_LAMPS}, placed.position, placed.yaw);
            added[pieceId + "/MeshFilter.mesh"] = "Meshes/Hospital/" + meshId;
        }
        for (const auto& [key, value] : added.items()) instance["set"][key] = value;
    }
}

int LevelBuilder::Build() {
    const json building = ReadJson(folder / "building.json");
    plan.storey = Number(building, "storey", plan.storey);
    plan.ceiling = Number(building, "ceiling", plan.ceiling);
    plan.materials = building.value("materials", json::object());
    for (const json& shaft : building.value("shafts", json::array())) groupsAtOrigin.insert(Text(shaft, "id"));
    PassObjects(building.value("objects", json::array()), "", 0.0f);

    std::map<int, std::vector<Cut>> cutsByFloor;
    std::vector<std::pair<int, json>> floorPlans;
    for (const json& name : building.value("floors", json::array())) {
        const std::string file = name.get<std::string>();
        const json floorPlan = ReadJson(folder / file);
        const int floor = floorPlan.value("floor", -1);
        if (floor < 0 || floor > 3) throw PlanError{file + ": 'floor' must be 0 to 3"};
        cutsByFloor[floor] = ReadCuts(floorPlan, file);
        floorPlans.emplace_back(floor, floorPlan);
    }
    for (const json& shaft : building.value("shafts", json::array())) AddShaft(shaft, cutsByFloor);

    floorParents.assign(4, "");
    for (const auto& [floor, floorPlan] : floorPlans) {
        const std::string file = "floor_" + std::to_string(floor) + ".json";
        const std::string parent = "floor_" + std::to_string(floor), prefix = "f" + std::to_string(floor) + "_";
        const float y = plan.storey * static_cast<float>(floor);
        floorParents[static_cast<std::size_t>(floor)] = parent;
        objects.push_back({{"id", parent}, {"name", floorPlan.value("name", parent)}, {"position", {0, y, 0}}});
        const std::vector<Room> rooms = ReadRooms(floorPlan, file);
        const Vector3 offset{0, y, 0};
        Meshes meshes(baker, offset);
        std::map<std::string, std::string> names;
        for (const Room& room : rooms) {
            AddRoom(meshes, room, cutsByFloor[floor], file);
            names[room.id] = room.name;
        }
        AddProps(meshes, floorPlan, rooms, prefix, file);
        AddLamps(meshes, floorPlan, rooms, prefix, floor, parent, 0.0f, file);
        EmitMeshes(meshes, prefix, parent, names, {floor, STAIR_LAMPS}, offset);
        AddDoors(floorPlan, parent, y, file);
        PassObjects(floorPlan.value("objects", json::array()), parent, y);
    }
    for (const std::string& parent : floorParents) {
        if (parent.empty()) throw PlanError{"building.json: 'floors' must list a plan for each of the floors 0 to 3"};
    }
    FillFloorData();
    KeepDistanceCulledApart();
    BakeStaticTemplatePieces();
    WriteBakedMeshes();

    const std::filesystem::path scene = out / "Scenes" / "hospital.json";
    std::filesystem::create_directories(scene.parent_path());
    std::ofstream file(scene, std::ios::trunc);
    // One object a line: the scene stays readable in a diff and quick to parse.
    file << "{\"objects\": [\n";
    for (std::size_t i = 0; i < objects.size(); ++i)
        file << "  " << objects[i].dump() << (i + 1 < objects.size() ? ",\n" : "\n");
    file << "]}\n";
    if (!file) throw PlanError{scene.string() + ": cannot be written"};
    return meshesWritten + 1;
}

}  // namespace

int main(int argc, char** argv) {
    const tools::GeneratorArgs args = tools::GeneratorArgs::Parse(argc, argv, "levelgen", "--plan");
    if (args.list) {
        std::printf("level\tScenes/hospital\nlevel\tMeshes/Hospital/*\n");
        return 0;
    }
    // `extra` holds the value of --plan, the option named in the call to Parse. Wrong usage exits
    // with 2, before anything is written.
    if (args.out.empty() || args.group.empty() || args.extra.empty()) {
        std::fprintf(stderr, "usage: nightward_levelgen --out DIR --group level --plan DIR [--stamp FILE]\n");
        return 2;
    }
    int made = 0, failed = 0;
    if (args.Makes("level")) {
        // PlanError does not derive from std::exception, so it needs its own handler. The general
        // one takes what the JSON and file system libraries throw, such as a field of the wrong
        // type. Either way the run counts as one failure.
        try {
            made = LevelBuilder(args.extra, args.out).Build();
        } catch (const PlanError& error) {
            std::fprintf(stderr, "levelgen: %s\n", error.text.c_str());
            failed = 1;
        } catch (const std::exception& error) {
            std::fprintf(stderr, "levelgen: %s\n", error.what());
            failed = 1;
        }
    }
    // Also reached when another group was asked for; both counts are then 0.
    return tools::FinishGeneration("levelgen", args, made, failed, "files");
}
