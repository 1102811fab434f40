/*
 * Feeds JSON text to the animation clip loader and checks the clip that comes back, or the null
 * result and the error line logged in its place. The first three tests call Parse directly, with a
 * path that supplies the default name and appears in error lines. The last two write real files to
 * a temporary folder and reach the loader through Resources, which needs its roots set and a
 * loader registered before the first load. Log capture, the resource roots and the loader
 * registration are global state, so the fixture sets up or undoes them around each test.
 */
#include "engine/anim/AnimationClipLoader.h"

#include <gtest/gtest.h>

#include <variant>

#include "engine/anim/AnimationTypes.h"
#include "engine/anim/ClipAnimation.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"
#include "engine/data/Resources.h"
#include "engine/data/TypeRegistry.h"
#include "tests/engine/platform/TemporaryFolder.h"

namespace engine {
namespace {

class AnimationClipLoaderTest : public ::testing::Test {
protected:
    void SetUp() override { Log::StartCapture(); }
    void TearDown() override {
        // Resources and its loader table outlive a test, so both are cleared even after tests that
        // only parse. Otherwise a later test could find a loader or a cached clip it never set up.
        Log::StopCapture();
        Resources::ResetForTests();
        Resources::UnregisterLoader<AnimationClip>();
    }
};

// The curves and events are deliberately out of time order and mix spellings and optional parts,
// so one clip covers sorting, defaults and key formats together.
TEST_F(AnimationClipLoaderTest, ReadsEveryPartOfAClip) {
    auto clip = AnimationClipLoader::Parse(R"({
        "name": "Attack", "length": 2.5, "wrap": "Loop",
        "curves": [
            {"path": "Body/Arm_L", "property": "rotation", "keys": [[0, 0, 0, 0], [1, 0, 270, 0]]},
            {"path": "", "property": "position", "keys": [[1, 0, 2, 0], [0, 0, 0, 0]]},
            {"path": "Head", "property": "Rotation", "blend": "nlerp", "keys": [[0, 0, 0, 0, 1], [2, 0, 0, 0, 2]]},
            {"property": "scale", "keys": [[0, 2, 2, 2]]}
        ],
        "events": [
            {"time": 1.2, "method": "GiveDamageToPlayer"},
            {"time": 0.5, "method": "Say", "argument": "boo"},
            {"time": 0.5, "method": "Count", "argument": 3},
            {"time": 2.5, "method": "Scale", "argument": 0.5},
            {"time": 0, "method": "Show", "argument": true}
        ]})",
                                           "Animations/Monster/Attack.json");
    ASSERT_NE(clip, nullptr);
    EXPECT_EQ(clip->Name(), "Attack");
    EXPECT_FLOAT_EQ(clip->Length(), 2.5f);
    EXPECT_EQ(clip->Wrap(), WrapMode::Loop);

    const auto& curves = clip->Curves();
    ASSERT_EQ(curves.size(), 4u);
    EXPECT_EQ(curves[0].Path(), "Body/Arm_L");
    EXPECT_EQ(curves[0].RotationBlend(), RotationKeys::Euler);
    // Three numbers after the time are Euler angles, blended per angle: halfway from 0 to 270 is
    // 135. Taking the short arc would give 315 instead.
    EXPECT_NEAR(curves[0].SampleRotation(0.5f).EulerAngles().y, 135.0f, 0.01f);
    // The file lists time 1 first. Once sorted, y runs from 0 to 2 over one second, so a quarter
    // of the way is 0.5.
    EXPECT_FLOAT_EQ(curves[1].SampleVector(0.25f).y, 0.5f);  // keys are sorted by time
    // Four numbers after the time make quaternion keys, and only those accept "blend". The capital
    // in "Rotation" also shows that both spellings of the property are read.
    EXPECT_EQ(curves[2].RotationBlend(), RotationKeys::QuaternionNlerp);
    EXPECT_EQ(curves[2].SampleRotation(1.0f), Quaternion::Identity());  // quaternion keys are normalized
    // A curve without "path" gets the empty path, the same as one that spells it out.
    EXPECT_EQ(curves[3].Path(), "");
    EXPECT_EQ(curves[3].Property(), CurveProperty::Scale);

