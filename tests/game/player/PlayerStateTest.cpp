// Health, regeneration and death; pause, resume and leaving the level; the refused-door
// feedback; taking the key; the volumes the player's body routes.
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioService.h"
#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/data/Layers.h"
#include "engine/data/Resources.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Rigidbody.h"
#include "game/core/EventManager.h"
#include "game/monsters/LinearMonsterTrigger.h"
#include "game/persistence/AutoSaveTrigger.h"
#include "game/player/Player.h"
#include "game/rendering/FloorRenderersTrigger.h"
#include "tests/game/GameTest.h"
#include "tests/game/MonsterOut.h"
#include "tests/game/player/PlayerStateTestScene.h"

namespace {

using engine::AudioService;
using game::EventManager;
using game::Player;

// Counts the raises of whatever it is subscribed to.
struct Counter {
    int raised = 0;
    void Raise() { ++raised; }
};

int SoundsOf(const std::string& path) {
    const auto clip = engine::Resources::Load<engine::AudioClip>(path);
    int count = 0;
    for (const auto& sound : AudioService::Instance().StartedSounds()) {
        if (clip && sound.clip == clip) ++count;
    }
    return count;
}

int HitSounds() {
    return SoundsOf("Audio/Sounds/Monster-hit-sounds/hit_a") + SoundsOf("Audio/Sounds/Monster-hit-sounds/hit_b");
}

class PlayerStateTest : public test::GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        assets = std::make_unique<test::PlayerStateAssets>();
        services = test::MakeServices();
        scene = test::MakePlayerScene();
        player = scene.player;
        player->Die.Subscribe(&died, &Counter::Raise);
        player->GotDamage.Subscribe(&damaged, &Counter::Raise);
        player->RegenerateHealthPoint.Subscribe(&regenerated, &Counter::Raise);
        EventManager::PlayerDeath.Subscribe(&deaths, &Counter::Raise);
        Frames(1);
    }
    void TearDown() override {
        GameTest::TearDown();
        assets.reset();
    }

    std::unique_ptr<test::PlayerStateAssets> assets;
    test::PlayerStateServices services;
    test::PlayerStateScene scene;
    Player* player = nullptr;
    Counter died, damaged, regenerated, deaths;
};

TEST_F(PlayerStateTest, StartsUnhurtAndSilent) {
    EXPECT_EQ(player->healthPoints, 2);
    EXPECT_EQ(player->Transform.Get(), &scene.body->GetTransform());
    // The start-up ramp raises the sound; until then nothing may be heard.
    EXPECT_FLOAT_EQ(engine::AudioListener::Volume(), 0.0f);
    EXPECT_FALSE(player->IsGotKey);
}

TEST_F(PlayerStateTest, SoundFadesInFromTheFirstFrameOverTwoSeconds) {
    Frames(1);
    EXPECT_LT(engine::AudioListener::Volume(), 0.05f);
    Frames(49);  // 1 s: half way up the ramp
    EXPECT_NEAR(engine::AudioListener::Volume(), 0.5f, 0.02f);
    Frames(100);
    // The ramp stops below full volume and leaves it there.
    EXPECT_GT(engine::AudioListener::Volume(), 0.95f);
    EXPECT_LT(engine::AudioListener::Volume(), 1.0f);
}

TEST_F(PlayerStateTest, TwoBlowsWithinFiveSecondsKillOnce) {
    player->ReceiveDamage();
    EXPECT_EQ(player->healthPoints, 1);
    Seconds(4.0f);
    EventManager::RaiseMonsterDamage();  // the bus reaches the same handler
    EXPECT_EQ(player->healthPoints, 0);
    EXPECT_EQ(damaged.raised, 2);
    EXPECT_EQ(died.raised, 1);
    EXPECT_EQ(deaths.raised, 1);
    EXPECT_EQ(HitSounds(), 2);

    // Dead is final: a later blow does nothing, and the stopped regeneration gives nothing back.
    player->ReceiveDamage();
    Seconds(6.0f);
    EXPECT_EQ(player->healthPoints, 0);
    EXPECT_EQ(damaged.raised, 2);
    EXPECT_EQ(died.raised, 1);
    EXPECT_EQ(deaths.raised, 1);
    EXPECT_EQ(regenerated.raised, 0);
    EXPECT_EQ(HitSounds(), 2);
}

