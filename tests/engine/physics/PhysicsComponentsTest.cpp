/*
 * Runs colliders, rigid bodies, trigger volumes and ray queries through whole engine frames and
 * checks what scene objects experience. The fixture starts the engine with a floor whose top is at
 * y = 0, and its helpers add players and boxes carrying a TriggerProbe that records entries and
 * exits in order. A Walker moves the player a fixed amount in each physics step, so the distance
 * covered follows from the number of frames run. Scene changes are mostly followed by a few frames
 * before the checks, because physics picks up transforms and layers during a step.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/data/Layers.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsMaterial.h"
#include "engine/physics/Rigidbody.h"
#include "engine/types/EngineSystems.h"

namespace engine {
namespace {

constexpr float FRAME = 0.02f;  // one physics step per frame

// Records the trigger moments its object receives, with the other collider's object name.
class TriggerProbe : public Component {
public:
    std::vector<std::string> Calls;

protected:
    void OnTriggerEntered(Collider& other) override { Calls.push_back("entered " + other.Object().Name()); }
    void OnTriggerLeft(Collider& other) override { Calls.push_back("left " + other.Object().Name()); }
};

// Places its body like the game's mover: two writes per physics step, forward then sideways.
class Walker : public Component {
public:
    // Metres per physics step along the world's x and z; y is ignored. At 0.02 s a step, 0.1 is a
    // speed of 5 m/s.
    Vector3 PerStep;

protected:
    void OnPhysicsStep() override {
        Rigidbody* body = GetComponent<Rigidbody>();
        body->SetPosition(body->Position() + Vector3{0, 0, PerStep.z});
        // Reads the position again instead of reusing the one from before the forward write, which
        // would undo that move.
        body->SetPosition(body->Position() + Vector3{PerStep.x, 0, 0});
        // The yaw goes through the transform while the position goes through the body. At zero the
        // transform is left alone.
        if (TurnPerStep != 0.0f) GetTransform().Rotate({0, TurnPerStep, 0});
    }

public:
    float TurnPerStep = 0.0f;  // degrees of yaw, as the player looks around while walking
};

// Stands for a door script on a door's root, found from a collider on one of its children.
class DoorMarker : public Component {};

class PhysicsComponentsTest : public ::testing::Test {
protected:
    PhysicsComponentsTest() {
        Engine::ResetForTests();
        StartEngineSystems();
        SceneObject& floor = SceneManager::CreateObject("floor");
        // The slab is 1 m thick, so centring it at -0.5 puts its top at y = 0, the height the
        // tests use for a player's feet.
        floor.GetTransform().SetPosition({0, -0.5f, 0});
        floor.AddComponent<BoxCollider>().SetSize({60, 1, 60});
    }
    ~PhysicsComponentsTest() override { Engine::ResetForTests(); }

    SceneObject& AddPlayer(Vector3 feet, Vector3 perStep = {}) {
        SceneObject& player = SceneManager::CreateObject("player");
        player.SetLayer(Layers::NameToLayer("Player"));
        player.GetTransform().SetPosition(feet);
        auto& capsule = player.AddComponent<CapsuleCollider>();
        capsule.SetRadius(0.4f);
        capsule.SetHeight(2.0f);
        // With a height of 2 and its centre 1 m up, the capsule spans 0 to 2 m above the
        // transform, which therefore marks the feet.
        capsule.SetCenter({0, 1, 0});
        player.AddComponent<Rigidbody>();
        // Walker looks up the Rigidbody without checking the result, so a body must be on the same
        // object.
        player.AddComponent<Walker>().PerStep = perStep;
        player.AddComponent<TriggerProbe>();
        return player;
    }

    SceneObject& AddBox(const std::string& name, Vector3 center, Vector3 size, int layer = 0, bool trigger = false) {
        SceneObject& object = SceneManager::CreateObject(name);
        object.SetLayer(layer);
        object.GetTransform().SetPosition(center);
        auto& box = object.AddComponent<BoxCollider>();
        box.SetSize(size);
        box.SetIsTrigger(trigger);
        object.AddComponent<TriggerProbe>();
        return object;
    }

    static void RunFrames(int count) {
        for (int i = 0; i < count; ++i) Engine::RunFrame(FRAME);
    }
    // Works only for objects that carry a TriggerProbe, as those from AddPlayer and AddBox do; the
    // result is not checked for null.
    static std::vector<std::string>& CallsOf(SceneObject& object) { return object.GetComponent<TriggerProbe>()->Calls; }
};

TEST_F(PhysicsComponentsTest, BodyWalkingThroughAVolumeGivesBothSidesOneEntryAndOneExit) {
    // Volumes sit on "Ignore Raycast"; that layer hides them from rays, not from bodies.
    SceneObject& volume = AddBox("volume", {0, 1, 3}, {3, 2, 1}, LayerMask::IGNORE_RAYCAST_LAYER, true);
    SceneObject& player = AddPlayer({0, 0, 0}, {0, 0, 0.1f});
    // 100 steps of 0.1 m make 10 m. The volume spans z = 2.5 to 3.5, so with a radius of 0.4 the
    // player overlaps it from about z = 2.1 to 3.9 and has left it well before the end.
    RunFrames(100);
    EXPECT_EQ(CallsOf(volume), (std::vector<std::string>{"entered player", "left player"}));
    EXPECT_EQ(CallsOf(player), (std::vector<std::string>{"entered volume", "left volume"}));
    // The volume passed straight through: it never blocks.
    EXPECT_GT(player.GetTransform().Position().z, 8.0f);
}

TEST_F(PhysicsComponentsTest, BodyThatStartsInsideAVolumeEntersAtTheFirstStep) {
    SceneObject& volume = AddBox("volume", {0, 1, 0}, {4, 3, 4}, 0, true);
    AddPlayer({0, 0, 0});
    RunFrames(1);
    EXPECT_EQ(CallsOf(volume), (std::vector<std::string>{"entered player"}));
    // Ten more steps inside must add nothing: an entry is reported once, when the overlap begins,
    // not for each step it lasts.
    RunFrames(10);
    EXPECT_EQ(CallsOf(volume), (std::vector<std::string>{"entered player"}));
}

TEST_F(PhysicsComponentsTest, VolumeThatGoesAwayEndsSilentlyAndEntersAfreshWhenBack) {
    struct Case {
        const char* how;
        // Plain function pointers are enough here because the lambdas in the table capture
        // nothing.
        void (*leave)(SceneObject&);
        void (*back)(SceneObject&);
    };
    const Case cases[] = {
        {"collider disabled", [](SceneObject& o) { o.GetComponent<Collider>()->SetEnabled(false); },
         [](SceneObject& o) { o.GetComponent<Collider>()->SetEnabled(true); }},
        {"object deactivated", [](SceneObject& o) { o.SetActive(false); }, [](SceneObject& o) { o.SetActive(true); }},
    };
    for (const Case& c : cases) {
        Engine::ResetForTests();
        SceneObject& volume = AddBox("volume", {0, 1, 0}, {4, 3, 4}, 0, true);
        SceneObject& player = AddPlayer({0, 0, 0});
        RunFrames(2);
        c.leave(volume);
        RunFrames(3);
        EXPECT_EQ(CallsOf(player), (std::vector<std::string>{"entered volume"})) << c.how;
        c.back(volume);
        RunFrames(2);
        // Two entries in a row with no exit between them: going away ended the overlap without a
        // call, yet the overlap was forgotten, or coming back would not count as new.
        EXPECT_EQ(CallsOf(player), (std::vector<std::string>{"entered volume", "entered volume"})) << c.how;
        EXPECT_EQ(CallsOf(volume), (std::vector<std::string>{"entered player", "entered player"})) << c.how;
    }

    // Destroyed inside: the body hears nothing more, and nothing dangles.
    Engine::ResetForTests();
    SceneObject& volume = AddBox("volume", {0, 1, 0}, {4, 3, 4}, 0, true);
    SceneObject& player = AddPlayer({0, 0, 0}, {0, 0, 0.1f});
    RunFrames(2);
    SceneManager::Destroy(&volume);
    // The player walks 6 m further, far beyond the volume's edge at z = 2, so an overlap that was
    // wrongly kept would have had time to report an exit. The volume reference must not be used
    // from here on.
    RunFrames(60);
    EXPECT_EQ(CallsOf(player), (std::vector<std::string>{"entered volume"}));
}

TEST_F(PhysicsComponentsTest, VolumeThatDestroysItselfOnEntryStillLetsTheBodyHearIt) {
    // A phrase volume removes its own object when the player walks in.
    class OneShotVolume : public Component {
    protected:
        // Destroys the object in the middle of trigger delivery. The player's probe reads the
        // other object's name, so that object must still be usable when the player is told, even
        // if the volume hears first.
        void OnTriggerEntered(Collider&) override { SceneManager::Destroy(&Object()); }
    };
    SceneObject& volume = AddBox("phrase", {0, 1, 2}, {3, 2, 1}, 0, true);
    volume.AddComponent<OneShotVolume>();
    SceneObject& player = AddPlayer({0, 0, 0}, {0, 0, 0.1f});
    // Enough steps to walk out past the volume's far side at z = 2.5, so an unwanted exit would
    // show up as well.
    RunFrames(60);
    EXPECT_EQ(CallsOf(player), (std::vector<std::string>{"entered phrase"}));
}

TEST_F(PhysicsComponentsTest, RaysFindCollidersAndTheirComponents) {
    SceneObject& door = SceneManager::CreateObject("door");
    door.AddComponent<DoorMarker>();
    SceneObject& leaf = SceneManager::CreateObject("leaf", &door.GetTransform());
    leaf.SetLayer(Layers::NameToLayer("Doors"));
    leaf.GetTransform().SetLocalPosition({0, 1.1f, 2.0f});
    leaf.AddComponent<BoxCollider>().SetSize({1, 2.2f, 0.1f});
    AddBox("helper", {0, 1.1f, 1.0f}, {1, 1, 0.1f}, LayerMask::IGNORE_RAYCAST_LAYER);
    AddBox("volume", {0, 1.1f, 1.5f}, {1, 1, 0.1f}, 0, true);
    AddPlayer({0, 0, 0});

    // From the camera inside the body: the helper and the volume are passed, the leaf is hit.
    RaycastHit hit;
    // The ray starts inside the player's own capsule, which must not be the collider it reports.
    ASSERT_TRUE(Physics::Raycast({0, 1.7f, 0}, {0, 0, 1}, hit, 2.5f));
    ASSERT_NE(hit.Collider, nullptr);
    EXPECT_EQ(&hit.Collider->Object(), &leaf);
    // The leaf's centre is at z = 2 and it is 0.1 m thick, so its near face is at 1.95.
    EXPECT_NEAR(hit.Distance, 1.95f, 1e-3f);
    // The marker sits on the door's root, not on the leaf that was hit, so the search has to climb
    // to the parent.
    EXPECT_EQ(hit.Collider->Object().GetComponentInParent<DoorMarker>(), door.GetComponent<DoorMarker>());
    EXPECT_TRUE(Physics::Raycast({0, 1.7f, 0}, {0, 0, 1}, 2.5f, Layers::GetMask("Doors")));
    EXPECT_FALSE(Physics::Raycast({0, 1.7f, 0}, {0, 0, 1}, 2.5f, Layers::GetMask("LockPreview")));
    // A reach of 1.9 m ends just short of the face at 1.95.
    EXPECT_FALSE(Physics::Raycast({0, 1.7f, 0}, {0, 0, 1}, 1.9f, Layers::GetMask("Doors")));
}

TEST_F(PhysicsComponentsTest, CollidersFollowTheirTransformsAtTheNextStep) {
    SceneObject& door = SceneManager::CreateObject("door");
    door.GetTransform().SetPosition({0, 1, 3});
    door.AddComponent<BoxCollider>().SetSize({1, 2, 0.1f});
    RaycastHit hit;
    // No frame has run yet: a newly added collider can be hit at once, while the later changes to
    // it are given a step first.
    ASSERT_TRUE(Physics::Raycast({0, 1, 0}, {0, 0, 1}, hit, 10.0f));
    EXPECT_NEAR(hit.Distance, 2.95f, 1e-3f);

    door.GetTransform().SetPosition({0, 1, 5});
    door.GetTransform().SetLocalScale({1, 1, 2});
    RunFrames(1);
    ASSERT_TRUE(Physics::Raycast({0, 1, 0}, {0, 0, 1}, hit, 10.0f));
    // The doubled z scale makes the box 0.2 m thick, so its near face is 5 - 0.1 = 4.9 m away.
    EXPECT_NEAR(hit.Distance, 4.9f, 1e-3f);

    // A layer change is seen too.
    door.SetLayer(Layers::NameToLayer("Doors"));
    RunFrames(1);
    // The old layer must miss as well; a hit on the new one alone would not show that the collider
    // had left the old.
    EXPECT_FALSE(Physics::Raycast({0, 1, 0}, {0, 0, 1}, 10.0f, Layers::GetMask("Default")));
    EXPECT_TRUE(Physics::Raycast({0, 1, 0}, {0, 0, 1}, 10.0f, Layers::GetMask("Doors")));
}

TEST_F(PhysicsComponentsTest, PlayerStopsAtAClosedDoorAndWalksThroughOnceItOpens) {
    // The leaf hangs on a hinge at x = -0.5 and swings 90 degrees to open.
    SceneObject& hinge = SceneManager::CreateObject("hinge");
    hinge.GetTransform().SetPosition({-0.5f, 0, 2});
    AddBox("wall left", {-3.5f, 1.5f, 2.05f}, {6, 3, 0.1f});
    AddBox("wall right", {3.5f, 1.5f, 2.05f}, {6, 3, 0.1f});
    SceneObject& leaf = SceneManager::CreateObject("leaf", &hinge.GetTransform());
    leaf.SetLayer(Layers::NameToLayer("Doors"));
    // Relative to the hinge this centres the leaf at x = 0 with its near face at z = 2, filling
    // the 1 m gap between the two walls.
    leaf.GetTransform().SetLocalPosition({0.5f, 1.1f, 0.05f});
    leaf.AddComponent<BoxCollider>().SetSize({1, 2.2f, 0.1f});
    SceneObject& player = AddPlayer({0, 0, 0}, {0, 0, 0.2f});

    RunFrames(50);
    // The capsule's front touches the leaf at z = 2, which leaves the player's centre one radius
    // short of it. Unhindered, 50 steps would have reached z = 10.
    EXPECT_NEAR(player.GetTransform().Position().z, 2.0f - 0.4f, 0.03f);
    // Swings the leaf away from the player, to lie along z from 2 to 3 at the left edge of the
    // gap. Only the parent moves, so the collider must follow the leaf's world transform.
    hinge.GetTransform().SetEulerAngles({0, -90, 0});
    RunFrames(50);
    EXPECT_GT(player.GetTransform().Position().z, 5.0f);
}

TEST_F(PhysicsComponentsTest, PlayerClimbsStairsPlacedStepByStep) {
    // 0.35 m risers and 0.3 m treads from z = 2 up to 1.4 m, then a landing.
    for (int i = 1; i <= 4; ++i) {
        const float top = 0.35f * static_cast<float>(i);
        // The centre is at half the step's height, so each box stands on the floor. Step 1 covers
        // z = 2.0 to 2.3 and reaches 0.35 m, step 4 covers 2.9 to 3.2 and reaches 1.4 m, level
        // with the landing.
        AddBox("step", {0, top / 2, 2.0f + 0.3f * static_cast<float>(i - 1) + 0.15f}, {2, top, 0.3f});
    }
    AddBox("landing", {0, 0.7f, 6.2f}, {2, 1.4f, 5.0f});
    SceneObject& player = AddPlayer({0, 0, 0}, {0, 0, 0.08f});
    // Adds up to 40 degrees over the 80 frames. Walker moves along world axes, so the path stays
    // straight, and writing the rotation to the transform must not disturb the climb.
    player.GetComponent<Walker>()->TurnPerStep = 0.5f;
    RunFrames(80);
    EXPECT_NEAR(player.GetTransform().Position().y, 1.4f, 0.03f);
    EXPECT_GT(player.GetTransform().Position().z, 4.0f);
}

TEST_F(PhysicsComponentsTest, MovingTheTransformTeleportsTheBody) {
    AddBox("wall", {0, 1.5f, 2}, {20, 3, 0.5f});
    SceneObject& player = AddPlayer({0, 0, 0});
    RunFrames(5);
    // The wall fills z = 1.75 to 2.25, so a move that swept the capsule along would be stopped by
    // it. Walker still writes the body's position in each step, here with no movement, and must
    // not bring the old place back.
    player.GetTransform().SetPosition({0, 0, 4});
    RunFrames(5);
    EXPECT_NEAR(player.GetTransform().Position().z, 4.0f, 1e-3f);
    EXPECT_TRUE(player.GetComponent<Rigidbody>()->IsGrounded());
}

// A body held in the air (no gravity) must stay up however its shape came to be its shape: the
// world's default settings would let it fall.
TEST_F(PhysicsComponentsTest, BodyKeepsItsSettingsHoweverItsShapeJoins) {
    struct Case {
        const char* name;
        bool shapeAddedAfterBody;
        bool shapeSwitchedOffAndOn;
    };
    for (const Case& c :
         {Case{"shape added after the body", true, false}, Case{"shape switched off and on", false, true}}) {
        SCOPED_TRACE(c.name);
        SceneObject& object = SceneManager::CreateObject(c.name);
        object.GetTransform().SetPosition({0, 3, 0});
        // In the first case the body exists without a shape until after gravity is switched off,
        // so the setting has to survive the shape's arrival.
        CapsuleCollider* capsule = c.shapeAddedAfterBody ? nullptr : &object.AddComponent<CapsuleCollider>();
        auto& body = object.AddComponent<Rigidbody>();
        body.SetUseGravity(false);
        if (!capsule) capsule = &object.AddComponent<CapsuleCollider>();
        RunFrames(2);
        if (c.shapeSwitchedOffAndOn) {
            // Off and on again with no frame between, so the shape has left and rejoined before
            // the next step runs.
            capsule->SetEnabled(false);
            capsule->SetEnabled(true);
        }
        // Makes sure the body really uses this capsule; without a shape, staying at the same
        // height would prove nothing about how the shape joined.
        ASSERT_EQ(body.BodyCollider(), capsule);
        RunFrames(20);
        // 20 frames are 0.4 s, in which a body under ordinary gravity would fall almost 0.8 m, far
        // beyond the tolerance.
        EXPECT_NEAR(object.GetTransform().Position().y, 3.0f, 1e-3f);
        // The next case puts its object in the same spot, so this one has to go first.
        SceneManager::Destroy(&object);
        RunFrames(1);
    }
}

TEST_F(PhysicsComponentsTest, SharedMaterialAndBadShapesOnTheFirstCollider) {
    SceneObject& prop = AddBox("prop", {0, 1, 3}, {1, 1, 1});
    auto material = std::make_shared<PhysicsMaterial>();
    material->Name = "environment";
    prop.GetComponent<Collider>()->SetSharedMaterial(material);
    // Compares the pointers: the collider must hold the shared material itself, not a copy of it.
    EXPECT_EQ(prop.GetComponent<Collider>()->SharedMaterial(), material);

    Log::StartCapture();
    SceneObject& broken = SceneManager::CreateObject("broken crate");
    // A NaN size must be reported with the object's name in quotes, so that the log tells which
    // object is at fault.
    broken.AddComponent<BoxCollider>().SetSize({std::nanf(""), 1, 1});
    EXPECT_TRUE(Log::CapturedContains("\"broken crate\""));
    Log::StopCapture();
    RunFrames(2);
    // After two steps with the bad collider in the scene, queries must still work: this ray meets
    // the prop's near face at z = 2.5.
    EXPECT_TRUE(Physics::Raycast({0, 1, 0}, {0, 0, 1}, 10.0f));
}

}  // namespace
}  // namespace engine
