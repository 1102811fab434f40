/*
 * Checks how a monster is called out, hunts, strikes, parks and is removed, by raising the game's
 * events by hand and running simulated time. SetUp registers a template that MakeSpawner's spawner
 * turns into a monster. A case then places a player, runs frames until the monster has found it,
 * and sends a call volume's transform through EventManager. From there the zone events steer the
 * monster, and results are read from its position, the out and parked flags, the started sounds
 * and the blow count. The template must be registered before a spawner is activated.
 */
#include <memory>
#include <string>
#include <vector>

#include "engine/anim/AnimationClip.h"
#include "engine/anim/ClipAnimation.h"
#include "engine/audio/AudioService.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"
#include "engine/data/Resources.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/nav/NavigationWorld.h"
#include "game/core/EventManager.h"
#include "game/monsters/Monster.h"
#include "game/monsters/MonsterSpawner.h"
#include "game/monsters/MonsterTypes.h"
#include "game/player/Player.h"
#include "tests/engine/platform/TemporaryFolder.h"
#include "tests/game/GameTest.h"
#include "tests/game/MonsterOut.h"
#include "tests/game/TestClip.h"

namespace {

using engine::SceneManager;
using engine::SceneObject;
using engine::Transform;
using engine::Vector3;
using game::Monster;
using game::MonsterSpawner;

using Counter = test::RaiseCounter;

// The spawner and the monster on a flat 40 x 40 floor, with a monster template built in code
// (agent, clips, a step clip at its path, both zones without volumes: the cases raise the
// zones' events themselves; the fixture level's cases use real volumes).
class MonsterSpawnerTest : public test::GameTest {
protected:
    // Lies on the floor, which reaches 20 units each way, and well away from the spawn points in
    // use. The farthest of them towards this corner, (6, 0, 6), is still about 12.7 units off, so
    // a position check tells parked from out.
    static constexpr Vector3 HIDE_POINT{15, 0, 15};
    // The template copies this into each monster, and the waits are derived from it, so changing
    // it moves both together.
    static constexpr float TIME_TO_DISABLE = 3.0f;

    TemporaryFolder assets;
    // Starts afresh for each case, because the test framework builds a new fixture object per
    // test.
    Counter blows;

    void SetUp() override {
        GameTest::SetUp();
        game::RegisterMonsterTypes();
        // The file name matters: Steps() counts sounds whose clip name is "monster-step".
        test::WriteTestWav(assets.Path() / "Audio/Sounds/monster-step.wav", 0.2);
        engine::Resources::SetRoots({assets.Path()});
        // Two triangles share the diagonal from (-20, -20) to (20, 20) and together cover the
        // whole square at height 0.
        engine::NavigationWorld::Build({{-20, 0, -20}, {-20, 0, 20}, {20, 0, 20}, {20, 0, -20}}, {0, 1, 2, 0, 2, 3},
                                       engine::NavigationWorld::Settings());
        // The builder runs for each monster made, so objects, components and the three looping
        // movement clips are new each time. It reads the static attack clip when it runs, so that
        // clip must exist by then.
        SceneManager::RegisterTemplate(MonsterSpawner::MONSTER_TEMPLATE, [](engine::Scene&, Transform* parent) {
            SceneObject& root = SceneManager::CreateObject("Horror Monster", parent);
            // The root stays inactive while it is assembled, so that on activation the clips,
            // timeToDisable and both child zones are already in place.
            root.SetActive(false);
            auto& agent = root.AddComponent<engine::NavMeshAgent>();
            agent.Speed = 1.5f;
            auto& clips = root.AddComponent<engine::ClipAnimation>();
            clips.PlayAutomatically = false;
            for (const char* name : {"Stand_NO_MOVE", "Idle", "Walk"}) {
                clips.AddClip(std::make_shared<engine::AnimationClip>(name, 1.0f, engine::WrapMode::Loop));
            }
            // Unlike the clips above, this one is the same object for all monsters. A strike event
            // added straight to it would show up in the next monster too.
            clips.AddClip(attack);
            root.AddComponent<engine::AudioSource>().SetPlayOnEnable(false);
            root.AddComponent<Monster>().timeToDisable = TIME_TO_DISABLE;
            SceneManager::CreateObject("Vision", &root.GetTransform()).AddComponent<game::MonsterVisionZone>();
            SceneManager::CreateObject("Damage", &root.GetTransform()).AddComponent<game::PlayerDamageZone>();
            root.SetActive(true);
            return &root;
        });
        game::EventManager::MonsterDamage.Subscribe(&blows, &Counter::Raise);
    }
    // The subscription holds a pointer to a member of this fixture, so it has to end before the
    // fixture is destroyed.
    void TearDown() override {
        game::EventManager::MonsterDamage.Unsubscribe(&blows, &Counter::Raise);
        GameTest::TearDown();
    }

