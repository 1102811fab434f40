// The level's action volumes, played through the scene "triggers": a player body and a crate
// walked into volumes that run level calls, slam doors, play sounds, show the axe, call the
// monster, speak phrases and close the final rooms.
#include <string>
#include <vector>

#include "engine/audio/AudioService.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Log.h"
#include "engine/core/Ref.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/math/Quaternion.h"
#include "game/core/EventManager.h"
#include "game/doors/SingleDoor.h"
#include "game/monsters/MonsterSpawner.h"
#include "game/persistence/AutoSaveTrigger.h"
#include "game/persistence/SaveLoadManager.h"
#include "game/triggers/AxeTrigger.h"
#include "game/triggers/MonsterCallTrigger.h"
#include "game/triggers/SimpleActionTrigger.h"
#include "tests/game/FixtureSceneTest.h"

namespace test {
namespace {

using engine::AudioService;
using engine::SceneObject;
using engine::Vector3;
using game::EventManager;
using game::SingleDoor;

// Parking spot for a body between entries. Leave puts the crate ten units further out at z = -60,
// so the two bodies do not end up in the same place.
constexpr Vector3 AWAY{0, 0, -50};

class ActionTriggersTest : public FixtureSceneTest {
protected:
    // Each recorder below only counts or stores what its event carries, so a test compares what
    // was requested, whatever else may listen to the event.
    void SetUp() override {
        FixtureSceneTest::SetUp();
        EventManager::ScreamerOneShotRequest.Subscribe(this, &ActionTriggersTest::OnScreamer);
        EventManager::PlayerUsedMonsterTrigger.Subscribe(this, &ActionTriggersTest::OnMonsterCalled);
        EventManager::ShowMessageByIdRequest.Subscribe(this, &ActionTriggersTest::OnMessage);
        EventManager::PlayerEnteredFinalRoom.Subscribe(this, &ActionTriggersTest::OnFinalRoom);
    }

    // Sounds started while the scene loads are dropped from the list, so SoundsOf counts from zero
    // for the part the test plays itself.
    void LoadLevel() {
        Load("triggers");
        AudioService::Instance().ClearStartedSounds();
    }

    // Puts a body in the middle of a volume (or anywhere) and lets physics see it.
    static void Place(const std::string& body, Vector3 where) {
        // The position is set directly, without walking the body there. The frames that follow are
        // what let the volumes notice the change, so no check on a volume should come before them.
        Named(body).GetTransform().SetPosition(where);
        Frames(2);
    }
    // The body's origin goes 0.95 below the volume's centre: a centre at y = 1 puts it at y =
    // 0.05. Entering costs the two frames of Place, which the timed tests have to count in.
    static void Enter(const std::string& body, const std::string& volume) {
        const Vector3 centre = Named(volume).GetTransform().Position();
        Place(body, {centre.x, centre.y - 0.95f, centre.z});
    }
    // A body has to be taken out before it can enter the same volume a second time. This also
    // costs two frames, so an Enter and Leave pair takes four.
    static void Leave(const std::string& body) { Place(body, body == "Crate" ? Vector3{0, 0, -60} : AWAY); }
    // Only the rotation changes and no frame is run, so call it before Enter to have the yaw in
    // place when the volume is entered.
    static void Face(float yaw) {
        Named("Player Body").GetTransform().SetRotation(engine::Quaternion::Euler(0, yaw, 0));
    }

    // Counts starts, not sounds still playing: a clip started twice gives 2 even after both have
    // ended.
    static int SoundsOf(const std::string& clip) {
        int count = 0;
        for (const auto& sound : AudioService::Instance().StartedSounds()) count += sound.clipName == clip ? 1 : 0;
        return count;
    }