    // In time order the events are 0, 0.5, 0.5, 1.2 and 2.5. The last sits exactly at the clip's
    // length, which is still allowed.
    const auto& events = clip->Events();
    ASSERT_EQ(events.size(), 5u);
    EXPECT_EQ(events[0].FunctionName, "Show");
    EXPECT_EQ(events[0].Argument, Argument(true));
    EXPECT_EQ(events[1].Argument, Argument(std::string("boo")));  // same time: file order kept
    // A whole number arrives as an int and 0.5 as a float, so the comparison checks the type held
    // as well as the value.
    EXPECT_EQ(events[2].Argument, Argument(3));
    EXPECT_EQ(events[3].FunctionName, "GiveDamageToPlayer");
    EXPECT_TRUE(std::holds_alternative<std::monostate>(events[3].Argument));
    EXPECT_EQ(events[4].Argument, Argument(0.5f));
    EXPECT_TRUE(Log::Captured().empty());
}

// With no "length", the last key's time 0.75 is used, and the event at 0.5 is checked against
// that. The name is the file name without folder and extension.
TEST_F(AnimationClipLoaderTest, DefaultsComeFromTheFileNameAndTheLastKey) {
    auto clip = AnimationClipLoader::Parse(R"({"curves": [{"property": "position", "keys": [[0.75, 1, 2, 3]]}],
                                               "events": [{"time": 0.5, "method": "Step"}]})",
                                           "Animations/Walk.json");
    ASSERT_NE(clip, nullptr);
    EXPECT_EQ(clip->Name(), "Walk");
    EXPECT_FLOAT_EQ(clip->Length(), 0.75f);
    EXPECT_EQ(clip->Wrap(), WrapMode::Once);
}

struct DamagedCase {
    const char* label;
    const char* text;
    const char* fragment;  // what the one log line must say
};

TEST_F(AnimationClipLoaderTest, DamagedClipsLogOneLineAndLoadNothing) {
    // Each text breaks one rule and is otherwise valid, which is why most carry "length": 1.
    // Curves and keys are counted from 0, so "curve 1" is the second curve. 1e39 is above the
    // largest float, about 3.4e38, and 9999999999 is above the largest 32-bit int, 2147483647. A
    // sole key at time 0 leaves no positive length to derive.
    const DamagedCase cases[] = {
        {"empty file", "", "not valid JSON"},
        {"cut short", R"({"name": "Walk", "length": 1, "curves": [)", "not valid JSON"},
        {"not an object", "[1, 2]", "one object"},
        {"misspelt key", R"({"lenght": 1})", "\"lenght\""},
        {"unknown wrap", R"({"length": 1, "wrap": "PingPong"})", "PingPong"},
        {"length not a number", R"({"length": "long"})", "\"length\" must be a number"},
        {"zero length", R"({"length": 0})", "more than 0"},
        {"no length to take", R"({"curves": [{"property": "position", "keys": [[0, 1, 1, 1]]}]})", "no \"length\""},
        {"curves not a list", R"({"length": 1, "curves": {}})", "\"curves\" must be a list"},
        {"unknown property", R"({"length": 1, "curves": [{"property": "colour", "keys": [[0, 1, 1, 1]]}]})", "colour"},
        {"no keys", R"({"length": 1, "curves": [{"property": "position", "keys": []}]})", "curve 0 needs \"keys\""},
        {"short key", R"({"length": 1, "curves": [{"property": "position", "keys": [[0, 1, 1]]}]})", "key 0"},
        {"text in a key", R"({"length": 1, "curves": [{"property": "scale", "keys": [[0, 1, "x", 1]]}]})", "key 0"},
        {"mixed rotation keys",
         R"({"length": 1, "curves": [{"property": "rotation", "keys": [[0, 0, 0, 0, 1], [1, 0, 90, 0]]}]})", "key 1"},
        {"zero quaternion", R"({"length": 1, "curves": [{"property": "rotation", "keys": [[0, 0, 0, 0, 0]]}]})",
         "all zero"},
        {"blend on Euler keys",
         R"({"length": 1, "curves": [{"property": "rotation", "blend": "slerp", "keys": [[0, 0, 0, 0]]}]})", "blend"},
        {"negative key time", R"({"length": 1, "curves": [{"property": "position", "keys": [[-1, 0, 0, 0]]}]})",
         "negative"},
        {"number too large", R"({"length": 1e39})", "out of range"},
        {"same curve twice",
         R"({"length": 1, "curves": [{"path": "Arm", "property": "position", "keys": [[0, 0, 0, 0]]},
                                     {"path": "Arm", "property": "position", "keys": [[1, 0, 0, 0]]}]})",
         "curve 1"},
        {"event without method", R"({"length": 1, "events": [{"time": 0.5}]})", "no \"method\""},
        {"event past the end", R"({"length": 1, "events": [{"time": 1.2, "method": "Hit"}]})",
         "past the clip's length"},
        {"event argument a list", R"({"length": 1, "events": [{"time": 0, "method": "Hit", "argument": [1]}]})",
         "\"argument\""},
        {"event argument too big", R"({"length": 1, "events": [{"time": 0, "method": "Hit", "argument": 9999999999}]})",
         "out of range"},
    };
    for (const DamagedCase& c : cases) {
        SCOPED_TRACE(c.label);
        // Capture runs for the whole test, so without this the second case would count two lines.
        Log::ClearCaptured();
        EXPECT_EQ(AnimationClipLoader::Parse(c.text, "Animations/Broken.json"), nullptr);
        // ASSERT rather than EXPECT, because the checks below index the first captured line.
        ASSERT_EQ(Log::Captured().size(), 1u);
        EXPECT_EQ(Log::Captured()[0].level, Log::Level::Error);
        EXPECT_NE(Log::Captured()[0].text.find("Animations/Broken.json"), std::string::npos) << Log::Captured()[0].text;
        EXPECT_NE(Log::Captured()[0].text.find(c.fragment), std::string::npos) << Log::Captured()[0].text;
    }
}