    // The template's one "Attack" clip, shared by every monster made from it.
    static inline std::shared_ptr<engine::AnimationClip> attack;
    // Made once for the suite, so the clip outlives single cases and level objects, as a template
    // asset would. At 2 seconds per pass it sets the blow times expected below.
    static void SetUpTestSuite() {
        attack = std::make_shared<engine::AnimationClip>("Attack", 2.0f, engine::WrapMode::Loop);
    }
    static void TearDownTestSuite() { attack.reset(); }

    // Without a hide point the object is still created but not handed to the spawner. The spawner
    // is activated after the assignment, and callers may ask for its monster straight away, with
    // no frame in between.
    MonsterSpawner& MakeSpawner(bool withHidePoint = true) {
        SceneObject& hide = SceneManager::CreateObject("hide point");
        hide.GetTransform().SetPosition(HIDE_POINT);
        SceneObject& object = SceneManager::CreateObject("spawner");
        object.SetActive(false);
        auto& spawner = object.AddComponent<MonsterSpawner>();
        if (withHidePoint) spawner.monsterHidePoint = &hide.GetTransform();
        object.SetActive(true);
        return spawner;
    }
    // A call volume at `at` with spawn points at `children`.
    static Transform& MakeCallVolume(const std::string& name, Vector3 at, const std::vector<Vector3>& children) {
        SceneObject& volume = SceneManager::CreateObject(name);
        volume.GetTransform().SetPosition(at);
        // An empty list leaves the volume without children, which is the broken level data one
        // case needs.
        for (std::size_t i = 0; i < children.size(); ++i) {
            SceneManager::CreateObject(name + " point " + std::to_string(i), &volume.GetTransform())
                .GetTransform()
                .SetPosition(children[i]);
        }
        return volume.GetTransform();
    }
    // The player is a bare object with a Player component. No case moves it, so a change in
    // distance comes from the monster.
    static Transform& MakePlayer(Vector3 at) {
        SceneObject& body = SceneManager::CreateObject("player");
        body.GetTransform().SetPosition(at);
        body.AddComponent<game::Player>();
        return body.GetTransform();
    }
    // The result is dereferenced unchecked, so the monster must still have the zone child its
    // template gave it. The same holds for Damage().
    static game::MonsterVisionZone& Vision(Monster& monster) {
        return *monster.Object().GetComponentInChildren<game::MonsterVisionZone>();
    }
    static game::PlayerDamageZone& Damage(Monster& monster) {
        return *monster.Object().GetComponentInChildren<game::PlayerDamageZone>();
    }
    static bool Out() { return test::MonsterIsOut(); }
    static bool Parked() { return test::MonsterIsParked(); }
    // Counts what this monster's own source has started since the last ClearStartedSounds(), so
    // callers clear the record first to measure a span of time.
    static int Steps(const Monster& monster) {
        int steps = 0;
        for (const auto& sound : engine::AudioService::Instance().StartedSounds()) {
            if (sound.source == monster.GetComponent<engine::AudioSource>() && sound.clipName == "monster-step")
                ++steps;
        }
        return steps;
    }
    static float Distance(const Monster& monster, Vector3 point) {
        return test::FlatDistance(monster.CurrentPosition(), point);
    }
};

TEST_F(MonsterSpawnerTest, CallVolumeBringsTheMonsterOutAndLosingThePlayerParksItAgain) {
    MonsterSpawner& spawner = MakeSpawner();
    Monster* monster = spawner.GetMonster();
    ASSERT_NE(monster, nullptr);
    EXPECT_LT(Distance(*monster, HIDE_POINT), 1e-3f);
    Transform& player = MakePlayer({0, 0, -10});
    Frames(60);  // the monster finds the player one second after its first frame
    EXPECT_TRUE(Parked());
    EXPECT_FALSE(monster->IsAgentEnabled());

    // One child: it comes out there, every time.
    Transform& call = MakeCallVolume("call", {0, 0, 0}, {{6, 0, 6}});
    // The event stands in for the player walking into the volume. With a single child there is no
    // choice of spawn point, so the exact place can be checked.
    game::EventManager::RaisePlayerUsedMonsterTrigger(&call);
    EXPECT_LT(Distance(*monster, {6, 0, 6}), 0.05f);
    EXPECT_TRUE(Out());
    EXPECT_TRUE(monster->IsAgentEnabled());
    EXPECT_TRUE(Vision(*monster).isPlayerInVisionZone) << "it chases at once, seen or not";

    // A second volume while it is out neither moves it nor restarts anything.
    Transform& other = MakeCallVolume("other", {0, 0, 0}, {{-6, 0, -6}});
    Frames(1);
    // Read just before the event, so walking does not blur the comparison. A jump to the other
    // volume's point would be about 17 units, far above the 0.05 allowed.
    const Vector3 before = monster->CurrentPosition();
    game::EventManager::RaisePlayerUsedMonsterTrigger(&other);
    EXPECT_LT(Vector3::Distance(monster->CurrentPosition(), before), 0.05f);

    // It walks at the player.
    const float start = Distance(*monster, player.Position());
    Seconds(2);
    // At speed 1.5 it can cover at most 3 units in 2 seconds. Asking for 2 leaves room for
    // speeding up and turning.
    EXPECT_LT(Distance(*monster, player.Position()), start - 2.0f);

    // Losing and regaining sight within the countdown never parks it.
    for (int i = 0; i < 3; ++i) {
        Vision(*monster).PlayerDissapear.Invoke();
        Vision(*monster).PlayerDissapear.Invoke();  // a second exit in a row is no second loss
        Seconds(TIME_TO_DISABLE - 1.0f);
        Vision(*monster).PlayerAppear.Invoke();
        Frames(1);
        EXPECT_TRUE(Out());
    }
    // Lost for the whole countdown: parked at the hide point, silent.
    Vision(*monster).PlayerDissapear.Invoke();
    // Still out at 2.9 seconds and parked by 3.1, which pins the countdown to its 3 seconds.
    Seconds(TIME_TO_DISABLE - 0.1f);
    EXPECT_TRUE(Out());
    Seconds(0.2f);
    EXPECT_TRUE(Parked());
    EXPECT_LT(Distance(*monster, HIDE_POINT), 1e-3f);
    EXPECT_FALSE(monster->IsAgentEnabled());
    EXPECT_FALSE(monster->IsStepping());

    // Parked, a call volume brings it out again.
    game::EventManager::RaisePlayerUsedMonsterTrigger(&call);
    EXPECT_TRUE(Out());
    EXPECT_LT(Distance(*monster, {6, 0, 6}), 0.05f);
}

TEST_F(MonsterSpawnerTest, BrokenLevelDataIsLoggedAndTheMonsterStaysParked) {
    // Each case breaks one thing: hidePoint and children say what the level has, and logged is the
    // text that must appear in the log.
    struct Case {
        const char* name;
        bool hidePoint;
        bool children;
        const char* logged;
    };
    for (const Case& c : {Case{"volume without children", true, false, "No spawn points."},
                          Case{"no hide point", false, true, "Null here"}}) {
        SCOPED_TRACE(c.name);
        // Cleared before the spawner is made, so a message counts whether it comes at creation or
        // at the call, and the previous case's message cannot satisfy this one.
        engine::Log::ClearCaptured();
        MonsterSpawner& spawner = MakeSpawner(c.hidePoint);
        Frames(1);
        Transform& call =
            MakeCallVolume("call", {0, 0, 0}, c.children ? std::vector<Vector3>{{2, 0, 2}} : std::vector<Vector3>{});
        game::EventManager::RaisePlayerUsedMonsterTrigger(&call);
        EXPECT_TRUE(engine::Log::CapturedContains(c.logged));
        EXPECT_TRUE(Parked());
        // A missing hide point leaves the spawner with no monster at all, so the position is
        // checked just where there is one.
        if (Monster* monster = spawner.GetMonster()) {
            EXPECT_LT(Distance(*monster, HIDE_POINT), 1e-3f);
        }
        if (!c.hidePoint) {
            EXPECT_EQ(spawner.GetMonster(), nullptr);
        }
        // Removed before the next round, so that its call event does not also reach this round's
        // spawner.
        SceneManager::Destroy(&spawner.Object());
        SceneManager::Destroy(&call.Object());
        Frames(1);
    }
}

TEST_F(MonsterSpawnerTest, AttackStrikesOncePerPassAndEachMonsterOwnsItsStrike) {
    MonsterSpawner& spawner = MakeSpawner();
    Monster& monster = *spawner.GetMonster();
    MakePlayer({0, 0, -3});
    Frames(60);
    game::EventManager::RaisePlayerUsedMonsterTrigger(&MakeCallVolume("call", {0, 0, 0}, {{0, 0, 2}}));
    // The zone has no volume, so this event alone starts the attack, however far away the player
    // stands. Agent and steps must halt at once, without waiting for a frame.
    Damage(monster).PlayerInDamageZone.Invoke();
    EXPECT_FALSE(monster.IsAgentEnabled());
    EXPECT_FALSE(monster.IsStepping());
    Seconds(1.1f);
    EXPECT_EQ(blows.raised, 0);
    Seconds(0.2f);
    EXPECT_EQ(blows.raised, 1) << "the blow lands 1.2 s into the clip";
    // Now 3.3 seconds in. The second pass begins at 2.0 and strikes at 3.2.
    Seconds(2.0f);
    EXPECT_EQ(blows.raised, 2) << "the looping clip strikes again on its next pass";
    Damage(monster).PlayerOutOfDamageZone.Invoke();
    EXPECT_TRUE(monster.IsAgentEnabled());
    EXPECT_TRUE(monster.IsStepping());
    // Long enough to expose an attack still looping: its third strike would fall at 5.2 seconds,
    // and this wait ends at 6.3.
    Seconds(3.0f);
    EXPECT_EQ(blows.raised, 2);

    // A level reload: the new spawner and monster are made while the old ones still live, and
    // the old monster is destroyed after. The new strike must survive the old clean-up.
    MonsterSpawner& next = MakeSpawner();
    SceneManager::Destroy(&spawner.Object());
    SceneManager::Destroy(&monster.Object());
    Frames(1);
    Monster& second = *next.GetMonster();
    const engine::AnimationClip* clip = second.GetComponent<engine::ClipAnimation>()->GetClip("Attack").get();
    ASSERT_NE(clip, nullptr);
    int strikes = 0;
    // Zero would mean the old monster's clean-up took the strike away, two that the strikes of
    // both monsters piled up on one clip.
    for (const auto& event : clip->Events()) strikes += event.FunctionName == "GiveDamageToPlayer" ? 1 : 0;
    EXPECT_EQ(strikes, 1);
    EXPECT_TRUE(attack->Events().empty()) << "the template's own clip carries no monster's strike";

    Frames(60);
    game::EventManager::RaisePlayerUsedMonsterTrigger(&MakeCallVolume("again", {0, 0, 0}, {{0, 0, 2}}));
    Damage(second).PlayerInDamageZone.Invoke();
    // Just past the 1.2 second mark, so the total goes from 2 to 3. A doubled strike would make it
    // 4.
    Seconds(1.3f);
    EXPECT_EQ(blows.raised, 3);
}

TEST_F(MonsterSpawnerTest, StepsRunOnceAtMostAndStopWhenParkedOrThePlayerDies) {
    MonsterSpawner& spawner = MakeSpawner();
    Monster& monster = *spawner.GetMonster();
    MakePlayer({0, 0, -10});
    Transform& call = MakeCallVolume("call", {0, 0, 0}, {{5, 0, 5}});
    Frames(60);

    // The second appearance shows that parking ended the first step loop; one left running would
    // add its steps to the count.
    for (int appearance = 0; appearance < 2; ++appearance) {
        SCOPED_TRACE(appearance);
        engine::AudioService::Instance().ClearStartedSounds();
        game::EventManager::RaisePlayerUsedMonsterTrigger(&call);
        // Steps fall at 0.8, 1.6, 2.4, 3.2 and 4.0 seconds, so the wait ends just after the fifth.
        Seconds(4.1f);
        EXPECT_EQ(Steps(monster), 5) << "one step every 0.8 s, the first 0.8 s after coming out";
        // Leaving and re-entering the attack volume restarts the one loop, never a second one.
        Damage(monster).PlayerInDamageZone.Invoke();
        Damage(monster).PlayerOutOfDamageZone.Invoke();
        Damage(monster).PlayerOutOfDamageZone.Invoke();
        engine::AudioService::Instance().ClearStartedSounds();
        // The restarted loop steps at 0.8 and 1.6 seconds. Two exits in a row that each started a
        // loop would give 4.
        Seconds(1.7f);
        EXPECT_EQ(Steps(monster), 2);

        Vision(monster).PlayerDissapear.Invoke();
        Seconds(TIME_TO_DISABLE + 0.1f);
        ASSERT_TRUE(Parked());
        // Cleared once parked, so steps made before that do not count.
        engine::AudioService::Instance().ClearStartedSounds();
        Seconds(2);
        EXPECT_EQ(Steps(monster), 0) << "a parked monster is silent";
    }

    game::EventManager::RaisePlayerUsedMonsterTrigger(&call);
    // Past the first step at 0.8 seconds, so the death interrupts a loop that is already running.
    Seconds(1);
    game::EventManager::RaisePlayerDeath();
    const Vector3 frozen = monster.CurrentPosition();
    engine::AudioService::Instance().ClearStartedSounds();
    Seconds(2);
    EXPECT_EQ(Steps(monster), 0) << "frozen beside the dead player, it stops stepping";
    EXPECT_LT(Vector3::Distance(monster.CurrentPosition(), frozen), 1e-3f);
    EXPECT_FALSE(monster.IsAgentEnabled());
    EXPECT_TRUE(monster.GetComponent<engine::ClipAnimation>()->IsPlaying("Stand_NO_MOVE"));
}

TEST_F(MonsterSpawnerTest, FinalCorridorRemovesMonsterAndSpawnerAndLeavingTheLevelClearsTheFlags) {
    MonsterSpawner& spawner = MakeSpawner();
    Monster& monster = *spawner.GetMonster();
    Frames(1);
    game::EventManager::RaisePlayerUsedMonsterTrigger(&MakeCallVolume("call", {0, 0, 0}, {{5, 0, 5}}));
    ASSERT_TRUE(Out());
    // Weak handles are taken before the removal, since the plain references must not be used after
    // it. They test false once their objects are gone.
    engine::Ref<Monster> monsterRef(&monster);
    engine::Ref<MonsterSpawner> spawnerRef(&spawner);
    game::EventManager::RaisePlayerEnteredFinalRoomCorridor();
    Frames(1);
    EXPECT_FALSE(monsterRef);
    EXPECT_FALSE(spawnerRef);
    // Asked after the monster is gone, so the flags live outside it and have to be reset as it
    // leaves.
    EXPECT_TRUE(Parked());
}

}  // namespace
