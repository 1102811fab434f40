#include "engine/anim/ClipAnimation.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/data/TypeRegistry.h"

namespace engine {
namespace {

using Journal = std::vector<std::string>;

// A component whose methods clip events call by name; it writes each call into a journal.
class Listener : public Component {
public:
    Journal* journal = nullptr;
    void Strike() { journal->push_back("Strike"); }
    void Note(std::string text) { journal->push_back(text); }
    void Count(int value) { journal->push_back("Count " + std::to_string(value)); }
    // Cross-fades away from the clip that is calling it.
    void SwitchAway() {
        journal->push_back("SwitchAway");
        GetComponent<ClipAnimation>()->CrossFade("Walk");
    }
};

std::shared_ptr<AnimationClip> MakeClip(const std::string& name, float length, WrapMode wrap) {
    return std::make_shared<AnimationClip>(name, length, wrap);
}

AnimationEvent Event(float time, std::string method, Argument argument = {}) {
    return AnimationEvent{time, std::move(method), std::move(argument)};
}

// A curve that keeps one position all the time.
TransformCurve Hold(const std::string& path, Vector3 position) {
    return TransformCurve(path, CurveProperty::Position, {{0.0f, position}});
}

void ExpectNear(Vector3 actual, Vector3 expected) {
    EXPECT_NEAR(actual.x, expected.x, 1e-4f);
    EXPECT_NEAR(actual.y, expected.y, 1e-4f);
    EXPECT_NEAR(actual.z, expected.z, 1e-4f);
}

class ClipAnimationTest : public ::testing::Test {
protected:
    void SetUp() override {
        Engine::ResetForTests();
        TypeRegistry::Register<Listener>("AnimListener")
            .Method("Strike", &Listener::Strike)
            .Method("Note", &Listener::Note)
            .Method("Count", &Listener::Count)
            .Method("SwitchAway", &Listener::SwitchAway);
        Log::StartCapture();
    }
    void TearDown() override {
        Log::StopCapture();
        Engine::ResetForTests();
    }

    // An object with a clip animation (nothing plays by itself) and a listener.
    ClipAnimation& MakeAnimated(const std::string& name = "monster") {
        object = &SceneManager::CreateObject(name);
        object->AddComponent<Listener>().journal = &journal;
        ClipAnimation& animation = object->AddComponent<ClipAnimation>();
        animation.PlayAutomatically = false;
        return animation;
    }

    static void Run(float seconds, float step = 0.25f) {
        for (int frames = static_cast<int>(std::lround(seconds / step)); frames > 0; --frames) Engine::RunFrame(step);
    }

    int Count(const std::string& entry) const {
        return static_cast<int>(std::count(journal.begin(), journal.end(), entry));
    }

