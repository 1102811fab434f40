/*
 * Builds scenes and templates from JSON through SceneFile and inspects the objects that come out.
 * Two small components are registered with TypeRegistry under the names the JSON uses, which is
 * what lets a file fill their fields and bind calls to their methods. Some tests load fixture
 * files by name, others hand JSON text to BuildScene, and broken text must give a false result
 * with one message. Engine, Resources and SceneFile keep state between tests, so the fixture
 * resets it and sets the asset roots before scenes are registered.
 */
#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"
#include "engine/data/CallbackList.h"
#include "engine/data/Resources.h"
#include "engine/data/SceneFile.h"
#include "engine/data/TypeRegistry.h"

using namespace engine;

namespace {

// The order matters: a file may give the state by number, so 2 must stay Flicker. Messages about a
// bad state list the names in the order of their registration.
enum class LampState { Off, On, Flicker };

class TestDoor;

// Tint, State and Door are registered and can be set from a file. The other members only record
// what the callbacks did, so a file that names one of them is refused.
class TestLamp : public Component {
public:
    Color Tint;
    LampState State = LampState::Off;
    Ref<TestDoor> Door;
    float brightness = 1;
    std::string said;
    // Keeps the pointer from the last call and is not cleared when that object is destroyed, so
    // the tests compare it and never follow it.
    SceneObject* aimedAt = nullptr;
    void SetBrightness(float value) { brightness = value; }
    void Say(const std::string& text) { said = text; }
    void Aim(SceneObject* target) { aimedAt = target; }
};

// Serves as a door and also as the switch in the scenes, because its Opened list can hold calls to
// other objects.
class TestDoor : public Component {
public:
    float Speed = 1;
    bool IsLocked = false;
    Ref<Transform> Leaf;
    std::vector<std::string> LockedMessagesIDs;
    CallbackList Opened;
    // Differs from Opened only in its first letter: this counts calls of Open, while Opened is the
    // list of calls read from the file.
    int opened = 0;
    void Open() { ++opened; }
};

class SceneFiles : public ::testing::Test {
protected:
    // Runs once for the whole suite, so these registrations have to outlast the resets made around
    // each test. The enum goes in ahead of the lamp, whose State field uses it.
    static void SetUpTestSuite() {
        TypeRegistry::RegisterEnum<LampState>(
            {{"Off", LampState::Off}, {"On", LampState::On}, {"Flicker", LampState::Flicker}});
        TypeRegistry::Register<TestLamp>("TestLamp")
            .Field("Tint", &TestLamp::Tint)
            .Field("State", &TestLamp::State)
            .Field("Door", &TestLamp::Door)
            .Method("SetBrightness", &TestLamp::SetBrightness)
            .Method("Say", &TestLamp::Say)
            .Method("Aim", &TestLamp::Aim);
        TypeRegistry::Register<TestDoor>("TestDoor")
            .Field("Speed", &TestDoor::Speed)
            .Field("IsLocked", &TestDoor::IsLocked)
            .Field("Leaf", &TestDoor::Leaf)
            .Field("LockedMessagesIDs", &TestDoor::LockedMessagesIDs)
            .Field("Opened", &TestDoor::Opened)
            .Method("Open", &TestDoor::Open);
    }
    void SetUp() override {
        Engine::ResetForTests();
        Resources::ResetForTests();
        // The game's assets after the fixtures, for the game's table of layer names.
        Resources::SetRoots({std::string(NIGHTWARD_TEST_FIXTURES) + "/data", NIGHTWARD_ASSETS_DIR});
        SceneFile::ClearCache();
        // Comes after the roots are set. The first test then loads "ward" by name without
        // registering it.
        SceneFile::RegisterAll();
    }
    void TearDown() override {
        // Also ends a capture left running when an assertion leaves the loop over broken files
        // early, before that loop's own call.
        Log::StopCapture();
        Engine::ResetForTests();
        Resources::ResetForTests();
    }
};

}  // namespace

