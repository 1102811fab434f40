#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "engine/anim/ClipAnimation.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Random.h"
#include "engine/core/Ref.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/nav/NavMesh.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/nav/NavigationWorld.h"
#include "engine/physics/BoxCollider.h"
#include "game/core/EventManager.h"
#include "game/doors/SingleDoor.h"
#include "game/monsters/Monster.h"
#include "game/monsters/MonsterSpawner.h"
#include "game/player/Player.h"
#include "game/player/PlayerAudioSystem.h"
#include "tests/game/FixtureSceneTest.h"
#include "tests/game/MonsterOut.h"

namespace {

using engine::NavPathStatus;
using engine::Vector3;
using game::Monster;
using game::MonsterSpawner;

using Counter = test::RaiseCounter;

// The fixture level: a lower room (the player starts there, a call volume behind them), a side
// room behind a closed door with a second call volume, stairs up to an upper room where both
// volumes bring the monster out, and a closed room far away where it hides. Real scene file,
// real navigation build, real physics volumes, the game's own templates.
class MonsterLevelTest : public test::FixtureSceneTest {
protected:
    // These coordinates repeat positions in the scene file, so a change to the level has to be
    // made here too. The two player spots lie at floor height inside call volumes; the two spawn
    // points are on the upper floor, at height 2.
    static constexpr Vector3 HIDE_POINT{32, 0, 2};
    static constexpr Vector3 LOWER_CALL{0, 0.05f, 2.5f};
    static constexpr Vector3 UPPER_SPAWN{0, 2.0f, 21};
    static constexpr Vector3 SIDE_ROOM{7.5f, 0.05f, 5};
    static constexpr Vector3 SIDE_SPAWN{-2, 2.0f, 20};

    // Totals since SetUp. They are not reset inside a test, nor by loading the level again.
    Counter blows;
    Counter deaths;

    void SetUp() override {
        FixtureSceneTest::SetUp();
        // A fixed seed makes whatever is drawn from the engine's random source repeat from run to
        // run.
        engine::Random::Seed(7);
        game::EventManager::MonsterDamage.Subscribe(&blows, &Counter::Raise);
        game::EventManager::PlayerDeath.Subscribe(&deaths, &Counter::Raise);
        Load("monster-rooms");
        Seconds(1.5f);  // the monster has found the player's transform
    }

