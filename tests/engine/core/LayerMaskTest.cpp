/*
 * Checks which layer numbers a mask contains, for the default, single-bit, empty and full masks.
 */
#include "engine/core/LayerMask.h"

#include <gtest/gtest.h>

namespace engine {
namespace {

// The names behind the numbers are the game's data: tests/engine/data/LayersTest.cpp.
TEST(LayerMaskTest, MasksHoldTheirLayersAndNothingOutsideZeroToThirtyOne) {
    const LayerMask defaults = LayerMask::DEFAULT_RAYCAST_LAYERS;
    EXPECT_FALSE(defaults.Contains(LayerMask::IGNORE_RAYCAST_LAYER));
    EXPECT_TRUE(defaults.Contains(0));
    EXPECT_TRUE(defaults.Contains(31));
    // Shifting a 32-bit int by 32 or -1 is undefined in C++, so these numbers need an answer of
    // false without a plain shift.
    EXPECT_FALSE(defaults.Contains(32));
    EXPECT_FALSE(defaults.Contains(-1));

    const LayerMask doors = 1 << 10;
    EXPECT_TRUE(doors.Contains(10));
    EXPECT_FALSE(doors.Contains(9));
    EXPECT_EQ(static_cast<int>(doors), 1 << 10);
    EXPECT_FALSE(LayerMask().Contains(0));
    EXPECT_TRUE(LayerMask(LayerMask::ALL_LAYERS).Contains(31));
}

}  // namespace
}  // namespace engine