    int screamers = 0;
    // These are plain pointers into the loaded scene, so use them only while that level is still
    // loaded.
    std::vector<engine::Transform*> calls;
    std::vector<std::string> messages;
    int finalRooms = 0;

private:
    void OnScreamer() { ++screamers; }
    void OnMonsterCalled(engine::Transform* volume) { calls.push_back(volume); }
    void OnMessage(const std::string& id) { messages.push_back(id); }
    void OnFinalRoom() { ++finalRooms; }
};

TEST_F(ActionTriggersTest, AVolumeFiresOnceForThePlayerOnlyWhileEnabled) {
    LoadLevel();
    SceneObject& lamp = Named("Lamp");
    auto& volume = Get<game::SimpleActionTrigger>("Simple Volume");
    const auto& checkpoint = Get<game::AutoSaveTrigger>("Checkpoint 2");

    struct Step {
        const char* what;
        const char* body;
        bool volumeEnabled;
        bool fires;
    };
    // The order matters, because all four steps share one volume. The crate and the switched-off
    // entry come first to show that neither spends it; if either did, the third step would not
    // fire.
    const Step steps[] = {
        {"a crate", "Crate", true, false},
        {"the player at a switched-off volume", "Player Body", false, false},
        {"the player", "Player Body", true, true},
        {"the player again", "Player Body", true, false},
    };
    // Running total of expected firings, 0, 0, 1, 1 over the steps. The sound list is not cleared
    // between steps, so the knock count has to match the total and not the single step.
    int runs = 0;
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        volume.SetEnabled(step.volumeEnabled);
        // Switched off before each entry, so a lamp that is on afterwards was lit by this step and
        // not by an earlier one.
        lamp.SetActive(false);
        Enter(step.body, "Simple Volume");
        runs += step.fires ? 1 : 0;
        EXPECT_EQ(lamp.ActiveSelf(), step.fires);
        EXPECT_EQ(SoundsOf("door_knock"), runs);
        // Compared with the total because nothing here resets the checkpoint: once armed in the
        // third step it is still armed in the fourth, while the lamp is not lit again.
        EXPECT_EQ(checkpoint.IsWorks, runs > 0) << "the call list arms the checkpoint";
        Leave(step.body);
    }
    EXPECT_FALSE(volume.IsArmed());
}

TEST_F(ActionTriggersTest, SequentListsRunHalfASecondApartAndAPauseHoldsThem) {
    LoadLevel();
    const SceneObject& first = Named("Lamp 1");
    const SceneObject& second = Named("Lamp 2");
    const auto& door = Get<SingleDoor>("Sequent Door");
    // The last check only says the door is no longer open, which would prove nothing if it had
    // started closed.
    ASSERT_EQ(door.State, SingleDoor::STATE::Opened);

    // The first list runs on entry, and the player leaves at once, so the later lists must go on
    // without anyone in the volume.
    Enter("Player Body", "Sequent Volume");
    Leave("Player Body");
    EXPECT_TRUE(first.ActiveSelf());
    EXPECT_FALSE(second.ActiveSelf());

    // Two seconds is four times the wait between lists, so a wait that ignored the time scale
    // would certainly have ended here.
    engine::Time::SetTimeScale(0.0f);
    Seconds(2.0f);
    EXPECT_FALSE(second.ActiveSelf()) << "paused, the wait stands still";
    // Restored before the next wait, or the remaining lists would never become due.
    engine::Time::SetTimeScale(1.0f);

    // The four frames of Enter and Leave already count towards the wait. At 60 frames a second
    // they are about 0.07 s, so 0.44 s more gives about 0.51 and just passes the half second,
    // while the third list is still to come.
    Seconds(0.44f);
    EXPECT_TRUE(second.ActiveSelf());
    EXPECT_FALSE(door.IsLocked);
    Seconds(0.5f);
    EXPECT_TRUE(door.IsLocked) << "the third list slams the door";
    // Only "not open" is asked for, since the door is locked as soon as it is slammed and the leaf
    // may still be swinging.
    EXPECT_NE(door.State, SingleDoor::STATE::Opened);
}

TEST_F(ActionTriggersTest, SlamVolumeThrowsItsDoorShutAndLocksIt) {
    LoadLevel();
    const auto& door = Get<SingleDoor>("Slam Door");
    Enter("Player Body", "Slam Volume");
    // Gives the leaf time to reach its frame, so the state can be compared with Closed and not
    // merely with "no longer open".
    Seconds(0.5f);
    EXPECT_EQ(door.State, SingleDoor::STATE::Closed);
    EXPECT_TRUE(door.IsLocked);
    EXPECT_EQ(SoundsOf("sound_door_fastClose"), 1);
}

TEST_F(ActionTriggersTest, SoundVolumePlaysItsClipAndRemovesTheSoundWhenItEnds) {
    LoadLevel();
    Enter("Player Body", "Knife Volume");
    EXPECT_EQ(SoundsOf("morgue_knife"), 1);
    // With the two frames of Enter this stops at about 3.23 s, shortly before the clip ends. The
    // 0.4 s below brings it to about 3.63 s, past the end, so the removal is pinned to the clip's
    // length.
    Seconds(3.2f);  // the clip lasts 3.4 s
    EXPECT_TRUE(Exists("Knife Sound"));
    Seconds(0.4f);
    EXPECT_FALSE(Exists("Knife Sound"));
    EXPECT_TRUE(Exists("Knife Volume")) << "a spent volume stays";
}

TEST_F(ActionTriggersTest, SoundVolumeWithoutAClipSaysSoOnceAndRemovesItself) {
    LoadLevel();
    // Cleared after loading, so the count below covers only what the entry itself logs.
    engine::Log::ClearCaptured();
    Enter("Player Body", "Clipless Volume");
    Frames(1);
    EXPECT_EQ(engine::Log::CapturedCount("PlaySourceTrigger 'Clipless Volume'"), 1);
    EXPECT_FALSE(Exists("Clipless Volume"));
    EXPECT_TRUE(Exists("Clipless Sound"));
    // The sound's object outlives the volume, so its presence alone does not show whether it
    // played. The list of started sounds does.
    for (const auto& sound : AudioService::Instance().StartedSounds()) EXPECT_NE(sound.objectName, "Clipless Sound");
}

TEST_F(ActionTriggersTest, AxeShowsOnlyToAPlayerFacingTheDoorAndRemovesItsTwin) {
    LoadLevel();
    const SceneObject& axe = Named("Axe");
    const auto& first = Get<game::AxeTrigger>("Axe Volume A");

    // Before the player is looked for, even the right facing does nothing.
    Face(250);
    Enter("Player Body", "Axe Volume A");
    Leave("Player Body");
    EXPECT_FALSE(axe.ActiveSelf());
    // Long enough for the player to have been found. From here on the yaw alone decides.
    Seconds(2.0f);

    Face(200);
    Enter("Player Body", "Axe Volume A");
    Leave("Player Body");
    EXPECT_FALSE(axe.ActiveSelf());
    // A refused entry must not spend the volume, otherwise the entry with the right facing below
    // could not show the axe.
    EXPECT_TRUE(first.IsArmed());

    Face(250);
    Enter("Player Body", "Axe Volume A");
    EXPECT_TRUE(axe.ActiveSelf());
    EXPECT_FALSE(Exists("Axe Volume B"));
    EXPECT_EQ(screamers, 0);
    // Enter's two frames and 0.44 s make about 0.47 s, just under the half second before the
    // screamer. The next 0.06 s brings it to about 0.53 s.
    Seconds(0.44f);
    EXPECT_EQ(screamers, 0);
    Seconds(0.06f);
    EXPECT_EQ(screamers, 1);
}

TEST_F(ActionTriggersTest, AxeYawWindowLiesBetween210And330) {
    struct Case {
        float yaw;
        bool fires;
    };
    // Each limit is tried half a degree to either side. The exact values 210 and 330 are left out,
    // since a yaw that passes through a quaternion may come back slightly off.
    for (const Case& c :
         {Case{209.5f, false}, Case{210.5f, true}, Case{329.5f, true}, Case{330.5f, false}, Case{90, false}}) {
        SCOPED_TRACE(c.yaw);
        // A fresh level for each case, because a yaw that fires shows the axe and would spoil the
        // cases after it.
        LoadLevel();
        // The volume ignores everyone until the player has been found, so without this wait the
        // firing cases would fail too.
        Seconds(2.0f);
        Face(c.yaw);
        Enter("Player Body", "Axe Volume B");
        EXPECT_EQ(Named("Axe").ActiveSelf(), c.fires);
    }
}

TEST_F(ActionTriggersTest, CallVolumesWaitForTheirActivationAndCallTheMonsterOnce) {
    LoadLevel();
    // This entry must neither call the monster nor use the volume up, as the same volume has to
    // work after the activation.
    Enter("Player Body", "Call Volume 1");
    Leave("Player Body");
    EXPECT_TRUE(calls.empty()) << "switched off until the activation volume";

    Enter("Player Body", "Activation Volume");
    Leave("Player Body");
    Enter("Player Body", "Call Volume 1");
    Leave("Player Body");
    Enter("Player Body", "Call Volume 1");
    // Two entries after the activation give one call. The assertion stops the test here if there
    // is none, before calls[0] is read.
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0], &Named("Call Volume 1").GetTransform());
    // The event carries the volume's own transform, and its first child marks the spawn point. A
    // listener can find the place through the child order, so that order in the scene matters.
    EXPECT_EQ(calls[0]->GetChild(0)->Object().Name(), "Spawn Point 1");
}