TEST_F(PlayerStateTest, OneBlowHealsAfterFiveSeconds) {
    player->ReceiveDamage();
    ASSERT_EQ(HitSounds(), 1);
    const auto& hit = AudioService::Instance().StartedSounds().back();
    EXPECT_EQ(hit.source, services.oneShots);
    EXPECT_GE(hit.volumeScale, 0.4f);
    EXPECT_LE(hit.volumeScale, 0.8f);
    EXPECT_FLOAT_EQ(hit.pitch, 1.0f);

    Seconds(4.9f);
    EXPECT_EQ(player->healthPoints, 1);
    EXPECT_EQ(regenerated.raised, 0);
    Seconds(0.2f);
    EXPECT_EQ(player->healthPoints, 2);
    EXPECT_EQ(regenerated.raised, 1);
    Seconds(10.0f);
    EXPECT_EQ(regenerated.raised, 1);

    // Unhurt again: a new blow starts a new five seconds rather than killing.
    player->ReceiveDamage();
    EXPECT_EQ(player->healthPoints, 1);
    EXPECT_EQ(died.raised, 0);
}

TEST_F(PlayerStateTest, PauseDelaysRegenerationByItsLength) {
    player->ReceiveDamage();
    Seconds(2.0f);

    Counter paused, unpaused;
    EventManager::GamePaused.Subscribe(&paused, &Counter::Raise);
    EventManager::GameUnpaused.Subscribe(&unpaused, &Counter::Raise);
    player->Pause();
    EXPECT_FLOAT_EQ(engine::Time::TimeScale(), 0.0f);
    EXPECT_FLOAT_EQ(engine::AudioListener::Volume(), 0.1f);
    EXPECT_EQ(paused.raised, 1);
    Seconds(10.0f);  // frames go on, scaled time does not
    EXPECT_EQ(player->healthPoints, 1);

    player->Unpause();
    EXPECT_FLOAT_EQ(engine::Time::TimeScale(), 1.0f);
    EXPECT_FLOAT_EQ(engine::AudioListener::Volume(), 1.0f);
    EXPECT_EQ(unpaused.raised, 1);
    Seconds(2.9f);
    EXPECT_EQ(player->healthPoints, 1);
    Seconds(0.2f);
    EXPECT_EQ(player->healthPoints, 2);
    EXPECT_EQ(regenerated.raised, 1);
}

TEST_F(PlayerStateTest, LeavingTheLevel) {
    std::vector<std::string> built;
    for (const char* name : {"hospital", "main-menu"}) {
        engine::SceneManager::RegisterScene(name, [&built, name](engine::Scene&) {
            built.push_back(name);
            return true;
        });
    }

    // Restarting after death: death does not pause, and the restart leaves time as it is.
    player->ReceiveDamage();
    player->ReceiveDamage();
    engine::Time::SetTimeScale(0.5f);
    player->RestartGame();
    EXPECT_EQ(built, std::vector<std::string>{"hospital"});
    EXPECT_FLOAT_EQ(engine::Time::TimeScale(), 0.5f);
}

TEST_F(PlayerStateTest, ToMenuFromThePausePanelRestoresTimeAndSound) {
    std::vector<std::string> built;
    engine::SceneManager::RegisterScene("main-menu", [&built](engine::Scene&) {
        built.push_back("main-menu");
        return true;
    });
    player->Pause();
    player->ToMenu();
    EXPECT_EQ(built, std::vector<std::string>{"main-menu"});
    EXPECT_FLOAT_EQ(engine::Time::TimeScale(), 1.0f);
    EXPECT_FLOAT_EQ(engine::AudioListener::Volume(), 1.0f);
}

TEST_F(PlayerStateTest, WithoutDeathListenersNoDeathIsAnnounced) {
    // A player with no canvas (and no mover) has nobody to hear Die; the bus stays quiet too.
    test::PlayerStateScene lone = test::MakePlayerScene(false);
    Counter loneDeaths;
    EventManager::PlayerDeath.Subscribe(&loneDeaths, &Counter::Raise);
    lone.player->ReceiveDamage();
    lone.player->ReceiveDamage();
    EXPECT_EQ(lone.player->healthPoints, 0);
    EXPECT_EQ(loneDeaths.raised, 0);
}

// The refused-door feedback: a first refusal at 3 s, then 1.5 and 2.5 s after it.
TEST_F(PlayerStateTest, RefusedDoorFeedbackIsThrottledForTwoSeconds) {
    const std::string needKey = "Audio/Sounds/Door_sounds/sound_door_needKey";
    Seconds(3.0f);
    EventManager::RaiseFailedToOpenLockedDoor({"door_a", "door_b"});
    EXPECT_EQ(SoundsOf(needKey), 1);
    EXPECT_FLOAT_EQ(AudioService::Instance().StartedSounds().back().volumeScale, 0.15f);
    Frames(1);
    EXPECT_EQ(scene.message->text, test::TextOf("door_a"));

    Seconds(1.5f);
    EventManager::RaiseFailedToOpenLockedDoor({"door_b"});
    EXPECT_EQ(SoundsOf(needKey), 1);
    Frames(1);
    EXPECT_EQ(scene.message->text, test::TextOf("door_a")) << "the dropped refusal must not show its text";

    Seconds(1.0f);
    EventManager::RaiseFailedToOpenLockedDoor({"door_b"});
    EXPECT_EQ(SoundsOf(needKey), 2);
    Frames(1);
    EXPECT_EQ(scene.message->text, test::TextOf("door_b"));
}