    static Monster& TheMonster() { return Get<Monster>("Horror Monster"); }
    static game::Player& ThePlayer() { return Get<game::Player>("Player"); }
    // Moves the player in one jump instead of walking. The three frames let the physics volumes
    // notice the new overlap and the game react, so callers can check the result straight away.
    static void PutPlayer(Vector3 at) {
        Named("Player").GetTransform().SetPosition(at);
        Frames(3);
    }
    static bool Out() { return test::MonsterIsOut(); }
    static bool Parked() { return test::MonsterIsParked(); }
    static float Flat(Vector3 a, Vector3 b) { return test::FlatDistance(a, b); }
    // Gives an empty string when there is no audio system, source or clip, and also when the clip
    // is not playing, so comparing with "" is the check for silence.
    static std::string Music() {
        game::PlayerAudioSystem* audio = game::PlayerAudioSystem::Instance();
        engine::AudioSource* source = audio ? audio->CurrentSource.Get() : nullptr;
        if (!source || !source->Clip() || !source->IsPlaying()) return "";
        return source->Clip()->Name();
    }
    // Runs frames until `done` holds or `seconds` pass; true when it held.
    template <class Done>
    static bool RunUntil(float seconds, Done done) {
        // Turns seconds into frames of 0.02 s, so 40 s are about 2000 frames. The condition is
        // tested before each frame, which lets a caller's lambda sample the scene as it goes.
        for (int frame = 0; frame < static_cast<int>(seconds / 0.02f); ++frame) {
            if (done()) return true;
            Frames(1);
        }
        // Checks once more, for a condition that came true in the very last frame.
        return done();
    }
};

TEST_F(MonsterLevelTest, TheTemplateLoadsWholeAndCanBeOutrun) {
    for (const auto& line : engine::Log::Captured()) {
        EXPECT_EQ(line.text.find("Monster"), std::string::npos) << line.text;
        EXPECT_EQ(line.text.find("unusable"), std::string::npos) << line.text;
    }
    Monster& monster = TheMonster();
    EXPECT_LT(monster.GetComponent<engine::NavMeshAgent>()->Speed, 1.9f) << "slower than the walking player";
    for (const char* clip : {"Stand_NO_MOVE", "Idle", "Walk", "Attack"}) {
        EXPECT_NE(monster.GetComponent<engine::ClipAnimation>()->GetClip(clip), nullptr) << clip;
    }
    // The damage volume lies inside the vision volume.
    auto& vision = Get<engine::BoxCollider>("Vision Zone");
    auto& damage = Get<engine::BoxCollider>("Damage Zone");
    const Vector3 visionCentre = vision.GetTransform().LocalPosition(),
                  damageCentre = damage.GetTransform().LocalPosition();
    for (int axis = 0; axis < 3; ++axis) {
        const float v[3] = {visionCentre.x, visionCentre.y, visionCentre.z};
        const float d[3] = {damageCentre.x, damageCentre.y, damageCentre.z};
        const float vs[3] = {vision.Size().x, vision.Size().y, vision.Size().z};
        const float ds[3] = {damage.Size().x, damage.Size().y, damage.Size().z};
        EXPECT_LE(d[axis] + ds[axis] / 2, v[axis] + vs[axis] / 2) << axis;
        EXPECT_GE(d[axis] - ds[axis] / 2, v[axis] - vs[axis] / 2) << axis;
    }
}

TEST_F(MonsterLevelTest, NoPlayerCanReachTheHidePointOrBeSeenFromIt) {
    const engine::NavPath path =
        engine::NavigationWorld::Mesh()->FindPath(Named("Player").GetTransform().Position(), HIDE_POINT);
    // Partial means the mesh offers no complete way to the hide point; the path then ends at the
    // nearest place the player can reach.
    ASSERT_EQ(path.Status, NavPathStatus::Partial);
    // The nearest the player gets lies beyond every corner of the monster's vision volume.
    auto& vision = Get<engine::BoxCollider>("Vision Zone");
    // The box's far corner as seen from the monster: centre plus half the size on each axis.
    const Vector3 reach = vision.GetTransform().LocalPosition() + vision.Size() * 0.5f;
    // The box need not be centred on the monster, so the longer of its front and back reach
    // counts. With a depth of 10 and a centre at z = 3 these are 8 and 2, and 8 is used. The
    // corner's distance holds whichever way the monster faces.
    const float farthestSeen = Vector3(reach.x, 0, std::max(reach.z, vision.Size().z - reach.z)).Magnitude();
    EXPECT_GT(Flat(path.Corners.back(), HIDE_POINT), farthestSeen + 1.0f);
}

TEST_F(MonsterLevelTest, CalledOutUpstairsItComesDownTheStairsAndTwoBlowsKill) {
    Monster& monster = TheMonster();
    EXPECT_LT(Flat(monster.CurrentPosition(), HIDE_POINT), 0.01f);
    EXPECT_TRUE(Parked());
    EXPECT_EQ(Music(), "ambient_02");

    PutPlayer(LOWER_CALL);
    ASSERT_TRUE(Out());
    EXPECT_LT(Vector3::Distance(monster.CurrentPosition(), UPPER_SPAWN), 0.1f) << "out at the volume's only child";
    EXPECT_TRUE(RunUntil(3.0f, [] { return Music() == "monster_track"; })) << "the intro, then the monster theme";

    // The way down can be seen only while it happens, so the lambda below keeps the lowest height
    // and whether the stairs were used.
    float lowest = monster.CurrentPosition().y;
    bool onStairs = false;
    const bool killed = RunUntil(40.0f, [&] {
        const Vector3 at = monster.CurrentPosition();
        lowest = std::min(lowest, at.y);
        // Heights between 0.3 and 1.7 lie clear of both floors, at 0 and 2, so a sample here shows
        // it walking the stairs and not jumping between levels.
        onStairs = onStairs || (at.z > 10.2f && at.z < 13.8f && at.y > 0.3f && at.y < 1.7f);
        return deaths.raised > 0;
    });
    ASSERT_TRUE(killed) << "the monster at " << monster.CurrentPosition().x << ", " << monster.CurrentPosition().z;
    EXPECT_TRUE(onStairs);
    EXPECT_LT(lowest, 0.1f) << "it came down to the lower floor";
    EXPECT_EQ(blows.raised, 2) << "two blows inside the regeneration time kill";
    EXPECT_EQ(ThePlayer().healthPoints, 0);

    // Frozen beside the body, on its standing clip, silent; the music stops.
    const Vector3 frozen = monster.CurrentPosition();
    // Gives a further blow, step or movement time to appear after the death.
    Seconds(3);
    EXPECT_LT(Vector3::Distance(monster.CurrentPosition(), frozen), 1e-3f);
    EXPECT_TRUE(monster.GetComponent<engine::ClipAnimation>()->IsPlaying("Stand_NO_MOVE"));
    EXPECT_FALSE(monster.IsStepping());
    EXPECT_EQ(blows.raised, 2);
    EXPECT_EQ(Music(), "");
}

TEST_F(MonsterLevelTest, EscapingItsSightParksItAndTheNextVolumeCallsItAgain) {
    Monster& monster = TheMonster();
    // A local counter subscribed by address, which is why the test unsubscribes it before it goes
    // out of scope.
    Counter seen;
    monster.PlayerInOfSight.Subscribe(&seen, &Counter::Raise);
    PutPlayer(LOWER_CALL);
    ASSERT_TRUE(Out());
    ASSERT_TRUE(RunUntil(30.0f, [&] { return seen.raised > 0; })) << "it comes close enough to see the player";

    // Doors stay open while it is out.
    auto& door = Get<game::SingleDoor>("Door");
    door.Open();
    Seconds(1.5f);
    ASSERT_EQ(door.State, game::SingleDoor::STATE::Opened);
    // Interacting with an open door would normally start closing it. While the monster is out the
    // request is refused, and the state stays Opened.
    door.InteractWith();
    EXPECT_EQ(door.State, game::SingleDoor::STATE::Opened);

    // It breathes while it hunts.
    engine::AudioSource& voice = Get<engine::AudioSource>("Voice");
    EXPECT_TRUE(voice.IsPlaying());
    EXPECT_EQ(voice.Clip()->Name(), "monster-breath");

    // Out of its sight behind the wall of the side room; it searches, then gives up.
    PutPlayer({8.5f, 0.05f, 3.0f});
    // Stops half a second before the countdown runs out, when the monster must still be out. The
    // second allowed next then covers the moment it parks.
    Seconds(monster.timeToDisable - 0.5f);
    EXPECT_TRUE(Out());
    ASSERT_TRUE(RunUntil(1.0f, [] { return Parked(); }));
    EXPECT_LT(Flat(monster.CurrentPosition(), HIDE_POINT), 0.01f);
    EXPECT_FALSE(monster.IsAgentEnabled());
    EXPECT_TRUE(RunUntil(1.0f, [] { return Music() == "ambient_02"; })) << "the main theme returns";
    EXPECT_EQ(blows.raised, 0);
    Frames(2);
    EXPECT_FALSE(voice.IsPlaying()) << "parked, it is silent";

    // Parked: the player may close doors again.
    door.InteractWith();
    // Moving shows that the same interaction is accepted now, as the door has begun to close.
    EXPECT_EQ(door.State, game::SingleDoor::STATE::Moving);
    Seconds(1.5f);

    // The side volume was entered while it was out, so it stayed unspent: stepping in again calls it.
    PutPlayer({5.0f, 0.05f, 5.0f});
    PutPlayer(SIDE_ROOM);
    EXPECT_TRUE(Out());
    EXPECT_LT(Vector3::Distance(monster.CurrentPosition(), SIDE_SPAWN), 0.1f);
    monster.PlayerInOfSight.Unsubscribe(&seen, &Counter::Raise);
}

// The player stands in the side room throughout and the monster is called once, so the door alone
// decides whether it arrives.
TEST_F(MonsterLevelTest, AClosedDoorStopsItAndTheOpenedDoorLetsItThrough) {
    Monster& monster = TheMonster();
    auto& door = Get<game::SingleDoor>("Door");
    ASSERT_EQ(door.State, game::SingleDoor::STATE::Closed);
    PutPlayer(SIDE_ROOM);
    ASSERT_TRUE(Out());

    // It comes down and across to the door, and no further.
    const bool atDoor = RunUntil(40.0f, [&] { return Flat(monster.CurrentPosition(), {4.1f, 0, 5}) < 1.0f; });
    EXPECT_TRUE(atDoor) << "it walks up to the closed door";
    // Five more seconds at the door give it the chance to slip through before its position is
    // checked.
    Seconds(5);
    EXPECT_LT(monster.CurrentPosition().x, 3.9f) << "it never passes the closed door";
    EXPECT_EQ(blows.raised, 0);

    door.Open();
    ASSERT_TRUE(RunUntil(15.0f, [&] { return blows.raised > 0; })) << "through the open door, it reaches the player";
    // Past x = 4.5 it is on the player's side of the doorway, so the blow was not struck through
    // the wall.
    EXPECT_GT(monster.CurrentPosition().x, 4.5f);
}

// Shut out by a closed door, it stands where its way ends. After its timeToDisable seconds there
// it has lost the player: it searches and is parked as when the player slips out of its sight,
// so the music, the doors and the call volumes come back. Opened while it still searches, the
// door lets it through at the player it can see again.
TEST_F(MonsterLevelTest, AClosedDoorItCannotPassMakesItGiveThePlayerUp) {
    for (const bool doorOpensWhileItSearches : {false, true}) {
        SCOPED_TRACE(doorOpensWhileItSearches ? "the door opens while it searches" : "the door stays shut");
        if (doorOpensWhileItSearches) {
            ASSERT_TRUE(engine::SceneManager::LoadScene("monster-rooms"));
            Seconds(1.5f);
        }
        Monster& monster = TheMonster();
        auto& door = Get<game::SingleDoor>("Door");
        Counter lost;
        monster.PlayerOutOfSight.Subscribe(&lost, &Counter::Raise);
        PutPlayer(SIDE_ROOM);
        ASSERT_TRUE(Out());

        // When it stopped at the door (where it stands when it gives up) and when it gave up.
        std::vector<std::pair<double, Vector3>> track;
        ASSERT_TRUE(RunUntil(60.0f,
                             [&] {
                                 track.emplace_back(engine::Time::TimeSinceStart(), monster.CurrentPosition());
                                 return lost.raised > 0;
                             }))
            << "it stands at the door for good, at " << monster.CurrentPosition().x << ", "
            << monster.CurrentPosition().z;
        const auto [gaveUpAt, standing] = track.back();
        double stoodSince = gaveUpAt;
        for (auto step = track.rbegin(); step != track.rend() && Vector3::Distance(step->second, standing) < 0.3f;
             ++step) {
            stoodSince = step->first;
        }
        EXPECT_LT(Flat(standing, {4.1f, 0, 5}), 1.0f) << "it gave up at the door";
        EXPECT_NEAR(gaveUpAt - stoodSince, monster.timeToDisable, 0.5) << "after standing there its timeToDisable";
        EXPECT_TRUE(Out()) << "searching first";

        if (doorOpensWhileItSearches) {
            Seconds(1);
            door.Open();
            ASSERT_TRUE(RunUntil(15.0f, [&] { return blows.raised > 0; }))
                << "through the open door, it reaches the player";
            EXPECT_TRUE(Out());
        } else {
            Seconds(monster.timeToDisable - 0.5f);
            EXPECT_TRUE(Out());
            ASSERT_TRUE(RunUntil(1.0f, [] { return Parked(); }));
            EXPECT_LT(Flat(monster.CurrentPosition(), HIDE_POINT), 0.01f);
            EXPECT_TRUE(RunUntil(1.0f, [] { return Music() == "ambient_02"; })) << "the main theme returns";
            EXPECT_EQ(blows.raised, 0);
            EXPECT_EQ(lost.raised, 1);
        }
        monster.PlayerOutOfSight.Unsubscribe(&lost, &Counter::Raise);
    }
}

TEST_F(MonsterLevelTest, TheFinalCorridorRemovesMonsterAndSpawner) {
    PutPlayer(LOWER_CALL);
    ASSERT_TRUE(Out());
    // A Ref turns false once its object is destroyed, which a plain pointer could not tell.
    engine::Ref<Monster> monster(&TheMonster());
    engine::Ref<MonsterSpawner> spawner(&Get<MonsterSpawner>("Monster Spawner"));
    // Kept for its address only: after the removal it is compared with the remaining sources and
    // never dereferenced.
    const engine::AudioSource* steps = monster->GetComponent<engine::AudioSource>();
    Seconds(2);

    PutPlayer({-3, 2.05f, 23});
    EXPECT_FALSE(monster);
    EXPECT_FALSE(spawner);
    EXPECT_FALSE(Exists("Horror Monster"));
    EXPECT_TRUE(Parked());
    EXPECT_EQ(Music(), "final_theme");
    // The monster's own step source went with it.
    bool stepSourceLeft = false;
    for (engine::AudioSource* source : engine::SceneManager::FindObjectsOfType<engine::AudioSource>()) {
        stepSourceLeft = stepSourceLeft || source == steps;
    }
    EXPECT_FALSE(stepSourceLeft);
}

// SetUp has loaded the level once already, so this is the second load. A strike event added again
// to a clip that outlived the first load would make two, and a single pass would then cost two
// health points.
TEST_F(MonsterLevelTest, AfterAReloadTheAttackClipCarriesOneStrikeAndItHurts) {
    ASSERT_TRUE(engine::SceneManager::LoadScene("monster-rooms"));
    Seconds(1.5f);
    Monster& monster = TheMonster();
    const auto clip = monster.GetComponent<engine::ClipAnimation>()->GetClip("Attack");
    ASSERT_NE(clip, nullptr);
    // The strike falls 1.2 s into the clip, so a shorter clip would end before it.
    EXPECT_GT(clip->Length(), 1.2f);
    EXPECT_EQ(clip->Wrap(), engine::WrapMode::Loop);
    int strikes = 0;
    for (const auto& event : clip->Events()) strikes += event.FunctionName == "GiveDamageToPlayer" ? 1 : 0;
    EXPECT_EQ(strikes, 1);

    PutPlayer(LOWER_CALL);
    ASSERT_TRUE(RunUntil(40.0f, [&] { return blows.raised > 0; }));
    // One blow leaves one health point, which fits the two blows that kill in the stairs test.
    EXPECT_EQ(ThePlayer().healthPoints, 1);
}

}  // namespace