TEST_F(SceneFiles, FixtureSceneLoadsTemplatesOverridesReferencesAndCallbacks) {
    ASSERT_TRUE(SceneManager::LoadScene("ward"));
    Scene& scene = SceneManager::ActiveScene();

    SceneObject* lampObject = scene.FindById("lamp");
    ASSERT_NE(lampObject, nullptr);
    auto* lamp = lampObject->GetComponent<TestLamp>();
    EXPECT_EQ(lampObject->Tag(), "Light");
    EXPECT_EQ(lampObject->GetTransform().Parent()->Object().Name(), "Hall");
    EXPECT_NEAR(lampObject->GetTransform().LocalEulerAngles().x, 90.0f, 1e-3f);
    EXPECT_EQ(lamp->State, LampState::Flicker);
    EXPECT_FLOAT_EQ(lamp->Tint.b, 0.6f);

    SceneObject* doorA = scene.FindById("door_a");
    ASSERT_NE(doorA, nullptr);
    EXPECT_EQ(doorA->Name(), "Door Frame");
    EXPECT_EQ(doorA->Layer(), 10);
    auto* door = doorA->GetComponent<TestDoor>();
    // The reference leads to the component on door_a, not just to the object.
    EXPECT_EQ(lamp->Door.Get(), door);
    EXPECT_FLOAT_EQ(door->Speed, 1.5f);
    EXPECT_FALSE(door->IsLocked);
    ASSERT_TRUE(door->Leaf);
    // An object made from a template gets its instance's id in front of its own, so door_a/leaf
    // and door_b/leaf can live in one scene.
    EXPECT_EQ(door->Leaf->Object().Id(), "door_a/leaf");
    EXPECT_EQ(door->Leaf->Position(), (Vector3{4.5f, 0, 0}));
    EXPECT_EQ(door->LockedMessagesIDs, (std::vector<std::string>{"door_locked"}));
    EXPECT_FLOAT_EQ(door->Leaf->Object().GetComponent<TestLamp>()->Tint.g, 128.0f / 255.0f);

    SceneObject* doorB = scene.FindById("door_b");
    EXPECT_FALSE(doorB->ActiveSelf());
    EXPECT_TRUE(doorB->GetComponent<TestDoor>()->IsLocked) << "instance override";
    // This lamp is blue where the one in door_a is not expected to be: two instances of one
    // template hold separate values.
    EXPECT_FLOAT_EQ(scene.FindById("door_b/leaf")->GetComponent<TestLamp>()->Tint.b, 1.0f);
    EXPECT_FLOAT_EQ(scene.FindById("door_b/leaf")->GetComponent<TestLamp>()->Tint.r, 0.0f);

    auto* trigger = scene.FindById("switch")->GetComponent<TestDoor>();
    // Four calls, each checked by its effect below: the door counts an opening, the lamp gets a
    // brightness, door_b is switched on and the lamp is given a text.
    EXPECT_EQ(trigger->Opened.Count(), 4);
    trigger->Opened.Invoke();
    EXPECT_EQ(door->opened, 1);
    EXPECT_FLOAT_EQ(lamp->brightness, 2.0f) << "an int constant reaches a float parameter";
    EXPECT_TRUE(doorB->ActiveSelf());
    EXPECT_EQ(lamp->said, "ready");

    // A call whose target has been destroyed is skipped.
    SceneManager::Destroy(doorA);
    // The frame lets the destruction take effect before the list runs again. After it doorA and
    // door must not be followed, so the remaining checks go through the lamp.
    Engine::RunFrame(0.02f);
    trigger->Opened.Invoke();
    EXPECT_FLOAT_EQ(lamp->brightness, 2.0f);
    EXPECT_FALSE(lamp->Door) << "references to destroyed components read as empty";
}

