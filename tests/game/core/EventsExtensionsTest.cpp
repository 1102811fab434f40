/*
 * Checks that ActionSafeCall raises an event and hands its arguments on, for events with zero to
 * three parameters. The first case calls it on events without handlers, the second subscribes
 * recording lambdas and compares what they received.
 */
#include "game/core/EventsExtensions.h"

#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

namespace {

using game::EventsExtensions;

TEST(EventsExtensionsTest, EmptyHandlerDoesNothing) {
    engine::Event<> none;
    engine::Event<int> one;
    engine::Event<int, std::string> two;
    engine::Event<int, std::string, float> three;
    EventsExtensions::ActionSafeCall(none);
    EventsExtensions::ActionSafeCall(one, 1);
    EventsExtensions::ActionSafeCall(two, 1, std::string("x"));
    EventsExtensions::ActionSafeCall(three, 1, std::string("x"), 2.5f);
    // The counts are unsigned, so the sum is zero just when each event is still empty after its
    // call.
    EXPECT_EQ(none.Count() + one.Count() + two.Count() + three.Count(), 0u);
}

TEST(EventsExtensionsTest, PassesEveryArgumentThroughUnchanged) {
    int owner = 0;
    int calls = 0;
    engine::Event<> none;
    none.Subscribe(&owner, 0, [&calls] { ++calls; });
    EventsExtensions::ActionSafeCall(none);
    EXPECT_EQ(calls, 1);

    engine::Event<int> one;
    std::vector<int> ones;
    one.Subscribe(&owner, 0, [&ones](int value) { ones.push_back(value); });
    // The lowest 32-bit int is built by subtraction, since 2147483648 does not fit an int literal.
    EventsExtensions::ActionSafeCall(one, -2147483647 - 1);
    EXPECT_EQ(ones, std::vector<int>{-2147483647 - 1});

    engine::Event<int, std::string> two;
    std::tuple<int, std::string> gotTwo;
    two.Subscribe(&owner, 0, [&gotTwo](int a, const std::string& b) { gotTwo = {a, b}; });
    // Multi-byte characters and a line break show that the text arrives byte for byte.
    EventsExtensions::ActionSafeCall(two, 7, std::string("Монстр\n"));
    EXPECT_EQ(gotTwo, std::make_tuple(7, std::string("Монстр\n")));

    // A reference payload reaches the handler as the caller's own object, not a copy.
    engine::Event<std::vector<std::string>&, bool, double> three;
    std::vector<std::string> target{"a"};
    three.Subscribe(&owner, 0, [](std::vector<std::string>& list, bool flag, double amount) {
        list.push_back(flag ? std::to_string(amount) : "off");
    });
    EventsExtensions::ActionSafeCall(three, target, true, 0.5);
    // With the flag true the handler appends std::to_string(0.5), "0.500000", straight into
    // `target`.
    EXPECT_EQ(target, (std::vector<std::string>{"a", std::to_string(0.5)}));
}

}  // namespace