TEST_F(PlayerStateTest, DoorWithoutMessagesShowsTheDefaultText) {
    Seconds(3.0f);
    EventManager::RaiseFailedToOpenLockedDoor({});
    Frames(1);
    EXPECT_EQ(scene.message->text, test::TextOf("locked_default_door"));
}

// A checkpoint as the level has them: only its index and whether it works matter here.
game::AutoSaveTrigger& Checkpoint(std::int32_t index) {
    engine::SceneObject& object = engine::SceneManager::CreateObject("Checkpoint " + std::to_string(index));
    object.SetActive(false);
    auto& checkpoint = object.AddComponent<game::AutoSaveTrigger>();
    checkpoint.Index = index;
    checkpoint.IsWorks = false;
    object.SetActive(true);
    return checkpoint;
}

engine::Component& KeyProp() {
    engine::SceneObject& object = engine::SceneManager::CreateObject("Exit key");
    // Any component stands for the key: the player only removes its object.
    return object.AddComponent<engine::BoxCollider>();
}

TEST_F(PlayerStateTest, TakingTheKey) {
    game::AutoSaveTrigger& second = Checkpoint(2);
    game::AutoSaveTrigger& thirdA = Checkpoint(3);
    game::AutoSaveTrigger& thirdB = Checkpoint(3);
    engine::Component& key = KeyProp();
    engine::Ref<engine::SceneObject> keyObject = &key.Object();
    int interactions = 0;
    game::UICanvas& canvas = *scene.canvas;
    canvas.ShowInteractionButton([&interactions] { ++interactions; });

    // The reminder listens for the key: the flag is still unset when it hears it.
    struct KeyWatch {
        Player* player;
        bool sawKey = true;
        void Heard() { sawKey = player->IsGotKey; }
    } watch{player};
    EventManager::PlayerGotKey.Subscribe(&watch, &KeyWatch::Heard);

    player->TakeKey(key);
    EXPECT_FALSE(watch.sawKey);
    EXPECT_TRUE(player->IsGotKey);
    EXPECT_TRUE(thirdA.IsWorks);
    EXPECT_TRUE(thirdB.IsWorks);
    EXPECT_FALSE(second.IsWorks);
    EXPECT_FALSE(scene.interaction->Object().ActiveSelf());
    scene.interaction->Press();
    EXPECT_EQ(interactions, 0) << "hiding the button removes its actions";
    EXPECT_EQ(SoundsOf("Audio/Sounds/Interaction_sounds/sound_pickup"), 1);

    Frames(1);
    EXPECT_FALSE(keyObject);
    EXPECT_EQ(scene.message->text, test::TextOf("exit_door_key_took"));
}

TEST_F(PlayerStateTest, TakingTheKeyWithoutALastCheckpointChangesNoCheckpoint) {
    game::AutoSaveTrigger& first = Checkpoint(1);
    game::AutoSaveTrigger& second = Checkpoint(2);
    const bool firstWorked = first.IsWorks;  // the first checkpoint arms itself
    player->TakeKey(KeyProp());
    EXPECT_TRUE(player->IsGotKey);
    EXPECT_EQ(first.IsWorks, firstWorked);
    EXPECT_FALSE(second.IsWorks);
}

// The player's body walks into one volume; what it routes depends on the volume's layer.
struct RouteCase {
    const char* name;
    const char* layer;
    bool componentEnabled;
    bool corridor;           // PlayerEnteredFinalRoomCorridor raised
    bool floorCrossed;       // the floor volume's Activate ran
    bool creatureSent;       // the linear-monster volume fired
    bool chaserOut = false;  // the chasing monster is out
};

void PrintTo(const RouteCase& value, std::ostream* out) { *out << value.name; }

class PlayerRoutingTest : public PlayerStateTest, public ::testing::WithParamInterface<RouteCase> {};