TEST_F(AnimationClipLoaderTest, LoadsByResourcePathAndSharesTheClip) {
    TemporaryFolder folder;
    // Lower-case "loop" is read like "Loop", and a clip may have events without curves.
    folder.Write("Animations/Monster/Attack.json",
                 R"({"length": 2, "wrap": "loop", "events": [{"time": 1.2, "method": "GiveDamageToPlayer"}]})");
    folder.Write("Animations/Monster/Broken.json", R"({"length": 2, "wrap": )");
    Resources::SetRoots({folder.Path()});
    AnimationClipLoader::Register();

    // The resource path leaves out ".json", and the name again comes from the file.
    auto attack = Resources::Load<AnimationClip>("Animations/Monster/Attack");
    ASSERT_NE(attack, nullptr);
    EXPECT_EQ(attack->Name(), "Attack");
    EXPECT_EQ(attack->Wrap(), WrapMode::Loop);
    // Every holder gets the one clip, so an event added through one is seen by all.
    EXPECT_EQ(Resources::Load<AnimationClip>("Animations/Monster/Attack"), attack);

    EXPECT_EQ(Resources::Load<AnimationClip>("Animations/Monster/Broken"), nullptr);
    // Counts the whole test's output, so it also shows that loading the good clip logged nothing.
    EXPECT_EQ(Log::Captured().size(), 1u);
    EXPECT_TRUE(Log::CapturedContains("Broken.json"));
}

TEST_F(AnimationClipLoaderTest, DataFilesGiveAClipAnimationItsClipsByPath) {
    TemporaryFolder folder;
    folder.Write("Animations/Creature/Walk.json", R"({"length": 1, "wrap": "Loop"})");
    folder.Write("Animations/Creature/Attack.json", R"({"length": 2, "wrap": "Loop"})");
    Resources::SetRoots({folder.Path()});
    // The clip loader is not registered separately here; the clip paths below load after this call
    // alone.
    AnimationTypes::Register();
    Engine::ResetForTests();

    const TypeRegistry::Type* type = TypeRegistry::Find("ClipAnimation");
    ASSERT_NE(type, nullptr);
    ClipAnimation& animation = SceneManager::CreateObject("creature").AddComponent<ClipAnimation>();
    FieldContext context;
    context.file = "creature.json";
    // nlohmann::json turns a braced list into an object only when each element is a pair starting
    // with a string. The outer braces therefore become an object, while the two paths under
    // "Clips" stay an array.
    const nlohmann::json fields = {{"Clip", "Animations/Creature/Walk"},
                                   {"Clips", {"Animations/Creature/Walk", "Animations/Creature/Attack"}},
                                   {"PlayAutomatically", false}};
    for (const auto& [name, value] : fields.items()) {
        const auto reader = type->fields.find(name);
        ASSERT_NE(reader, type->fields.end()) << name;
        // Each registered field has a reader that takes the component, the JSON value and the
        // context. It returns false on failure, with the reason in the context.
        EXPECT_TRUE(reader->second(animation, value, context)) << context.Error();
    }
    ASSERT_NE(animation.Clip, nullptr);
    EXPECT_EQ(animation.GetClip("Walk"), animation.Clip);  // the one loaded clip, shared
    ASSERT_NE(animation.GetClip("Attack"), nullptr);
    EXPECT_FALSE(animation.PlayAutomatically);
    EXPECT_TRUE(animation.Play("Attack"));
    EXPECT_TRUE(Log::Captured().empty());
    // The fixture's TearDown does not reset the engine, so the object created here is cleared by
    // the test itself.
    Engine::ResetForTests();
}

}  // namespace
}  // namespace engine
