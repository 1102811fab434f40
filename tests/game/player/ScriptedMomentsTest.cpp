// The player's scripted moments in the level: the turn to the exit door at the first checkpoint,
// the turn in the final room, the heartbeat after the final note, and the end of the game.
#include <cmath>
#include <string>

#include "engine/core/Scene.h"
#include "engine/data/Preferences.h"
#include "engine/math/Quaternion.h"
#include "game/persistence/SaveLoadManager.h"
#include "game/player/PlayerMovement.h"
#include "tests/game/player/InteractionLevel.h"

namespace {

// A JSON object that LoadLevel places in the level. The door's name matters: the test without a
// door counts log lines containing it. Seen from the origin, x 6 and z 6 lie 45 degrees off
// straight ahead.
constexpr const char* EXIT_DOOR =
    R"x({"id": "exit", "template": "Door", "name": "wall_ark_1 (final door)", "tag": "FinalDoor", "position": [6, 0, 6]})x";

class ScriptedMomentsTest : public test::InteractionLevel {
protected:
    // Looks the component up on each call, so it stays right after a test loads another level. A
    // level must be loaded first, since the result is dereferenced unchecked.
    game::PlayerMovement& Movement() const { return *player->Object().GetComponent<game::PlayerMovement>(); }
    // Degrees between the player's facing and the level direction towards `point`.
    float DegreesOffFacing(engine::Vector3 point) const {
        // Only the direction to the point is flattened. A player looking up or down still counts
        // as off, so a small result means level as well as turned.
        engine::Vector3 towards = point - player->GetTransform().Position();
        towards.y = 0;
        return engine::Vector3::Angle(player->GetTransform().Forward(), towards);
    }
    int Heartbeats() const { return SoundsNamed("heartbeat"); }
};

TEST_F(ScriptedMomentsTest, TheFirstCheckpointTurnsThePlayerToTheExitDoorAndGivesControlBack) {
    LoadLevel(EXIT_DOOR);
    Seconds(1.2f);  // the player finds the exit door a second after its first frame
    const engine::Vector3 door{6, 0, 6};
    ASSERT_GT(DegreesOffFacing(door), 40.0f);

    // Checkpoint 2 goes first as a control: half a second later the player must still face away
    // and be able to move.
    game::EventManager::RaiseAutoSave(2);
    Seconds(0.5f);
    EXPECT_GT(DegreesOffFacing(door), 40.0f) << "only the first checkpoint turns the player";
    EXPECT_TRUE(Movement().Enabled());

    game::EventManager::RaiseAutoSave(1);
    EXPECT_FALSE(Movement().Enabled());
    // Eased: fast at first. Half way through the two seconds, most of the turn is done.
    Seconds(1.0f);
    // 15% of the 45 degree turn is 6.75 degrees. An even turn would still have 22.5 degrees left
    // at this point.
    EXPECT_LT(DegreesOffFacing(door), 45.0f * 0.15f);
    Seconds(1.1f);
    EXPECT_LT(DegreesOffFacing(door), 0.5f);
    // At 2.1 seconds the turn is done but control is still held back; it returns with the message,
    // within the next half second.
    EXPECT_FALSE(Movement().Enabled());
    Seconds(0.5f);
    EXPECT_EQ(canvas->Message->text, game::LocalizatonManager::Text("autosave_1_trigger"));
    EXPECT_TRUE(Movement().Enabled());
}

TEST_F(ScriptedMomentsTest, WithoutTheExitDoorTheFirstCheckpointStillTellsAndGivesControlBack) {
    LoadLevel("");
    Seconds(1.2f);
    EXPECT_EQ(engine::Log::CapturedCount("wall_ark_1 (final door)"), 1);
    game::EventManager::RaiseAutoSave(1);
    // With no door there is no two-second turn to wait for, so message and control are due within
    // 0.6 seconds instead of 2.6.
    Seconds(0.6f);
    EXPECT_EQ(canvas->Message->text, game::LocalizatonManager::Text("autosave_1_trigger"));
    EXPECT_TRUE(Movement().Enabled());
}

TEST_F(ScriptedMomentsTest, TheFinalRoomTurnEndsAtYawNinetyFromAnyFacing) {
    struct Case {
        const char* name;
        engine::Vector3 start;
    };
    // Each start is a trap for plain number easing: 350 to 90 is 100 degrees through zero but 260
    // the other way, and a pitch of 359.99 is almost level yet nearly a full turn from 0. At 90.5
    // the yaw is already within tolerance, and the message and the return of control must still
    // come.
    const Case cases[] = {
        {"facing ahead", {0, 0, 0}},
        {"facing nearly back round", {0, 350, 0}},
        {"a hair below level", {359.99f, 200, 0}},
        {"already there", {0, 90.5f, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LoadLevel("");
        Seconds(2.1f);  // past the start-of-level message
        player->GetTransform().SetEulerAngles(c.start);
        game::EventManager::RaisePlayerEnteredFinalRoom();
        EXPECT_FALSE(Movement().Enabled());
        Seconds(2.0f);
        const engine::Vector3 facing = player->GetTransform().EulerAngles();
        EXPECT_NEAR(facing.y, 90.0f, 1.0f);
        // Compares the whole rotation, since a leftover pitch or roll would pass the yaw check
        // above.
        EXPECT_LT(engine::Quaternion::Angle(player->GetTransform().Rotation(), engine::Quaternion::Euler(0, 90, 0)),
                  1.0f);
        EXPECT_EQ(canvas->Message->text, game::LocalizatonManager::Text("final_door_closed"));
        EXPECT_TRUE(Movement().Enabled());
    }
}

TEST_F(ScriptedMomentsTest, TheFinalNoteTakesControlForGoodAndTheHeartbeatRunsUntilTheEnd) {
    // Registered so the scene change at the end of the test has a menu to load.
    engine::SceneManager::RegisterScene("main-menu", [](engine::Scene& scene) {
        scene.CreateObject("Menu");
        return true;
    });
    LoadLevel("");
    game::SaveLoadManager* saves = game::SaveLoadManager::Instance();
    ASSERT_NE(saves, nullptr);
    const std::int32_t checkpoint = saves->savedData.autoSaveIndex;

    game::EventManager::RaisePlayerHadSeenNote();
    EXPECT_FALSE(canvas->PauseButton->Object().ActiveSelf());
    EXPECT_FALSE(Movement().Enabled());
    // No beat at 0.4 seconds and one at 0.6 place the first beat about half a second after the
    // note.
    Seconds(0.4f);
    EXPECT_EQ(Heartbeats(), 0);
    Seconds(0.2f);
    EXPECT_EQ(Heartbeats(), 1);
    Seconds(5.0f);
    // A beat every 1.0 to 1.1 seconds.
    EXPECT_GE(Heartbeats(), 5);
    // With the first beat near 0.5 seconds, about 5.1 remain of the 5.6 elapsed: gaps of 1.1 fit
    // four more beats, five in all, and gaps of 1.0 fit five more, six in all.
    EXPECT_LE(Heartbeats(), 6);
    EXPECT_FALSE(Movement().Enabled());

    game::EventManager::RaisePlayerHadSeenFinalMonster();
    EXPECT_TRUE(saves->savedData.isGameFinished);
    // Finishing the game sets its own flag and must leave the checkpoint index as it was.
    EXPECT_EQ(saves->savedData.autoSaveIndex, checkpoint);
    EXPECT_EQ(engine::Preferences::GetInt("finish-game"), 1);
    const int beats = Heartbeats();
    // Checks at 2.9 and 3.1 seconds bracket the change to the menu at about three seconds; the
    // heartbeat has to stop at once, not with the scene.
    Seconds(2.9f);
    EXPECT_EQ(Heartbeats(), beats);
    EXPECT_EQ(engine::SceneManager::ActiveScene().Name(), "interaction");
    Seconds(0.2f);
    EXPECT_EQ(engine::SceneManager::ActiveScene().Name(), "main-menu");
}

}  // namespace