TEST_P(PlayerRoutingTest, RoutesTheVolumeByItsLayer) {
    const RouteCase& route = GetParam();
    Counter corridor, creature;
    EventManager::PlayerEnteredFinalRoomCorridor.Subscribe(&corridor, &Counter::Raise);
    // A static event the bus reset does not empty: leave it as found.
    game::LinearMonsterTrigger::LinearMosnterTriggerActivated.Subscribe(&creature, &Counter::Raise);
    struct Unsubscribe {
        Counter* counter;
        ~Unsubscribe() {
            game::LinearMonsterTrigger::LinearMosnterTriggerActivated.Unsubscribe(counter, &Counter::Raise);
        }
    } unsubscribe{&creature};

    engine::SceneObject& volume = engine::SceneManager::CreateObject("volume");
    volume.SetLayer(engine::Layers::NameToLayer(route.layer));
    volume.GetTransform().SetPosition({0.0f, 0.0f, 3.0f});
    auto& box = volume.AddComponent<engine::BoxCollider>();
    box.SetIsTrigger(true);
    box.SetSize({2.0f, 4.0f, 2.0f});
    engine::Component* routed = nullptr;
    if (std::string(route.layer) == "FloorRenderersTrigger")
        routed = &volume.AddComponent<game::FloorRenderersTrigger>();
    if (std::string(route.layer) == "LinearMonsterTrigger") routed = &volume.AddComponent<game::LinearMonsterTrigger>();
    if (routed) routed->SetEnabled(route.componentEnabled);
    test::SetMonsterOut(route.chaserOut);

    scene.body->SetLayer(engine::Layers::NameToLayer("Player"));
    scene.body->AddComponent<engine::CapsuleCollider>();
    auto& rigidbody = scene.body->AddComponent<engine::Rigidbody>();
    rigidbody.SetIsKinematic(true);
    Frames(2);
    rigidbody.MovePosition({0.0f, 0.0f, 3.0f});
    Frames(5);

    EXPECT_EQ(corridor.raised, route.corridor ? 1 : 0);
    // With no floor controller in the scene, a floor crossing reports that it had none.
    EXPECT_EQ(engine::Log::CapturedContains("FloorRenderersTrigger on 'volume'"), route.floorCrossed);
    EXPECT_EQ(creature.raised, route.creatureSent ? 1 : 0);
    // Only a volume that fired is gone; one passed while the chaser is out waits for later.
    EXPECT_EQ(engine::SceneManager::Find("volume") != nullptr, !route.creatureSent);
}

INSTANTIATE_TEST_SUITE_P(
    Volumes, PlayerRoutingTest,
    ::testing::Values(RouteCase{"Corridor", "FinalRoomCorridor", true, true, false, false},
                      RouteCase{"FloorLive", "FloorRenderersTrigger", true, false, true, false},
                      RouteCase{"FloorDead", "FloorRenderersTrigger", false, false, false, false},
                      RouteCase{"Creature", "LinearMonsterTrigger", true, false, false, true},
                      RouteCase{"CreatureWhileChaserOut", "LinearMonsterTrigger", true, false, false, false, true},
                      RouteCase{"OtherLayer", "Doors", true, false, false, false}),
    [](const ::testing::TestParamInfo<RouteCase>& instance) { return std::string(instance.param.name); });

}  // namespace

namespace {

// Everything the player and its canvas hear on the bus, by name, with its handler count.
std::vector<std::pair<std::string, std::size_t>> BusCounts() {
    return {{"FailedToOpenLockedDoor", EventManager::FailedToOpenLockedDoor.Count()},
            {"MonsterDamage", EventManager::MonsterDamage.Count()},
            {"AutoSave", EventManager::AutoSave.Count()},
            {"PlayerEnteredFinalRoomCorridor", EventManager::PlayerEnteredFinalRoomCorridor.Count()},
            {"PlayerHadSeenNote", EventManager::PlayerHadSeenNote.Count()},
            {"ShowMessageByIdRequest", EventManager::ShowMessageByIdRequest.Count()},
            {"ShowMessageRequest", EventManager::ShowMessageRequest.Count()},
            {"GamePaused", EventManager::GamePaused.Count()},
            {"GameUnpaused", EventManager::GameUnpaused.Count()},
            {"PlayerGotKey", EventManager::PlayerGotKey.Count()}};
}

class PlayerLifetimeTest : public test::GameTest {};

TEST_F(PlayerLifetimeTest, LeavesTheBusAsItFoundIt) {
    test::PlayerStateAssets assets;
    test::MakeServices();
    const auto before = BusCounts();
    test::PlayerStateScene scene = test::MakePlayerScene();
    Seconds(2.1f);  // the canvas now also listens for the key
    ASSERT_NE(BusCounts(), before);
    engine::SceneManager::Destroy(scene.body);
    Frames(1);
    EXPECT_EQ(BusCounts(), before);
    // Nothing is left to answer: these must not reach the destroyed player or canvas.
    EventManager::RaiseMonsterDamage();
    EventManager::RaiseAutoSave(2);
    EventManager::RaisePlayerGotKey();
    Frames(1);
}

}  // namespace
