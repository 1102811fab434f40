#include <gtest/gtest.h>

#include <random>

#include "engine/core/Random.h"

using engine::Random;

// A seed must give the same run wherever the game is built (a recording made on the desktop
// replays in the browser, whose standard library draws integers its own way). Random::Range
// keeps the rule the desktop's library has, which this build's std::uniform_int_distribution
// still shows, so the seeds of every run recorded so far go the way they went.
TEST(Random, IntegersFollowTheDesktopsRuleForEverySpan) {
    struct Case {
        int low, high;
    };
    const Case cases[] = {{0, 2}, {0, 3}, {1, 4}, {-5, 5}, {0, 1000003}, {-2000000000, 2000000000}, {7, 8}};
    for (const std::uint64_t seed : {std::uint64_t{1}, Random::DEFAULT_SEED, ~std::uint64_t{0}}) {
        Random::Seed(seed);
        std::mt19937_64 reference{seed};
        for (int draw = 0; draw < 2000; ++draw) {
            const Case& range = cases[draw % std::size(cases)];
            const int expected = std::uniform_int_distribution<int>(range.low, range.high - 1)(reference);
            ASSERT_EQ(Random::Range(range.low, range.high), expected)
                << "seed " << seed << ", draw " << draw << ", range [" << range.low << ", " << range.high << ")";
        }
    }
}

TEST(Random, AnEmptyRangeGivesItsLowEndAndDrawsNothing) {
    Random::Seed(3);
    const int first = Random::Range(0, 100);
    Random::Seed(3);
    EXPECT_EQ(Random::Range(5, 5), 5);
    EXPECT_EQ(Random::Range(9, 2), 9);
    EXPECT_EQ(Random::Range(0, 100), first);
}
