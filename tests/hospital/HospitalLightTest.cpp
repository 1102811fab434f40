// The hospital's light as the level build baked it: every surface of the building carries its
// steady lamps' light and shade, those lamps are not lit a second time, the flickering ones are
// lit as the game goes, beds shade the floor under them, every steady lamp leaves its pool, and
// the door frames and the final cabinet carry the light of where they stand.
#include <algorithm>
#include <fstream>
#include <set>

#include <nlohmann/json.hpp>

#include "engine/render/Light.h"
#include "engine/render/MeshRenderer.h"
#include "game/rendering/CeilingLamp.h"
#include "game/rendering/FloorRenderersController.h"
#include "tests/hospital/HospitalTest.h"

using namespace engine;

namespace {

constexpr float STOREY = 4.0f;

class HospitalLight : public test::HospitalTest {
protected:
    void SetUp() override { Load(0); }

    struct FloorPoint {
        Vector3 at;
        Color light;
    };
    // The walked surfaces of a floor: vertices facing up at the floor's own height.
    static std::vector<FloorPoint> FloorSurface(int floor) {
        std::vector<FloorPoint> points;
        for (MeshRenderer* renderer : game::FloorRenderersController::Instance()->RenderersOfFloor(floor)) {
            const Mesh* mesh = renderer->DrawnMesh();
            if (!mesh || !mesh->HasBakedLight()) continue;
            const Matrix4x4 toWorld = renderer->GetTransform().LocalToWorldMatrix();
            for (std::size_t i = 0; i < mesh->Vertices.size(); ++i) {
                const Vector3 at = toWorld.MultiplyPoint3x4(mesh->Vertices[i]);
                if (mesh->Normals[i].y > 0.9f && std::fabs(at.y - STOREY * static_cast<float>(floor)) < 0.01f) {
                    points.push_back({at, mesh->BakedLight[i]});
                }
            }
        }
        return points;
    }
    static const FloorPoint* Nearest(const std::vector<FloorPoint>& points, float x, float z) {
        const FloorPoint* best = nullptr;
        float bestDistance = 1e9f;
        for (const FloorPoint& p : points) {
            const float d = (p.at.x - x) * (p.at.x - x) + (p.at.z - z) * (p.at.z - z);
            if (d < bestDistance) {
                bestDistance = d;
                best = &p;
            }
        }
        return best;
    }
};

TEST_F(HospitalLight, EveryBuildingSurfaceCarriesBakedLightAndOnlySteadyLampsAreBakedIntoIt) {
    int steady = 0, flickering = 0;
    for (const game::CeilingLamp* lamp : SceneManager::FindObjectsOfType<game::CeilingLamp>()) {
        const Light* light = lamp->Object().GetComponent<Light>();
        ASSERT_NE(light, nullptr);
        EXPECT_EQ(light->Baked, !lamp->Flickers) << lamp->Object().Name() << " " << lamp->Object().Id();
        (lamp->Flickers ? flickering : steady) += 1;
    }
    EXPECT_GT(steady, 20);
    EXPECT_GT(flickering, 0);
    int surfaces = 0;
    for (const MeshRenderer* renderer : SceneManager::FindObjectsOfType<MeshRenderer>()) {
        const Mesh* mesh = renderer->DrawnMesh();
        if (!renderer->Static || !mesh || mesh->Name.find("Meshes/Hospital/") == std::string::npos) continue;
        ++surfaces;
        EXPECT_EQ(mesh->BakedLight.size(), mesh->Vertices.size()) << mesh->Name;
    }
    EXPECT_GT(surfaces, 100);
}

TEST_F(HospitalLight, BedsShadeTheFloorAndEverySteadyLampLeavesItsPool) {
    std::ifstream file(std::string(NIGHTWARD_ASSETS_DIR) + "/Level/floor_3.json");
    const nlohmann::json plan = nlohmann::json::parse(file);
    const std::vector<FloorPoint> wards = FloorSurface(3);
    ASSERT_GT(wards.size(), 500u);
    std::vector<float> ambient;
    for (const FloorPoint& p : wards) ambient.push_back(p.light.a);
    std::nth_element(ambient.begin(), ambient.begin() + static_cast<long>(ambient.size() / 2), ambient.end());
    const float median = ambient[ambient.size() / 2];
    EXPECT_GT(median, 0.75f) << "most of the floor is open";

    int beds = 0;
    for (const nlohmann::json& prop : plan["props"]) {
        if (prop.value("kind", "") != "bed") continue;
        ++beds;
        const float x = prop["at"][0].get<float>(), z = prop["at"][1].get<float>();
        const FloorPoint* under = Nearest(wards, x, z);
        ASSERT_NE(under, nullptr);
        EXPECT_LT(under->light.a, median * 0.6f) << "the floor under the bed at " << x << ", " << z;
    }
    EXPECT_GT(beds, 5);

    for (int floor = 0; floor < 4; ++floor) {
        const std::vector<FloorPoint> surface = FloorSurface(floor);
        for (const game::CeilingLamp* lamp : SceneManager::FindObjectsOfType<game::CeilingLamp>()) {
            if (lamp->Floor != floor || lamp->Flickers) continue;
            const Vector3 at = lamp->GetTransform().Position();
            const Light& light = *lamp->Object().GetComponent<Light>();
            // What it gives the floor straight below it in the open (the shader's fall-off), of
            // which the brightest of the floor within a metre and a half of its foot keeps at
            // least a third, shade and all.
            const float height = at.y - STOREY * static_cast<float>(floor),
                        x2 = height * height / (light.Range * light.Range);
            const float open =
                (light.Tint.r + light.Tint.g + light.Tint.b) * light.Intensity * (1 - x2) * (1 - x2) / (1 + 4 * x2);
            float brightest = 0;
            for (const FloorPoint& p : surface) {
                if ((p.at.x - at.x) * (p.at.x - at.x) + (p.at.z - at.z) * (p.at.z - at.z) < 1.5f * 1.5f) {
                    brightest = std::max(brightest, p.light.r + p.light.g + p.light.b);
                }
            }
            EXPECT_GT(brightest, open / 3) << "under " << lamp->Object().Id() << " on floor " << floor;
        }
    }
}

// A frame's faces that look into its doorway see it open (a door leaf casts no baked shade: it
// moves); a frame baked where it does not stand (turned the wrong way, on the wrong floor) would
// be lit from inside the wall. Frames of the stairwells' doors are drawn from every floor and
// lit by the lamps that burn: they carry no baked light.
TEST_F(HospitalLight, DoorFramesCarryTheLightOfTheDoorwayTheyStandIn) {
    std::set<const Transform*> floors;
    for (int floor = 0; floor < game::FloorRenderersController::FLOOR_COUNT; ++floor) {
        for (const Ref<Transform>& parent : game::FloorRenderersController::Instance()
                                                ->FloorRenderersData[static_cast<std::size_t>(floor)]
                                                .RenderersParents) {
            floors.insert(parent.Get());
        }
    }
    int baked = 0, unbaked = 0;
    for (const MeshRenderer* renderer : SceneManager::FindObjectsOfType<MeshRenderer>()) {
        const std::string name = renderer->Object().Name();
        if (name.rfind("Frame ", 0) != 0) continue;
        Transform& frame = renderer->GetTransform();
        const Mesh* mesh = renderer->DrawnMesh();
        ASSERT_NE(mesh, nullptr) << name;
        EXPECT_TRUE(renderer->Static) << name;
        const std::string where = frame.Parent()->Object().Id() + "/" + name;
        if (!floors.count(frame.Root())) {
            EXPECT_FALSE(mesh->HasBakedLight()) << where;
            ++unbaked;
            continue;
        }
        ++baked;
        ASSERT_EQ(mesh->BakedLight.size(), mesh->Vertices.size()) << where;
        const Vector3 doorway = frame.Parent()->Position() + Vector3{0, 1.1f, 0};
        const Matrix4x4 toWorld = frame.LocalToWorldMatrix();
        float open = 0;
        int facing = 0;
        for (std::size_t i = 0; i < mesh->Vertices.size(); ++i) {
            const Vector3 at = toWorld.MultiplyPoint3x4(mesh->Vertices[i]);
            const Vector3 towards = doorway - at, normal = toWorld.MultiplyVector(mesh->Normals[i]).Normalized();
            if (Vector3::Dot(normal, towards.Normalized()) < 0.3f) continue;
            open += mesh->BakedLight[i].a;
            ++facing;
        }
        ASSERT_GT(facing, 0) << where;
        EXPECT_GT(open / static_cast<float>(facing), 0.55f) << where;
    }
    EXPECT_GT(baked, 90);
    EXPECT_GT(unbaked, 10);
}

// The cabinet's carcass never moves: it carries its light, and its inside is in its own shade.
TEST_F(HospitalLight, TheFinalCabinetIsDarkInside) {
    SceneObject* cabinet = SceneManager::Find("Final Cabinet");
    ASSERT_NE(cabinet, nullptr);
    const auto ambient = [&](const char* piece, Vector3 facing) {
        Transform* part = cabinet->GetTransform().Find(piece);
        EXPECT_NE(part, nullptr) << piece;
        if (!part) return 0.0f;
        const Mesh* mesh = part->Object().GetComponent<MeshRenderer>()->DrawnMesh();
        EXPECT_TRUE(mesh && mesh->HasBakedLight()) << piece;
        if (!mesh || !mesh->HasBakedLight()) return 0.0f;
        float sum = 0;
        int count = 0;
        for (std::size_t i = 0; i < mesh->Vertices.size(); ++i) {
            if (Vector3::Dot(part->LocalToWorldMatrix().MultiplyVector(mesh->Normals[i]), facing) < 0.9f) continue;
            sum += mesh->BakedLight[i].a;
            ++count;
        }
        return count ? sum / static_cast<float>(count) : 0.0f;
    };
    const float top = ambient("Top", Vector3::Up()), shelf = ambient("Shelf", Vector3::Up());
    EXPECT_GT(top, 0.4f) << "its top is open but for the wall behind it";
    EXPECT_LT(shelf, top * 0.5f);
}

}  // namespace