TEST_F(ActionTriggersTest, CallVolumeStaysUnspentWhileTheChaserIsOut) {
    LoadLevel();
    // The crate goes first to show that it does not use the volume up. The empty list checked
    // below covers this entry as well as the player's.
    Enter("Crate", "Free Call Volume");
    Leave("Crate");
    // The flag is static and so does not belong to the loaded level. It is put back to false
    // below, which also keeps it from reaching later tests.
    game::MonsterSpawner::isStandartMonsterEnabled = true;
    Enter("Player Body", "Free Call Volume");
    Leave("Player Body");
    EXPECT_TRUE(calls.empty());
    EXPECT_FALSE(Get<game::MonsterCallTrigger>("Free Call Volume").IsUsed());

    game::MonsterSpawner::isStandartMonsterEnabled = false;
    Enter("Player Body", "Free Call Volume");
    EXPECT_EQ(calls.size(), 1u);
}

TEST_F(ActionTriggersTest, PhraseSpeaksForThePlayerOnlyAndGoes) {
    LoadLevel();
    Enter("Crate", "Phrase Volume");
    EXPECT_TRUE(messages.empty());
    EXPECT_TRUE(Exists("Phrase Volume"));
    // The crate is still inside, so the player's entry must count even when another body already
    // occupies the volume.
    Enter("Player Body", "Phrase Volume");
    EXPECT_EQ(messages, std::vector<std::string>{"phrase_cold_here"});
    EXPECT_FALSE(Exists("Phrase Volume"));
}