    SceneObject* object = nullptr;
    Journal journal;
};

TEST_F(ClipAnimationTest, LoopingClipCallsItsEventOncePerPass) {
    ClipAnimation& animation = MakeAnimated();
    auto attack = MakeClip("Attack", 2.0f, WrapMode::Loop);
    attack->AddEvent(Event(1.2f, "Strike"));
    animation.AddClip(attack);
    ASSERT_TRUE(animation.Play("Attack"));

    // Real frame times that never land on 1.2 exactly.
    const float frame = 1.0f / 30.0f;
    Run(1.1f, frame);
    EXPECT_EQ(Count("Strike"), 0);
    Run(0.2f, frame);
    EXPECT_EQ(Count("Strike"), 1);
    Run(2.0f * 4, frame);  // four more passes
    EXPECT_EQ(Count("Strike"), 5);
    EXPECT_EQ(animation.CurrentClip(), attack.get());
    EXPECT_TRUE(animation.IsPlaying("Attack"));
}

TEST_F(ClipAnimationTest, EventsAtTheLoopPointAndAtZeroFireOncePerLoop) {
    ClipAnimation& animation = MakeAnimated();
    auto clip = MakeClip("Spin", 1.0f, WrapMode::Loop);
    clip->AddEvent(Event(1.0f, "Note", std::string("end")));
    clip->AddEvent(Event(0.0f, "Note", std::string("start")));
    animation.AddClip(clip);
    animation.Play("Spin");

    // Steps of 0.25 land exactly on every loop point.
    Run(2.75f);
    EXPECT_EQ(journal, (Journal{"start", "end", "start", "end", "start"}));
    journal.clear();
    Run(0.25f);  // time 3.0: the end of the third pass, which is also the start of the fourth
    EXPECT_EQ(journal, (Journal{"end", "start"}));
}

TEST_F(ClipAnimationTest, BigStepFiresEveryCrossedEventOnceInTimeOrder) {
    ClipAnimation& animation = MakeAnimated();
    auto clip = MakeClip("Walk", 4.0f, WrapMode::Loop);
    clip->AddEvent(Event(3.0f, "Note", std::string("C")));
    clip->AddEvent(Event(1.0f, "Note", std::string("A")));
    clip->AddEvent(Event(2.0f, "Count", 7));
    animation.AddClip(clip);
    animation.Play("Walk");

    Time::SetTimeScale(14.0f);
    Engine::RunFrame(0.25f);  // 0 to 3.5 s in one step
    EXPECT_EQ(journal, (Journal{"A", "Count 7", "C"}));
    journal.clear();
    Engine::RunFrame(0.25f);  // 3.5 to 7 s: over the loop point, up to and including 3 s of the second pass
    EXPECT_EQ(journal, (Journal{"A", "Count 7", "C"}));

    // Paused, nothing moves and nothing fires.
    journal.clear();
    Time::SetTimeScale(0.0f);
    const float pausedAt = animation.CurrentTime();
    Run(2.0f);
    EXPECT_TRUE(journal.empty());
    EXPECT_FLOAT_EQ(animation.CurrentTime(), pausedAt);
}

TEST_F(ClipAnimationTest, CrossFadingAwayStopsTheOldClipsEventsWhileItStillBlends) {
    ClipAnimation& animation = MakeAnimated();
    auto attack = MakeClip("Attack", 2.0f, WrapMode::Loop);
    attack->AddEvent(Event(1.25f, "Strike"));
    attack->AddCurve(Hold("", {0, 0, 0}));
    auto walk = MakeClip("Walk", 1.0f, WrapMode::Loop);
    walk->AddCurve(Hold("", {8, 0, 0}));
    animation.AddClip(attack);
    animation.AddClip(walk);
    animation.Play("Attack");
    Run(1.5f);
    ASSERT_EQ(Count("Strike"), 1);

    // A long fade keeps "Attack" in the blend through its next 1.25 s mark (at 3.25 s).
    animation.CrossFade("Walk", 4.0f);
    Run(2.0f);
    EXPECT_EQ(Count("Strike"), 1);
    EXPECT_TRUE(animation.IsPlaying("Attack"));
    EXPECT_NEAR(animation.Weight("Attack"), 0.5f, 1e-4f);
    EXPECT_EQ(animation.CurrentClip(), walk.get());
    ExpectNear(object->GetTransform().LocalPosition(), {4, 0, 0});

    // Fading back to it carries on from where it is, and its events fire again.
    animation.CrossFade("Attack");
    Run(2.0f);
    EXPECT_EQ(Count("Strike"), 2);
    EXPECT_FALSE(animation.IsPlaying("Walk"));
}

TEST_F(ClipAnimationTest, AnEventThatCrossFadesAwayEndsTheRestOfTheStep) {
    ClipAnimation& animation = MakeAnimated();
    auto attack = MakeClip("Attack", 4.0f, WrapMode::Loop);
    attack->AddEvent(Event(1.0f, "Note", std::string("first")));
    attack->AddEvent(Event(1.5f, "SwitchAway"));
    attack->AddEvent(Event(2.0f, "Note", std::string("late")));
    animation.AddClip(attack);
    animation.AddClip(MakeClip("Walk", 1.0f, WrapMode::Loop));
    animation.Play("Attack");

    Time::SetTimeScale(12.0f);
    Engine::RunFrame(0.25f);  // 0 to 3 s: crosses all three, but the second fades away
    EXPECT_EQ(journal, (Journal{"first", "SwitchAway"}));
    EXPECT_EQ(animation.CurrentClip()->Name(), "Walk");
}

TEST_F(ClipAnimationTest, ClearingEventsOfASharedClipSilencesEveryPlayer) {
    auto attack = MakeClip("Attack", 2.0f, WrapMode::Loop);
    ClipAnimation& first = MakeAnimated("first");
    first.AddClip(attack);
    ClipAnimation& second = MakeAnimated("second");
    second.AddClip(attack);
    // Added through one player, seen by both.
    first.GetClip("Attack")->AddEvent(Event(1.2f, "Strike"));
    first.Play("Attack");
    second.Play("Attack");
    Run(1.5f);
    EXPECT_EQ(Count("Strike"), 2);

    second.GetClip("Attack")->ClearEvents();
    EXPECT_TRUE(attack->Events().empty());
    Run(4.0f);
    EXPECT_EQ(Count("Strike"), 2);
}

struct WrapCase {
    const char* label;
    WrapMode wrap;
    float elapsed;
    float expectedX;
    bool stillPlaying;
};

TEST_F(ClipAnimationTest, WrapModesAtAndPastTheEnd) {
    // x runs 0 to 2 over one second; the clip lasts one second.
    const WrapCase cases[] = {
        {"once, halfway", WrapMode::Once, 0.5f, 1.0f, true},
        {"once, at its length it ends on its last pose", WrapMode::Once, 1.0f, 2.0f, false},
        {"once, long after", WrapMode::Once, 3.0f, 2.0f, false},
        {"clamp holds the last key and keeps playing", WrapMode::Clamp, 3.0f, 2.0f, true},
        {"loop starts over", WrapMode::Loop, 2.25f, 0.5f, true},
    };
    for (const WrapCase& c : cases) {
        SCOPED_TRACE(c.label);
        Engine::ResetForTests();
        ClipAnimation& animation = MakeAnimated();
        auto clip = MakeClip("Swing", 1.0f, c.wrap);
        clip->AddCurve(TransformCurve("", CurveProperty::Position, {{0.0f, {0, 0, 0}}, {1.0f, {2, 0, 0}}}));
        animation.Clip = clip;
        animation.Play();
        Run(c.elapsed);
        EXPECT_NEAR(object->GetTransform().LocalPosition().x, c.expectedX, 1e-4f);
        EXPECT_EQ(animation.IsPlaying(), c.stillPlaying);
        EXPECT_EQ(animation.CurrentClip() != nullptr, c.stillPlaying);
    }
}

TEST_F(ClipAnimationTest, OnceClipFiresItsLastEventBeforeItStops) {
    ClipAnimation& animation = MakeAnimated();
    auto clip = MakeClip("Open", 1.0f, WrapMode::Once);
    clip->AddEvent(Event(1.0f, "Note", std::string("done")));
    clip->AddEvent(Event(0.0f, "Note", std::string("begin")));
    animation.AddClip(clip);
    animation.Play("Open");
    Run(3.0f);
    EXPECT_EQ(journal, (Journal{"begin", "done"}));
    EXPECT_FALSE(animation.IsPlaying());
}

TEST_F(ClipAnimationTest, PosesInterpolateOnChildrenByPath) {
    ClipAnimation& animation = MakeAnimated();
    SceneObject& body = SceneManager::CreateObject("Body", &object->GetTransform());
    SceneObject& arm = SceneManager::CreateObject("Arm_L", &body.GetTransform());
    auto clip = MakeClip("Reach", 2.0f, WrapMode::Once);
    clip->AddCurve(TransformCurve("Body/Arm_L", CurveProperty::Position, {{2.0f, {0, 4, 0}}, {0.0f, {0, 0, 0}}}));
    // Euler keys blend per angle: three quarters of a turn in one key pair.
    clip->AddCurve(TransformCurve("Body/Arm_L", CurveProperty::Rotation, {{0.0f, {0, 0, 0}}, {2.0f, {0, 270, 0}}}));
    clip->AddCurve(TransformCurve("Body", CurveProperty::Scale, {{0.0f, {1, 1, 1}}, {2.0f, {3, 3, 3}}}));
    // Quaternion keys take the short arc: from yaw 0 to yaw 270 is a quarter turn back.
    clip->AddCurve(TransformCurve("", {{0.0f, Quaternion::Identity()}, {2.0f, Quaternion::Euler(0, 270, 0)}}));
    clip->AddCurve(Hold("Body/Leg_R", {1, 1, 1}));  // no such child
    animation.AddClip(clip);
    animation.Play("Reach");
    Run(1.0f);

    ExpectNear(arm.GetTransform().LocalPosition(), {0, 2, 0});
    EXPECT_NEAR(Quaternion::Angle(arm.GetTransform().LocalRotation(), Quaternion::Euler(0, 135, 0)), 0.0f, 0.05f);
    ExpectNear(body.GetTransform().LocalScale(), {2, 2, 2});
    EXPECT_NEAR(Quaternion::Angle(object->GetTransform().LocalRotation(), Quaternion::Euler(0, 315, 0)), 0.0f, 0.05f);
    // The missing child is reported once, not every frame.
    Run(0.5f);
    EXPECT_EQ(Log::CapturedCount("Body/Leg_R"), 1);
}

// Euler keys a clip's frames apart blend as the keys' rotations, within a hundredth of a degree
// of blending each angle; pairs further apart than that still blend each angle, to the bit.
TEST_F(ClipAnimationTest, EulerKeysBlendAsRotationsOnlyWhereThePoseStaysWithinAHundredthOfADegree) {
    // In doubles, and of the unit rotations: a float's rounding alone makes hundredths here.
    const auto degreesApart = [](Quaternion a, Quaternion b) {
        const auto dot = [](Quaternion p, Quaternion q) {
            return static_cast<double>(p.x) * q.x + static_cast<double>(p.y) * q.y + static_cast<double>(p.z) * q.z +
                   static_cast<double>(p.w) * q.w;
        };
        const double cosine = std::fabs(dot(a, b)) / std::sqrt(dot(a, a) * dot(b, b));
        return std::acos(std::min(cosine, 1.0)) * 360.0 / 3.14159265358979323846;
    };
    const struct {
        const char* pair;
        Vector3 from, to;
        bool exact;  // blended per angle
    } pairs[] = {
        {"a walking thigh's step", {-24, 3, 2}, {-21.5f, 2.6f, 2.4f}, false},
        {"a jaw opening", {4, 0, 0}, {9, 0, 0}, false},
        {"every angle a little", {10, 20, -5}, {11, 21.5f, -4.5f}, false},
        {"every angle a few degrees (0.06 off as rotations)", {10, 20, -5}, {13, 26, -2}, true},
        {"an arm swung for a blow", {0, 0, 0}, {60, 80, 0}, true},
        {"a spin past half a turn", {0, 0, 0}, {0, 270, 0}, true},
    };
    for (const auto& pair : pairs) {
        const TransformCurve curve("Arm", CurveProperty::Rotation, {{0.0f, pair.from}, {1.0f, pair.to}});
        for (const float t : {0.0f, 0.2f, 0.5f, 0.9f, 1.0f}) {
            const Quaternion perAngle = Quaternion::Euler(Vector3::LerpUnclamped(pair.from, pair.to, t));
            const Quaternion sampled = curve.SampleRotation(t);
            if (pair.exact || t == 0.0f) {
                EXPECT_EQ(sampled, perAngle) << pair.pair << " at " << t;
            } else {
                if (t == 0.5f) {
                    EXPECT_NE(sampled, perAngle) << pair.pair << " blends as rotations";
                }
                EXPECT_LT(degreesApart(sampled, perAngle), TransformCurve::EULER_AS_ROTATIONS_WITHIN_DEGREES)
                    << pair.pair << " at " << t;
            }
        }
    }
}

TEST_F(ClipAnimationTest, CrossFadeBlendsFromTheOldPoseAndReturnsPropertiesOnlyTheOldClipMoved) {
    ClipAnimation& animation = MakeAnimated();
    object->GetTransform().SetLocalScale({1, 1, 1});
    auto stand = MakeClip("Stand", 1.0f, WrapMode::Loop);
    stand->AddCurve(Hold("", {0, 0, 0}));
    stand->AddCurve(TransformCurve("", CurveProperty::Scale, {{0.0f, {3, 3, 3}}}));
    stand->AddCurve(TransformCurve("", CurveProperty::Rotation, {{0.0f, {0, 0, 0}}}));
    auto walk = MakeClip("Walk", 1.0f, WrapMode::Loop);
    walk->AddCurve(Hold("", {10, 0, 0}));
    walk->AddCurve(TransformCurve("", CurveProperty::Rotation, {{0.0f, {0, 90, 0}}}));
    animation.AddClip(stand);
    animation.AddClip(walk);
    animation.Play("Stand");
    Run(0.25f);
    ExpectNear(object->GetTransform().LocalScale(), {3, 3, 3});

    animation.CrossFade("Walk", 1.0f);
    Run(0.25f);
    ExpectNear(object->GetTransform().LocalPosition(), {2.5f, 0, 0});
    ExpectNear(object->GetTransform().LocalScale(), {2.5f, 2.5f, 2.5f});
    // Rotations blend as a normalized weighted sum.
    const Quaternion quarterWay = Quaternion::Nlerp(Quaternion::Identity(), Quaternion::Euler(0, 90, 0), 0.25f);
    EXPECT_NEAR(Quaternion::Angle(object->GetTransform().LocalRotation(), quarterWay), 0.0f, 0.05f);
    Run(0.75f);
    ExpectNear(object->GetTransform().LocalPosition(), {10, 0, 0});
    // Only "Stand" scaled the object: with it gone the scale is back where it was.
    ExpectNear(object->GetTransform().LocalScale(), {1, 1, 1});
    EXPECT_FALSE(animation.IsPlaying("Stand"));
    EXPECT_FLOAT_EQ(animation.Weight("Walk"), 1.0f);
}

TEST_F(ClipAnimationTest, PlayingTheCurrentClipAgainCarriesOnAndOthersStartFromZero) {
    ClipAnimation& animation = MakeAnimated();
    auto walk = MakeClip("Walk", 4.0f, WrapMode::Loop);
    auto attack = MakeClip("Attack", 4.0f, WrapMode::Loop);
    animation.AddClip(walk);
    animation.AddClip(attack);

    animation.CrossFade("Walk");
    Run(1.0f);
    // Asked for again every frame, the current clip neither restarts nor fades.
    for (int i = 0; i < 4; ++i) {
        animation.CrossFade("Walk");
        animation.Play("Walk");
        Engine::RunFrame(0.25f);
    }
    EXPECT_FLOAT_EQ(animation.CurrentTime(), 2.0f);

    animation.Play("Attack");
    EXPECT_FALSE(animation.IsPlaying("Walk"));
    EXPECT_FLOAT_EQ(animation.CurrentTime(), 0.0f);
    animation.Stop();
    EXPECT_FALSE(animation.IsPlaying());
    animation.Play("Attack");
    Run(0.5f);
    EXPECT_FLOAT_EQ(animation.CurrentTime(), 0.5f);
}

TEST_F(ClipAnimationTest, DefaultClipAndMissingClips) {
    SceneObject& creature = SceneManager::CreateObject("creature");
    ClipAnimation& animation = creature.AddComponent<ClipAnimation>();
    EXPECT_FALSE(animation.Play());  // no default clip
    animation.CrossFade("Walk");     // no such clip: nothing happens, one line says so
    EXPECT_FALSE(animation.IsPlaying());
    EXPECT_EQ(Log::CapturedCount("'Walk'"), 1);

    // A default clip set later plays when the component is enabled again.
    auto walk = MakeClip("Walk", 1.0f, WrapMode::Loop);
    animation.AddClip(walk);
    animation.Clip = animation.GetClip("Walk");
    animation.SetEnabled(false);
    animation.SetEnabled(true);
    EXPECT_EQ(animation.CurrentClip(), walk.get());
    EXPECT_EQ(animation.GetClip("Attack"), nullptr);
}

}  // namespace
}  // namespace engine
