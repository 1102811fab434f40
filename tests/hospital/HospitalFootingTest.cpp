// The player's body on the hospital's floors, walked with the forward key as a player walks it:
// into every kind of furniture the plans place, from each side there is room to come from, and
// off the edge of every stair landing where no flight leads down. It keeps to its floor: it
// never climbs furniture and never drops off a landing.
#include <algorithm>
#include <cmath>
#include <fstream>
#include <map>

#include <nlohmann/json.hpp>

#include "engine/data/Layers.h"
#include "engine/input/ScriptedInput.h"
#include "engine/math/Quaternion.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Physics.h"
#include "engine/render/Camera.h"
#include "game/player/Player.h"
#include "tests/hospital/HospitalTest.h"
#include "tools/level/LevelProps.h"

using namespace engine;

namespace {

constexpr float STOREY = 4.0f;

nlohmann::json Plan(const std::string& file) {
    std::ifstream in(std::string(NIGHTWARD_LEVEL_PLANS) + "/" + file);
    return nlohmann::json::parse(in, nullptr, false);
}

struct PlacedProp {
    std::string kind;
    int floor;
    Vector3 at;  // world, on its floor
    float yaw;
    tools::Box footprint;  // of its solid parts, in its own frame
};

// The first of each kind of furniture in the plans that stands in the way of a walker.
std::vector<PlacedProp> OneOfEachKind() {
    std::map<std::string, PlacedProp> kinds;
    for (int floor = 3; floor >= 0; --floor) {
        const auto plan = Plan("floor_" + std::to_string(floor) + ".json");
        EXPECT_FALSE(plan.is_discarded()) << floor;
        if (plan.is_discarded()) continue;
        for (const auto& prop : plan["props"]) {
            const std::string kind = prop.value("kind", "");
            std::vector<tools::PropPart> parts;
            if (kinds.count(kind) || !tools::PropParts(kind, prop.value("width", 1.0f), parts)) continue;
            tools::Box footprint{{INFINITY, 0, INFINITY}, {-INFINITY, 0, -INFINITY}};
            for (const tools::PropPart& part : parts) {
                if (part.box.max.y <= 0.05f) continue;  // papers on the floor: walked over
                footprint.min = {std::min(footprint.min.x, part.box.min.x), 0,
                                 std::min(footprint.min.z, part.box.min.z)};
                footprint.max = {std::max(footprint.max.x, part.box.max.x), 0,
                                 std::max(footprint.max.z, part.box.max.z)};
            }
            if (footprint.min.x > footprint.max.x) continue;
            kinds[kind] = {kind,
                           floor,
                           {prop["at"][0].get<float>(), STOREY * static_cast<float>(floor) + prop.value("y", 0.0f),
                            prop["at"][1].get<float>()},
                           prop.value("yaw", 0.0f),
                           footprint};
        }
    }
    std::vector<PlacedProp> list;
    for (auto& [kind, prop] : kinds) list.push_back(prop);
    return list;
}

// How far `feet` stand from the prop's footprint, across the floor.
float DistanceToFootprint(const PlacedProp& prop, Vector3 feet) {
    const Vector3 local = Quaternion::Inverse(Quaternion::Euler(0, prop.yaw, 0)) * (feet - prop.at);
    const float dx = std::max({prop.footprint.min.x - local.x, 0.0f, local.x - prop.footprint.max.x});
    const float dz = std::max({prop.footprint.min.z - local.z, 0.0f, local.z - prop.footprint.max.z});
    return std::sqrt(dx * dx + dz * dz);
}

class HospitalFooting : public test::HospitalTest {
protected:
    struct Walk {
        float lowest = INFINITY, highest = -INFINITY;  // of the feet, while `judged` held
        std::vector<Vector3> path;                     // the feet, every frame
    };
    // Stands the body at `feet` turned to `yaw` and holds the forward key for `seconds`, judging
    // its height wherever `judged` says it should keep to the floor it started on.
    template <typename Judged>
    static Walk WalkFrom(Vector3 feet, float yaw, float seconds, Judged judged) {
        PlayerBody().SetPositionAndRotation(feet, Quaternion::Euler(0, yaw, 0));
        Frames(10);
        Walk walk;
        ScriptedInput::Press("w");
        for (int i = 0; i < static_cast<int>(seconds * 60); ++i) {
            Frames(1);
            const Vector3 at = PlayerBody().Position();
            walk.path.push_back(at);
            if (!judged(at)) continue;
            walk.lowest = std::min(walk.lowest, at.y);
            walk.highest = std::max(walk.highest, at.y);
        }
        ScriptedInput::Release("w");
        return walk;
    }
    static Walk WalkFrom(Vector3 feet, float yaw, float seconds) {
        return WalkFrom(feet, yaw, seconds, [](Vector3) { return true; });
    }
    // Whether a body could start at `feet` and walk `distance` towards `direction` with nothing
    // but what it walks into at the end: floor under it at its height, no wall on the way.
    static bool RoomToWalk(Vector3 feet, Vector3 direction, float distance) {
        RaycastHit down;
        if (!Physics::Raycast(feet + Vector3{0, 1.5f, 0}, Vector3::Down(), down, 2.0f)) return false;
        if (std::fabs(down.Point.y - feet.y) > 0.03f) return false;
        for (const float height : {0.2f, 0.9f, 1.6f}) {
            RaycastHit ahead;
            if (Physics::Raycast(feet + Vector3{0, height, 0}, direction, ahead, distance)) return false;
        }
        return true;
    }
};

TEST_F(HospitalFooting, TheBodyWalksIntoEveryKindOfFurnitureAndNeverClimbsIt) {
    Load(0);
    Frames(150);
    const std::vector<PlacedProp> props = OneOfEachKind();
    ASSERT_GE(props.size(), 10u) << "the plans' furniture was not read";
    for (const PlacedProp& prop : props) {
        SCOPED_TRACE(prop.kind);
        const Quaternion turn = Quaternion::Euler(0, prop.yaw, 0);
        const Vector3 centre = (prop.footprint.min + prop.footprint.max) * 0.5f;
        struct Side {
            Vector3 outward;  // in the prop's frame
            float reach;      // from its centre to its footprint's edge that way
        };
        const Side sides[] = {{Vector3::Right(), prop.footprint.max.x - centre.x},
                              {Vector3::Left(), centre.x - prop.footprint.min.x},
                              {Vector3::Forward(), prop.footprint.max.z - centre.z},
                              {Vector3::Back(), centre.z - prop.footprint.min.z}};
        int walked = 0, reached = 0;
        for (const Side& side : sides) {
            const Vector3 outward = turn * side.outward;
            const Vector3 edge = prop.at + turn * Vector3{centre.x, 0, centre.z} + outward * side.reach;
            // A stride and a half out from the edge, so the body reaches it walking.
            const Vector3 start = edge + outward * 0.9f + Vector3{0, 0.02f, 0};
            if (!RoomToWalk(start, -outward, 0.55f)) continue;
            ++walked;
            const Walk walk = WalkFrom(start, std::atan2(-outward.x, -outward.z) * 57.29578f, 2.5f);
            float closest = INFINITY;
            for (const Vector3& at : walk.path) closest = std::min(closest, DistanceToFootprint(prop, at));
            // A neighbour in a row or the wall behind may take the blow instead.
            reached += closest < 0.4f;
            EXPECT_LT(walk.highest, prop.at.y + 0.08f)
                << "the body climbed it from " << side.outward.x << ", " << side.outward.z;
            EXPECT_GT(walk.lowest, prop.at.y - 0.08f) << "the body fell from its floor beside it";
        }
        EXPECT_GT(walked, 0) << "no side of it to walk into: the test saw nothing of it";
        EXPECT_GT(reached, 0) << "the body came up against it from no side";
    }
}

TEST_F(HospitalFooting, NoLandingLetsTheBodyDropWhereNoFlightLeadsDown) {
    Load(0);
    Frames(150);
    const auto building = Plan("building.json");
    ASSERT_FALSE(building.is_discarded());
    int landings = 0;
    for (const auto& shaft : building["shafts"]) {
        const float x0 = shaft["rect"][0], x1 = shaft["rect"][2], z1 = shaft["rect"][3];
        const float xm = (x0 + x1) * 0.5f;
        for (int floor = shaft["floors"][0].get<int>(); floor <= shaft["floors"][1].get<int>(); ++floor) {
            SCOPED_TRACE(shaft.value("id", "") + " floor " + std::to_string(floor));
            ++landings;
            const float y = STOREY * static_cast<float>(floor);
            // The way down starts from the west half of each landing; the east half leads up the
            // next flight or ends at an edge. Walked straight at it and slanting along it both
            // ways; a body that slants over to the west half may go down there, as it should.
            const auto overEastHalf = [xm](Vector3 at) { return at.x > xm + 0.05f; };
            for (const float x : {xm + 0.5f, xm + 1.5f, x1 - 0.5f}) {
                for (const float yaw : {180.0f, 160.0f, 200.0f}) {
                    const Walk walk = WalkFrom({x, y + 0.02f, z1 - 1.2f}, yaw, 4.0f, overEastHalf);
                    EXPECT_GT(walk.lowest, y - 0.08f)
                        << "dropped off the landing walking from x " << x << " at yaw " << yaw;
                }
            }
        }
    }
    EXPECT_GE(landings, 4);
}

// The view never sinks into what the body presses against: the camera's near plane lies inside
// the body at every screen shape, and walked into a wall, a corner and a closed door the camera
// keeps the body's radius from them, so the screen shows the surface, not the inside of it.
TEST_F(HospitalFooting, PressingIntoWallsCornersAndDoorsKeepsTheViewOutOfThem) {
    Load(0);
    Frames(150);
    game::Player* player = SceneManager::FindObjectOfType<game::Player>();
    ASSERT_NE(player, nullptr);
    const Transform& eye = *player->Camera;
    const Camera* camera = eye.Object().GetComponent<Camera>();
    const CapsuleCollider* body = player->GetComponent<CapsuleCollider>();
    ASSERT_NE(camera, nullptr);
    ASSERT_NE(body, nullptr);
    const float radius = body->Radius();
    for (const float aspect : {1280.0f / 720.0f, 720.0f / 1280.0f, 2400.0f / 1080.0f}) {
        const float halfHeight = camera->NearClipPlane * std::tan(camera->FieldOfView * 0.5f * 3.14159265f / 180.0f);
        const float corner = std::sqrt(camera->NearClipPlane * camera->NearClipPlane +
                                       halfHeight * halfHeight * (1.0f + aspect * aspect));
        EXPECT_LT(corner, radius) << "the near plane reaches out of the body at aspect " << aspect;
    }
    struct Press {
        const char* what;
        Vector3 from;  // feet, floor 3
        float yaw;
    };
    const Press presses[] = {{"the corridor's wall", {30.0f, 12.05f, 10.0f}, 0.0f},
                             {"the wall at a slant", {30.0f, 12.05f, 10.0f}, 35.0f},
                             {"the corridor's end corner", {40.6f, 12.05f, 10.4f}, 45.0f},
                             {"a closed door", {27.0f, 12.05f, 10.0f}, 180.0f}};
    for (const Press& press : presses) {
        SCOPED_TRACE(press.what);
        WalkFrom(press.from, press.yaw, 2.5f);
        Physics::SyncTransforms();
        RaycastHit hit;
        const int solid = Layers::GetMask({"Default", "Doors"});
        ASSERT_TRUE(Physics::Raycast(eye.Position(), eye.Forward(), hit, 3.0f, solid)) << "walked into nothing";
        EXPECT_GT(hit.Distance, radius - 0.05f) << "the eye came up to " << hit.Distance << " m from it";
    }
}

}  // namespace