TEST_F(ActionTriggersTest, CorridorVolumeClosesTheExitDoorBehindThePlayerOnly) {
    for (const char* body : {"Crate", "Player Body"}) {
        SCOPED_TRACE(body);
        // Loaded again for each body, since the first one removes the volume and the second would
        // find nothing to enter.
        LoadLevel();
        const auto& door = Get<SingleDoor>("Exit Door");
        Enter(body, "Corridor Volume");
        Seconds(1.5f);
        EXPECT_FALSE(Exists("Corridor Volume")) << "any body removes the volume";
        // Made into a string so that the characters are compared and not two pointers.
        const bool player = std::string(body) == "Player Body";
        EXPECT_EQ(door.State, player ? SingleDoor::STATE::Closed : SingleDoor::STATE::Opened);
        EXPECT_EQ(door.isInteractable, !player);
    }
}

TEST_F(ActionTriggersTest, FinalRoomIsAnnouncedOnceAndItsDoorSlamsAMomentLater) {
    LoadLevel();
    const auto& door = Get<SingleDoor>("Final Room Door");
    Enter("Player Body", "Final Room Volume");
    EXPECT_EQ(finalRooms, 1);
    Leave("Player Body");
    // Three moves of two frames are about 0.1 s, so the player is back before the delay is over.
    // The second entry must neither announce the room again nor keep the door from slamming.
    Enter("Player Body", "Final Room Volume");  // back in before the door goes
    EXPECT_EQ(door.State, SingleDoor::STATE::Opened);
    Seconds(0.3f);
    EXPECT_EQ(finalRooms, 1);
    EXPECT_TRUE(door.IsLocked);
    EXPECT_FALSE(door.isInteractable);
    EXPECT_FALSE(Exists("Final Room Volume"));
}

