// The message line: lists, breaking, fades and holds; the start-of-level message and the exit
// reminder; the messages other parts ask for over the bus.
#include <ostream>
#include <string>
#include <vector>

#include "engine/core/Time.h"
#include "game/core/EventManager.h"
#include "tests/game/presentation/CanvasTestFixture.h"

namespace {

using game::EventManager;
using game::UICanvas;
using test::TextOf;

// A level loaded at a checkpoint with no start message: the line is free after 2 s.
class CanvasMessageTest : public test::CanvasTest {
protected:
    std::int32_t StartIndex() const override { return 99; }
    void SetUp() override {
        CanvasTest::SetUp();
        Seconds(2.1f);
        ASSERT_FALSE(canvas->IsMessageShowing());
    }
    // Seconds from now until the running list has ended.
    double SecondsUntilListEnds() {
        const double start = engine::Time::TimeSinceStart();
        for (int i = 0; i < 1000 && canvas->IsMessageShowing(); ++i) Frames(1);
        return engine::Time::TimeSinceStart() - start;
    }
};

TEST_F(CanvasMessageTest, ShowsEachTextOfAListInTurnThenClears) {
    canvas->ShowMessages({"first", "second"});
    EXPECT_EQ(scene.message->text, "first");
    EXPECT_NEAR(scene.messageGroup->alpha, 0.1f, 1e-6f);
    Seconds(0.6f);
    EXPECT_FLOAT_EQ(scene.messageGroup->alpha, 1.0f);

    const auto shown = Watch(10.0f);
    EXPECT_EQ(Texts(shown), std::vector<std::string>{"second"});
    // Each holds 2 s between half-second fades.
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_NEAR(shown[0].at, 2.1 + 3.0, 0.1);
    EXPECT_FALSE(canvas->IsMessageShowing());
    EXPECT_EQ(scene.message->text, "");
    EXPECT_FLOAT_EQ(scene.messageGroup->alpha, 0.0f);
}

TEST_F(CanvasMessageTest, ANewListBreaksTheRunningOneForGood) {
    canvas->ShowMessages({"first", "second", "third"});
    Seconds(3.5f);  // into the second text
    ASSERT_EQ(scene.message->text, "second");

    canvas->ShowMessages({"new"});
    EXPECT_EQ(scene.message->text, "new");
    EXPECT_NEAR(scene.messageGroup->alpha, 0.1f, 1e-6f) << "the new list starts from its own fade-in";
    const auto shown = Watch(15.0f);
    EXPECT_TRUE(shown.empty()) << "the broken list came back with " << shown.front().text;
    EXPECT_EQ(scene.message->text, "");
    EXPECT_FALSE(canvas->IsMessageShowing());
}

TEST_F(CanvasMessageTest, AnEmptyListClearsTheLineAndEnds) {
    canvas->ShowMessages({"first"});
    Seconds(1.0f);
    canvas->ShowMessages({});
    EXPECT_FALSE(canvas->IsMessageShowing());
    EXPECT_EQ(scene.message->text, "");
    EXPECT_FLOAT_EQ(scene.messageGroup->alpha, 0.0f);
    EXPECT_TRUE(Watch(5.0f).empty());
}

// How long one message takes: half a second of fade each way around its hold.
struct HoldCase {
    const char* name;
    std::string textOrId;
    bool byId;
    double holdSeconds;
};

void PrintTo(const HoldCase& value, std::ostream* out) { *out << value.name; }

class CanvasHoldTest : public CanvasMessageTest, public ::testing::WithParamInterface<HoldCase> {};

TEST_P(CanvasHoldTest, HoldsByLengthInUtf16Units) {
    const HoldCase& hold = GetParam();
    if (hold.byId) {
        canvas->ShowMessagesByIDs({hold.textOrId});
    } else {
        canvas->ShowMessages({hold.textOrId});
    }
    EXPECT_NEAR(SecondsUntilListEnds(), 1.0 + hold.holdSeconds, 0.1);
}

std::string Repeat(const std::string& unit, int count) {
    std::string text;
    for (int i = 0; i < count; ++i) text += unit;
    return text;
}

INSTANTIATE_TEST_SUITE_P(
    Lengths, CanvasHoldTest,
    ::testing::Values(HoldCase{"Short", Repeat("a", 20), false, 2.0}, HoldCase{"Middle", Repeat("a", 35), false, 3.5},
                      HoldCase{"Long", Repeat("a", 60), false, 6.0}, HoldCase{"VeryLong", Repeat("a", 200), false, 6.0},
                      // 35 letters in 70 bytes: counted in bytes it would hold 6 s.
                      HoldCase{"Cyrillic", Repeat("\xD0\x96", 35), false, 3.5},
                      // Outside the basic plane each character is two units: 20 of them, 4 s.
                      HoldCase{"SurrogatePairs", Repeat("\xF0\x9F\x98\x80", 20), false, 4.0},
                      // A missing id shows an empty text, which still takes its turn.
                      HoldCase{"MissingId", "no_such_id", true, 2.0}),
    [](const ::testing::TestParamInfo<HoldCase>& instance) { return std::string(instance.param.name); });

TEST_F(CanvasMessageTest, IdsAreResolvedWhenTheListIsAsked) {
    canvas->ShowMessagesByIDs({"door_a", "door_b"});
    // A change of language afterwards does not change the running list.
    services.texts->LocalizedTexts["door_b"] = "changed";
    EXPECT_EQ(Texts(Watch(8.0f)), std::vector<std::string>{TextOf("door_b")});
}

// What other parts of the game ask the line to show, and what it shows.
struct RequestCase {
    const char* name;
    void (*raise)();
    std::string expected;
};

void PrintTo(const RequestCase& value, std::ostream* out) { *out << value.name; }

class CanvasRequestTest : public CanvasMessageTest, public ::testing::WithParamInterface<RequestCase> {};

TEST_P(CanvasRequestTest, ShowsTheRequestedText) {
    GetParam().raise();
    EXPECT_EQ(scene.message->text, GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Bus, CanvasRequestTest,
    ::testing::Values(
        RequestCase{"Text", [] { EventManager::RaiseShowMessageRequest("plain words"); }, "plain words"},
        RequestCase{"Id", [] { EventManager::RaiseShowMessageByIdRequest("door_a"); }, TextOf("door_a")},
        RequestCase{"FinalNote", [] { EventManager::RaisePlayerHadSeenNote(); }, TextOf("final_note_found")},
        RequestCase{"Corridor", [] { EventManager::RaisePlayerEnteredFinalRoomCorridor(); }, TextOf("final_corridor")}),
    [](const ::testing::TestParamInfo<RequestCase>& instance) { return std::string(instance.param.name); });

// --- The start of the level ---

struct StartCase {
    std::int32_t index;
    std::vector<std::string> ids;
};

void PrintTo(const StartCase& value, std::ostream* out) { *out << "checkpoint " << value.index; }

class CanvasStartTest : public test::CanvasTest, public ::testing::WithParamInterface<StartCase> {
protected:
    std::int32_t StartIndex() const override { return GetParam().index; }
};

TEST_P(CanvasStartTest, ShowsTheMessagesOfTheCheckpointAfterTwoSeconds) {
    EXPECT_TRUE(Watch(1.9f).empty());
    const auto shown = Watch(14.0f);
    std::vector<std::string> expected;
    for (const std::string& id : GetParam().ids) expected.push_back(TextOf(id));
    EXPECT_EQ(Texts(shown), expected);
    if (!shown.empty()) {
        EXPECT_NEAR(shown.front().at, 2.0, 0.05);
    }
}

INSTANTIATE_TEST_SUITE_P(Checkpoints, CanvasStartTest,
                         ::testing::Values(StartCase{0, {"new_game_1"}},
                                           StartCase{1, {"autosave_1_onload", "morgue_nearby"}},
                                           StartCase{2, {"autosave_2_1_onload", "autosave_2_2_onload"}},
                                           StartCase{3, {"autosave_3_onLoad"}}, StartCase{7, {}}),
                         [](const ::testing::TestParamInfo<StartCase>& instance) {
                             return "Index" + std::to_string(instance.param.index);
                         });

class CanvasReminderAtLastCheckpointTest : public test::CanvasTest {
protected:
    std::int32_t StartIndex() const override { return 3; }
};

TEST_F(CanvasReminderAtLastCheckpointTest, RemindsFromTheStartAlternatingEveryTwentyFiveSeconds) {
    const auto first = Watch(10.0f);
    // Already holding the key: taking it again must not start a second reminder.
    EventManager::RaisePlayerGotKey();
    const auto later = Watch(70.0f);
    ASSERT_EQ(Texts(first), std::vector<std::string>{TextOf("autosave_3_onLoad")});
    ASSERT_EQ(Texts(later), (std::vector<std::string>{TextOf("have_key_go_to_exit_1"), TextOf("have_key_go_to_exit_2"),
                                                      TextOf("have_key_go_to_exit_1")}));
    EXPECT_NEAR(later[0].at, 27.0, 0.05);
    EXPECT_NEAR(later[1].at, 52.0, 0.05);
    EXPECT_NEAR(later[2].at, 77.0, 0.05);
}

class CanvasReminderTest : public test::CanvasTest {};

TEST_F(CanvasReminderTest, RemindsOnceTheKeyIsTakenUntilTheFinalCorridor) {
    EXPECT_EQ(Texts(Watch(40.0f)), std::vector<std::string>{TextOf("new_game_1")});
    EventManager::RaisePlayerGotKey();
    Seconds(24.0f);
    // A long message still up when the reminder is due gives way to it.
    canvas->ShowMessages({std::string(80, 'x')});
    const auto reminded = Watch(3.0f);
    ASSERT_EQ(Texts(reminded), std::vector<std::string>{TextOf("have_key_go_to_exit_1")});
    EXPECT_NEAR(reminded[0].at, 65.0, 0.05);
    EXPECT_TRUE(Watch(7.0f).empty()) << "the broken message came back";

    EventManager::RaisePlayerEnteredFinalRoomCorridor();
    EXPECT_EQ(scene.message->text, TextOf("final_corridor"));
    EXPECT_TRUE(Watch(70.0f).empty()) << "the reminder goes on after the corridor";
}

}  // namespace