// An object handed to a call as its constant argument may be removed long before the call runs;
// the call then gets no object instead of the address where it used to be.
TEST_F(SceneFiles, CallbackObjectArgumentReadsAsNoneOnceDestroyed) {
    // The scene comes from a function instead of a file; the result of BuildScene tells the
    // manager whether loading worked. Aim takes an object, so its argument "target" is read as an
    // object id and not as a text.
    SceneManager::RegisterScene("aiming", [](Scene& scene) {
        return SceneFile::BuildScene(R"({"objects": [
            {"id": "lamp", "components": [{"type": "TestLamp"}]},
            {"id": "target"},
            {"id": "switch", "components": [{"type": "TestDoor",
                "Opened": [{"target": "lamp", "type": "TestLamp", "method": "Aim", "argument": "target"}]}]}
        ]})",
                                     "aiming.json", scene);
    });
    ASSERT_TRUE(SceneManager::LoadScene("aiming"));
    Scene& scene = SceneManager::ActiveScene();
    auto* lamp = scene.FindById("lamp")->GetComponent<TestLamp>();
    SceneObject* target = scene.FindById("target");
    const CallbackList& opened = scene.FindById("switch")->GetComponent<TestDoor>()->Opened;

    opened.Invoke();
    EXPECT_EQ(lamp->aimedAt, target);

    SceneManager::Destroy(target);
    Engine::RunFrame(0.02f);
    lamp->aimedAt = &lamp->Object();  // so that a call that passes nothing shows
    opened.Invoke();
    // The lamp is alive, so the call does run, with null for the destroyed argument. It is skipped
    // only when the object it is made on is gone.
    EXPECT_EQ(lamp->aimedAt, nullptr);
}

TEST_F(SceneFiles, TemplatesInstantiateFromFiles) {
    // The name is that of a template file under Templates; that a component type is also called
    // TestDoor plays no part.
    SceneObject* door = SceneManager::Instantiate("TestDoor", {1, 0, 2}, Quaternion::Identity());
    ASSERT_NE(door, nullptr);
    EXPECT_TRUE(door->GetComponent<TestDoor>()->IsActiveAndEnabled());
    EXPECT_NE(door->GetTransform().Find("leaf"), nullptr);

    // An override written inside a template names that template's own objects.
    SceneObject* room = SceneManager::Instantiate("TestRoom");
    ASSERT_NE(room, nullptr);
    Transform* lamp = room->GetTransform().Find("lamp");
    // Find goes by the object's name, which the door's template sets to "Door Frame".
    Transform* roomDoor = room->GetTransform().Find("Door Frame");
    ASSERT_NE(lamp, nullptr);
    ASSERT_NE(roomDoor, nullptr);
    // The room redirects the door's Leaf to its own lamp in place of the leaf that comes with the
    // door.
    EXPECT_EQ(roomDoor->Object().GetComponent<TestDoor>()->Leaf.Get(), lamp);
}

// The text is a std::string because one case is put together at run time. The message is a part
// that the log line must contain, not the whole line.
struct BrokenFile {
    const char* what;
    std::string text;
    const char* message;
};