TEST_F(ActionTriggersTest, LockedDoorKnocksBackOnTheFirstTryOnly) {
    LoadLevel();
    auto& door = Get<SingleDoor>("Knocking Door");
    door.InteractWith();
    // The checks at 0.4 s and 0.6 s lie on either side of the half second.
    Seconds(0.4f);
    EXPECT_EQ(SoundsOf("door_knock"), 0) << "the knock waits half a second";
    Seconds(0.2f);
    EXPECT_EQ(SoundsOf("door_knock"), 1);
    door.InteractWith();
    // Twice the knock's delay, so a second knock would have been heard by now.
    Seconds(1.0f);
    EXPECT_EQ(SoundsOf("door_knock"), 1);
}

TEST_F(ActionTriggersTest, KnifeSoundIsGoneWhenResumingFromTheSecondCheckpoint) {
    struct Case {
        int checkpoint;
        bool knifeStays;
    };
    // The border lies between 1 and 2: from index 2 on the knife volume is removed.
    for (const Case& c : {Case{0, true}, Case{1, true}, Case{2, false}, Case{3, false}}) {
        SCOPED_TRACE(c.checkpoint);
        SceneObject& boot = engine::SceneManager::CreateObject("Save Manager");
        // The manager is made before the level so that the level can find it while starting, and
        // without this call loading would take it away first.
        engine::SceneManager::KeepAcrossLoads(boot);
        boot.AddComponent<game::SaveLoadManager>().savedData.autoSaveIndex = c.checkpoint;
        LoadLevel();
        Frames(1);
        EXPECT_EQ(Exists("Knife Volume"), c.knifeStays);
        // Being kept across loads, it has to be destroyed by hand, or the next case would start
        // with two managers. The frame after it lets the removal take effect.
        engine::SceneManager::Destroy(&boot);
        Frames(1);
    }
}

TEST_F(ActionTriggersTest, KnifeSoundStaysInALevelStartedWithoutASaveManager) {
    LoadLevel();
    Frames(1);
    EXPECT_TRUE(Exists("Knife Volume"));
    EXPECT_EQ(engine::Log::CapturedCount("SoundTriggersController: no save manager"), 1);
}

TEST_F(ActionTriggersTest, BrokenActivationVolumesSayWhatIsMissingAndSwitchNothing) {
    Load("trigger-faults");
    // Compares the whole text of a line, so a longer message that merely contains the phrase is
    // not counted.
    auto count = [](const char* text) {
        int found = 0;
        for (const auto& line : engine::Log::Captured()) found += line.text == text ? 1 : 0;
        return found;
    };
    // When created: the missing container; before the first frame: nothing to switch, twice.
    EXPECT_EQ(count("Null here"), 1);
    EXPECT_EQ(count("Array is null"), 2);
    EXPECT_TRUE(engine::Log::CapturedContains("PlaySoundOnFailedToOpenDoor on 'Doorless Knock' has no SingleDoor"));

    // The messages from loading are dropped, so each count below belongs to the entry just made.
    engine::Log::ClearCaptured();
    Enter("Player Body", "Activation Without Container");
    EXPECT_EQ(count("Null here"), 1);
    Enter("Player Body", "Activation Of Nothing");
    EXPECT_EQ(count("Array is null"), 1);
}

}  // namespace
}  // namespace test
