// Distance culling, the environment's physics material, spinning objects and the frame counter,
// played through the scene "distance": a walker among props of one, two and twelve triangles.
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"
#include "engine/data/TypeRegistry.h"
#include "engine/math/Quaternion.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/PhysicsMaterial.h"
#include "engine/physics/SphereCollider.h"
#include "engine/render/MeshRenderer.h"
#include "engine/ui/Text.h"
#include "tests/game/FixtureSceneTest.h"

namespace test {
namespace {

using engine::MeshRenderer;
using engine::Quaternion;

// Loads the scene "distance" before each test, invokes a component by object, type and method
// name, and reads the result back from renderers and colliders. Call and Drawn look objects up in
// the loaded scene, so they work only after SetUp. The fan and counter tests call nothing and let
// time pass instead, since those components run by themselves.
class RenderingUtilitiesTest : public FixtureSceneTest {
protected:
    void SetUp() override {
        FixtureSceneTest::SetUp();
        Load("distance");
    }
    // What a level's call list does.
    static void Call(const std::string& object, const std::string& type, const std::string& method) {
        // A failed assertion here returns from Call only, so the test goes on and its later
        // expectations are still checked.
        ASSERT_TRUE(engine::TypeRegistry::Invoke(Named(object), type, method, {})) << type << "." << method;
    }
    static bool Drawn(const std::string& name) { return Get<MeshRenderer>(name).Enabled(); }
};

TEST_F(RenderingUtilitiesTest, RenderersNearTheWalkerAreDrawnAndSmallOrHiddenOnesAreLeftAlone) {
    struct Case {
        const char* walker;
        engine::Vector3 at;
        bool near, edge, far, quad;
    };
    const Case cases[] = {
        {"at the origin: the edge crate is exactly 10 m away", {0, 0, 0}, true, false, false, true},
        {"by the far crate", {0, 0, 25}, false, false, true, false},
        {"between the crates", {7.5f, 0, 0}, true, true, false, true},
    };
    // The cases share one scene and each starts from what the last one left, so a renderer has to
    // be switched both ways: Near Crate goes on, off, on. The crate at exactly 10 m stays undrawn,
    // which makes the limit exclusive.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.walker);
        Named("Walker").GetTransform().SetPosition(c.at);
        Call("Props Optimizer", "RenderOptimizer", "EnableRenderersDependingOnDistance");
        EXPECT_EQ(Drawn("Near Crate"), c.near);
        EXPECT_EQ(Drawn("Edge Crate"), c.edge);
        EXPECT_EQ(Drawn("Far Crate"), c.far);
        EXPECT_EQ(Drawn("Quad Sign"), c.quad) << "two triangles take part";
        EXPECT_FALSE(Drawn("Triangle Sign")) << "one triangle never does";
        EXPECT_FALSE(Drawn("Hidden Crate")) << "not collected: it was inactive when the optimizer was made";
    }
}

TEST_F(RenderingUtilitiesTest, WithoutAPlayerTheOptimizerChangesNothing) {
    engine::SceneManager::Destroy(&Named("Walker"));
    Frames(1);
    Call("Props Optimizer", "RenderOptimizer", "EnableRenderersDependingOnDistance");
    // These are the states the scene is loaded with, and the reverse of what a walker at the
    // origin produces, so a call that culled anyway would show.
    EXPECT_FALSE(Drawn("Near Crate"));
    EXPECT_TRUE(Drawn("Far Crate"));
}

TEST_F(RenderingUtilitiesTest, EveryActiveObjectsFirstColliderTakesTheEnvironmentMaterial) {
    Call("Materials", "PhysicsMaterials", "SetMaterials");
    const auto& first = Get<engine::BoxCollider>("Near Crate");
    ASSERT_NE(first.SharedMaterial(), nullptr);
    EXPECT_EQ(first.SharedMaterial()->Name, "worn tiles");
    EXPECT_FLOAT_EQ(first.SharedMaterial()->DynamicFriction, 0.3f);
    // Compares addresses: both crates must share one material object, not hold equal copies.
    EXPECT_EQ(Get<engine::BoxCollider>("Edge Crate").SharedMaterial(), first.SharedMaterial());
    EXPECT_EQ(Get<engine::SphereCollider>("Near Crate").SharedMaterial(), nullptr) << "only the first collider";
    EXPECT_EQ(Get<engine::BoxCollider>("Hidden Crate").SharedMaterial(), nullptr) << "inactive objects are skipped";
}

TEST_F(RenderingUtilitiesTest, FansTurnAboutTheirOwnOrTheWorldsAxes) {
    // Both lie on their side (90 degrees about x) and turn 90 degrees a second "about y".
    const Quaternion tilted = Named("Tilted Fan").GetTransform().Rotation();
    const Quaternion level = Named("Level Fan").GetTransform().Rotation();
    Seconds(1.0f);
    const Quaternion quarter = Quaternion::Euler(0, 90, 0);
    // Multiplying the quarter turn on the right applies it in the fan's own frame, on the left in
    // the world's. For a fan lying on its side the two orders give different results.
    EXPECT_LT(Quaternion::Angle(Named("Tilted Fan").GetTransform().Rotation(), tilted * quarter), 0.05f);
    EXPECT_LT(Quaternion::Angle(Named("Level Fan").GetTransform().Rotation(), quarter * level), 0.05f);
}

TEST_F(RenderingUtilitiesTest, TheCounterShowsFiftyAtFiftyFramesASecond) {
    const auto& label = Get<engine::Text>("Frame Counter");
    // 0.9 s ends short of the first full second, and the next 0.2 s carries on to 1.1 s, past it.
    Seconds(0.9f);
    EXPECT_EQ(label.text, "") << "no measure before the first second";
    Seconds(0.2f);
    EXPECT_EQ(label.text, "FPS: 50");
}

}  // namespace
}  // namespace test
