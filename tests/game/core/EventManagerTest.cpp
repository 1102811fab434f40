/*
 * Checks the game's event catalogue twice: the compiler checks payload types and raiser
 * signatures, then a table of rows drives every listed event at run time. A row can subscribe a
 * recording handler, call the raiser, tell the expected journal entry and count the subscribers.
 * The tests walk these rows to show that raisers reach their own event and that a reset empties
 * the lists. The last two tests cover unsubscribing, by a stranger and in the middle of a raise.
 * The events are static and shared by all tests, so the fixture resets them before and after each
 * one.
 */
#include "game/core/EventManager.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <sstream>
#include <string>
#include <type_traits>
#include <vector>

#include "engine/core/Log.h"

namespace {

using game::EventManager;

// The catalogue's payload kinds and raiser names, checked by the compiler.
template <class Field, class... Payload>
constexpr bool IsEventOf = std::is_same_v<Field, engine::Event<Payload...>>;

using Texts = std::vector<std::string>;
using engine::Transform;

// The types must match exactly; an event listed with no payload has to be engine::Event<>. A new
// event needs a line here and a row in Catalogue, as nothing links the two lists.
static_assert(IsEventOf<decltype(EventManager::FailedToOpenLockedDoor), Texts>);
static_assert(IsEventOf<decltype(EventManager::AutoSave), std::int32_t>);
static_assert(IsEventOf<decltype(EventManager::PlayerDeath)>);
static_assert(IsEventOf<decltype(EventManager::PlayerEnteredFinalRoomCorridor)>);
static_assert(IsEventOf<decltype(EventManager::PlayerEnteredFinalRoom)>);
static_assert(IsEventOf<decltype(EventManager::DisablePlayerInput)>);
static_assert(IsEventOf<decltype(EventManager::EnablePlayerInput)>);
static_assert(IsEventOf<decltype(EventManager::PlayerSpawn)>);
static_assert(IsEventOf<decltype(EventManager::GameFinished)>);
static_assert(IsEventOf<decltype(EventManager::StartFloorDetected), std::int32_t>);
static_assert(IsEventOf<decltype(EventManager::PlayerHadSeenNote)>);
static_assert(IsEventOf<decltype(EventManager::PlayerHadSeenFinalMonster)>);
static_assert(IsEventOf<decltype(EventManager::PlayerUsedMonsterTrigger), Transform*>);
static_assert(IsEventOf<decltype(EventManager::MonsterDamage)>);
static_assert(IsEventOf<decltype(EventManager::GamePaused)>);
static_assert(IsEventOf<decltype(EventManager::GameUnpaused)>);
static_assert(IsEventOf<decltype(EventManager::ScreamerOneShotRequest)>);
static_assert(IsEventOf<decltype(EventManager::PlayerGotKey)>);
static_assert(IsEventOf<decltype(EventManager::OpenNote), std::string>);
static_assert(IsEventOf<decltype(EventManager::CloseNote)>);
static_assert(IsEventOf<decltype(EventManager::ShowMessageRequest), std::string>);
static_assert(IsEventOf<decltype(EventManager::ShowMessageByIdRequest), std::string>);
static_assert(IsEventOf<decltype(EventManager::ShowLock)>);
static_assert(IsEventOf<decltype(EventManager::HideLock)>);
static_assert(IsEventOf<decltype(EventManager::OpenedLock)>);

// Taking the address also demands a single static function of that name: an overload would make
// the expression ambiguous, and a non-static member would have another pointer type.
static_assert(std::is_same_v<decltype(&EventManager::RaiseFailedToOpenLockedDoor), void (*)(const Texts&)>);
static_assert(std::is_same_v<decltype(&EventManager::RaiseAutoSave), void (*)(std::int32_t)>);
static_assert(std::is_same_v<decltype(&EventManager::RaiseStartFloorDetected), void (*)(std::int32_t)>);
static_assert(std::is_same_v<decltype(&EventManager::RaisePlayerUsedMonsterTrigger), void (*)(Transform*)>);
static_assert(std::is_same_v<decltype(&EventManager::RaiseOpenNote), void (*)(const std::string&)>);
static_assert(std::is_same_v<decltype(&EventManager::RaiseShowMessageRequest), void (*)(const std::string&)>);
static_assert(std::is_same_v<decltype(&EventManager::RaiseShowMessageByIdRequest), void (*)(const std::string&)>);
// This is the raiser of PlayerSpawn. Its name swaps the words, while the other raisers are named
// Raise plus the event's name.
static_assert(std::is_same_v<decltype(&EventManager::RaiseSpawnPlayer), void (*)()>);

// Chosen when the payload pack is empty, so an event without payload is recorded as its name and a
// colon, such as "PlayerDeath:".
std::string Describe() { return ""; }
// An overload for a built-in type like this one must stand above MakeRow, because the template
// finds only those declared before it.
std::string Describe(std::int32_t value) { return std::to_string(value); }
std::string Describe(const std::string& value) { return value; }
std::string Describe(const Texts& values) {
    std::string joined;
    // The separator follows each value, so the text shows the number and order of the values: two
    // give "door-locked;need-key;".
    for (const auto& value : values) joined += value + ";";
    return joined;
}
std::string Describe(Transform* transform) {
    std::ostringstream text;
    // Prints the address and does not read the object, so a pointer to no real Transform will do.
    text << static_cast<const void*>(transform);
    return text.str();
}

// One row per event: its name, how to hang a recording handler on it, how its raiser is called
// and what the handler must then have seen.
struct Row {
    std::string name;
    std::function<void(std::vector<std::string>&)> subscribe;
    std::function<void()> raise;
    // The whole journal entry, name included, and not just the payload: "AutoSave:2" for AutoSave
    // raised with 2.
    std::string payload;
    std::function<std::size_t()> count;
};

// Its address serves as the subscriber's identity for all recording handlers; the value is not
// used. The rows can share it because each subscribes to a different event.
int recorderIdentity = 0;

template <class... Payload>
Row MakeRow(std::string name, engine::Event<Payload...>& event, std::function<void()> raise, std::string payload = "") {
    // Captures the event by reference, which is sound because the events passed in are static
    // members that outlive the rows. The name is copied, so the handler does not depend on the
    // row.
    auto subscribe = [name, &event](std::vector<std::string>& journal) {
        // The handler keeps a reference to the test's local journal and stays subscribed after the
        // test body ends. Nothing may raise the event between then and the reset in TearDown.
        event.Subscribe(&recorderIdentity, 0, [name, &journal](const Payload&... values) {
            journal.push_back(name + ":" + Describe(values...));
        });
    };
    return Row{name, subscribe, std::move(raise), name + ":" + payload, [&event] { return event.Count(); }};
}

// Bytes that lend a distinct, aligned address to the trigger payload. No Transform lives here, so
// handlers may compare or print the pointer but must not follow it.
alignas(8) char fakeTrigger[8];
Transform* const trigger = reinterpret_cast<Transform*>(fakeTrigger);

// Building the rows neither subscribes nor raises anything; that happens when a test calls a row's
// functions. The expected text at the end of a row has to match what Describe makes of the values
// its raiser is given.
std::vector<Row> Catalogue() {
    using E = EventManager;
    return {
        MakeRow(
            "FailedToOpenLockedDoor", E::FailedToOpenLockedDoor,
            [] {
                // The braces build a temporary list that lasts until the raiser returns, which is
                // enough for handlers that copy it into text.
                E::RaiseFailedToOpenLockedDoor({"door-locked", "need-key"});
            },
            "door-locked;need-key;"),
        MakeRow(
            "AutoSave", E::AutoSave, [] { E::RaiseAutoSave(2); }, "2"),
        MakeRow("PlayerDeath", E::PlayerDeath, [] { E::RaisePlayerDeath(); }),
        MakeRow("PlayerEnteredFinalRoomCorridor", E::PlayerEnteredFinalRoomCorridor,
                [] { E::RaisePlayerEnteredFinalRoomCorridor(); }),
        MakeRow("PlayerEnteredFinalRoom", E::PlayerEnteredFinalRoom, [] { E::RaisePlayerEnteredFinalRoom(); }),
        MakeRow("DisablePlayerInput", E::DisablePlayerInput, [] { E::RaiseDisablePlayerInput(); }),
        MakeRow("EnablePlayerInput", E::EnablePlayerInput, [] { E::RaiseEnablePlayerInput(); }),
        MakeRow("PlayerSpawn", E::PlayerSpawn, [] { E::RaiseSpawnPlayer(); }),
        MakeRow("GameFinished", E::GameFinished, [] { E::RaiseGameFinished(); }),
        MakeRow(
            "StartFloorDetected", E::StartFloorDetected, [] { E::RaiseStartFloorDetected(3); }, "3"),
        MakeRow("PlayerHadSeenNote", E::PlayerHadSeenNote, [] { E::RaisePlayerHadSeenNote(); }),
        MakeRow("PlayerHadSeenFinalMonster", E::PlayerHadSeenFinalMonster, [] { E::RaisePlayerHadSeenFinalMonster(); }),
        MakeRow(
            "PlayerUsedMonsterTrigger", E::PlayerUsedMonsterTrigger, [] { E::RaisePlayerUsedMonsterTrigger(trigger); },
            Describe(trigger)),
        MakeRow("MonsterDamage", E::MonsterDamage, [] { E::RaiseMonsterDamage(); }),
        MakeRow("GamePaused", E::GamePaused, [] { E::RaiseGamePaused(); }),
        MakeRow("GameUnpaused", E::GameUnpaused, [] { E::RaiseGameUnpaused(); }),
        MakeRow("ScreamerOneShotRequest", E::ScreamerOneShotRequest, [] { E::RaiseScreamerOneShotRequest(); }),
        MakeRow("PlayerGotKey", E::PlayerGotKey, [] { E::RaisePlayerGotKey(); }),
        MakeRow(
            "OpenNote", E::OpenNote, [] { E::RaiseOpenNote("note-basement"); }, "note-basement"),
        MakeRow("CloseNote", E::CloseNote, [] { E::RaiseCloseNote(); }),
        MakeRow(
            "ShowMessageRequest", E::ShowMessageRequest, [] { E::RaiseShowMessageRequest("Ready text"); },
            "Ready text"),
        MakeRow(
            "ShowMessageByIdRequest", E::ShowMessageByIdRequest, [] { E::RaiseShowMessageByIdRequest("phrase-07"); },
            "phrase-07"),
        MakeRow("ShowLock", E::ShowLock, [] { E::RaiseShowLock(); }),
        MakeRow("HideLock", E::HideLock, [] { E::RaiseHideLock(); }),
        MakeRow("OpenedLock", E::OpenedLock, [] { E::RaiseOpenedLock(); }),
    };
}

class EventManagerTest : public ::testing::Test {
protected:
    // Subscriptions are global, so leftovers from another test in the same process would otherwise
    // join in.
    void SetUp() override { EventManager::ResetForTests(); }
    void TearDown() override {
        EventManager::ResetForTests();
        // Runs after every test, although just one of them starts a capture, so both log calls
        // must cope with no capture running.
        engine::Log::StopCapture();
        engine::Log::ClearCaptured();
    }
};

TEST_F(EventManagerTest, EachRaiserReachesOnlyItsOwnEventWithItsPayload) {
    std::vector<std::string> journal;
    const auto rows = Catalogue();
    // All handlers are in place before the first raise, so a raiser wired to a wrong or a second
    // event is caught.
    for (const auto& row : rows) row.subscribe(journal);
    for (const auto& row : rows) {
        journal.clear();
        row.raise();
        // Compares the whole journal, so a missing, doubled or foreign entry fails. If
        // RaiseGamePaused reached GameUnpaused, the journal would hold "GameUnpaused:" instead of
        // "GamePaused:".
        EXPECT_EQ(journal, std::vector<std::string>{row.payload}) << row.name;
    }
}

TEST_F(EventManagerTest, ResetEmptiesEveryListAndRaisingEmptyListsReportsNothing) {
    std::vector<std::string> journal;
    const auto rows = Catalogue();
    for (const auto& row : rows) row.subscribe(journal);
    EventManager::ResetForTests();
    // The count is read from the event itself, so a list that was not emptied is named here before
    // any raise.
    for (const auto& row : rows) EXPECT_EQ(row.count(), 0u) << row.name;

    // Capture starts after the reset, so the log check below covers the raises and not the setup.
    engine::Log::StartCapture();
    for (const auto& row : rows) row.raise();
    EXPECT_TRUE(journal.empty());
    EXPECT_TRUE(engine::Log::Captured().empty());
}

// The canvas removes its key handler when destroyed even if it never subscribed it; a
// subscription of the same method on another canvas must survive that.
struct Canvas {
    int reminders = 0;
    void StartRemindAboutExit() { ++reminders; }
};

TEST_F(EventManagerTest, RemovingANeverSubscribedHandlerKeepsOthers) {
    Canvas subscribed;
    Canvas neverSubscribed;
    EventManager::PlayerGotKey.Subscribe(&subscribed, &Canvas::StartRemindAboutExit);
    // Same method but another object: removal has to match both, and finding no match must change
    // nothing.
    EventManager::PlayerGotKey.Unsubscribe(&neverSubscribed, &Canvas::StartRemindAboutExit);
    EventManager::RaisePlayerGotKey();
    EXPECT_EQ(subscribed.reminders, 1);
    EXPECT_EQ(neverSubscribed.reminders, 0);
}

// Both the monster and its spawner remove themselves on the corridor event; the handlers
// after them still run in that raise.
struct Destroyable {
    std::vector<std::string>* journal;
    std::string name;
    // Another subscriber to remove along with this one; null when there is none.
    Destroyable* partner = nullptr;
    void Destroy() {
        // Written before any removal, so the journal gives the order in which the handlers ran.
        journal->push_back(name);
        EventManager::PlayerEnteredFinalRoomCorridor.Unsubscribe(this, &Destroyable::Destroy);
        // Removes a handler that may still be waiting for its turn in the current raise.
        if (partner) EventManager::PlayerEnteredFinalRoomCorridor.Unsubscribe(partner, &Destroyable::Destroy);
    }
};

TEST_F(EventManagerTest, HandlersThatRemoveThemselvesDoNotStopTheRest) {
    std::vector<std::string> journal;
    Destroyable spawner{&journal, "spawner"};
    Destroyable monster{&journal, "monster"};
    Destroyable audio{&journal, "audio"};
    // Set one way: spawner removes monster, but monster does not remove spawner.
    spawner.partner = &monster;
    for (Destroyable* part : {&spawner, &monster, &audio}) {
        // Subscribed in the order in which they are expected to run.
        EventManager::PlayerEnteredFinalRoomCorridor.Subscribe(part, &Destroyable::Destroy);
    }
    EventManager::RaisePlayerEnteredFinalRoomCorridor();
    // Spawner takes itself and monster off the list, yet monster still runs, so a raise calls the
    // handlers that were subscribed when it began. Monster then removes itself a second time,
    // which must do no harm, and audio still gets its turn.
    EXPECT_EQ(journal, (std::vector<std::string>{"spawner", "monster", "audio"}));
    // Three subscriptions drop to one after spawner, stay at one after monster and reach zero
    // after audio.
    EXPECT_EQ(EventManager::PlayerEnteredFinalRoomCorridor.Count(), 0u);
}

}  // namespace