// Faults come in two layers. Text that cannot be parsed is reported by line and column, as with
// 1e999, which no double can hold. Text that parses but does not fit is reported by object and
// field, as with -1e300, which is a valid double but too large for the float in Speed.
TEST_F(SceneFiles, BrokenFilesAreRefusedWithAMessageThatPointsAtTheFault) {
    // Lines and columns count from 1. The first text has 13 characters, so its missing end is at
    // column 14. In the nesting case 33 characters come before the brackets and three levels are
    // already open, so the bracket at column 34 is level 4 and the one at column 287 is level 257,
    // the first beyond the limit of 256.
    const BrokenFile cases[] = {
        {"cut short", "{\"objects\": [", "broken.json: not valid JSON at line 1, column 14"},
        {"stray comma", "{\"objects\": [\n  {\"id\": \"a\",}\n]}",
         "broken.json: not valid JSON at line 2, column 14: syntax error while parsing object key"},
        {"no object list", "{\"things\": []}", "broken.json: expected {\"objects\": [...]}"},
        {"unknown type", R"({"objects": [{"id": "a", "components": [{"type": "Nope"}]}]})",
         "object 'a': unknown component type 'Nope'"},
        {"unknown field", R"({"objects": [{"id": "a", "components": [{"type": "TestDoor", "Sped": 1}]}]})",
         "object 'a': field 'Sped': TestDoor has no such field"},
        {"wrong kind", R"({"objects": [{"id": "a", "components": [{"type": "TestDoor", "Speed": "fast"}]}]})",
         "object 'a': field 'Speed': expected a number, found a text"},
        {"unknown enum value", R"({"objects": [{"id": "a", "components": [{"type": "TestLamp", "State": "Dim"}]}]})",
         "field 'State': unknown value 'Dim' (one of: Off, On, Flicker)"},
        {"enum number with no value", R"({"objects": [{"id": "a", "components": [{"type": "TestLamp", "State": 7}]}]})",
         "field 'State': no value numbered 7 (one of: Off, On, Flicker)"},
        {"unknown method",
         R"({"objects": [{"id": "a", "components": [{"type": "TestDoor", "Opened": [{"target": "a", "type": "TestDoor", "method": "Slam"}]}]}]})",
         "field 'Opened[0]': TestDoor has no method 'Slam'"},
        {"unknown object", R"({"objects": [{"id": "a", "components": [{"type": "TestDoor", "Leaf": "ghost"}]}]})",
         "field 'Leaf': no object with id 'ghost'"},
        {"repeated id", R"({"objects": [{"id": "a"}, {"id": "a"}]})", "object 'a': the id is used twice"},
        {"parent cycle", R"({"objects": [{"id": "a", "parent": "b"}, {"id": "b", "parent": "a"}]})",
         "the parents go round in a circle"},
        {"missing parent", R"({"objects": [{"id": "a", "parent": "nowhere"}]})",
         "field 'parent': no object with id 'nowhere'"},
        {"unknown layer", R"({"objects": [{"id": "a", "layer": "Ceiling"}]})", "field 'layer': unknown layer"},
        {"bad vector", R"({"objects": [{"id": "a", "position": [1, 2]}]})", "field 'position': expected [x, y, z]"},
        {"missing template", R"({"objects": [{"id": "a", "template": "Nowhere"}]})", "Templates/Nowhere: no such file"},
        {"bad override", R"({"objects": [{"id": "a", "template": "TestDoor", "set": {"TestDoor.Speeed": 2}}]})",
         "field 'Speeed': TestDoor has no such field"},
        {"unknown key", R"({"objects": [{"id": "a", "colour": 3}]})", "object 'a': unknown key 'colour'"},
        {"number beyond a double", "{\"objects\": [\n {\"id\": \"a\", \"position\": [1e999, 0, 0]}]}",
         "broken.json: not valid JSON at line 2, column 31: number overflow parsing '1e999'"},
        {"number beyond a float",
         R"({"objects": [{"id": "a", "components": [{"type": "TestDoor", "Speed": -1e300}]}]})",
         "object 'a': field 'Speed': the number -1e+300 is too large"},
        {"scale beyond a float", R"({"objects": [{"id": "a", "scale": 1e39}]})",
         "object 'a': field 'scale': the number 1e+39 is too large"},
        {"nested too deep",
         "{\"objects\": [{\"id\": \"a\", \"name\": " + std::string(300, '[') + std::string(300, ']') + "}]}",
         "broken.json: not valid JSON at line 1, column 287: the values nest deeper than 256 levels"},
    };
    for (const BrokenFile& c : cases) {
        SCOPED_TRACE(c.what);
        Log::StartCapture();
        // A new scene for each case, so that the id "a" from an earlier one cannot count as used
        // twice.
        Scene scene("broken");
        EXPECT_FALSE(SceneFile::BuildScene(c.text, "broken.json", scene));
        // Building stops with a single message; one fault must not set off a string of others.
        ASSERT_EQ(Log::Captured().size(), 1u);
        EXPECT_NE(Log::Captured()[0].text.find(c.message), std::string::npos) << Log::Captured()[0].text;
        Log::StopCapture();
    }
    // Empty references are allowed and load as nothing; a value may be given by its number.
    Scene scene("fine");
    EXPECT_TRUE(SceneFile::BuildScene(R"({"objects": [{"id": "a", "components": [{"type": "TestDoor", "Leaf": null},
        {"type": "TestLamp", "State": 2}]}]})",
                                      "fine.json", scene));
    // Counting from 0, the number 2 is the third value. The 7 among the cases above has no value
    // and is refused.
    EXPECT_EQ(scene.FindById("a")->GetComponent<TestLamp>()->State, LampState::Flicker);
}
