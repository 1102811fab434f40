/*
 * Checks the fixed table of layer names and numbers in both directions, and the bit masks built
 * from those names.
 */
#include "engine/physics/LayerMask.h"

#include <gtest/gtest.h>

#include "engine/core/Log.h"

namespace engine {
namespace {

TEST(LayerMaskTest, NamesAndNumbersOfTheLevelsLayers) {
    struct Case {
        const char* name;
        int layer;
    };
    const Case cases[] = {{"Default", 0}, {"TransparentFX", 1}, {"Ignore Raycast", 2}, {"Water", 4}, {"UI", 5},
                          {"Player", 9}, {"Doors", 10}, {"LockPreview", 11}, {"FloorRenderersTrigger", 12},
                          {"LinearMonsterTrigger", 13}, {"FinalRoomCorridor", 14}};
    for (const Case& c : cases) {
        EXPECT_EQ(LayerMask::NameToLayer(c.name), c.layer) << c.name;
        EXPECT_EQ(LayerMask::LayerToName(c.layer), c.name) << c.layer;
    }
    // Names match exactly: a different case or a trailing space makes them unknown.
    for (const char* unknown : {"", "player", "Nope", "Doors "}) EXPECT_EQ(LayerMask::NameToLayer(unknown), -1) << unknown;
    for (int unnamed : {3, 6, 31, -1, 32}) EXPECT_EQ(LayerMask::LayerToName(unnamed), "") << unnamed;
}

TEST(LayerMaskTest, MasksHoldTheirLayersAndLeaveOutUnknownNames) {
    EXPECT_EQ(LayerMask::GetMask("Doors"), 1 << 10);
    EXPECT_EQ(LayerMask::GetMask("Default", "LockPreview"), (1 << 0) | (1 << 11));
    Log::StartCapture();
    // The misspelt name adds no bit and is logged, so the mask still holds Doors alone.
    EXPECT_EQ(LayerMask::GetMask("Doors", "Dors"), 1 << 10);
    EXPECT_TRUE(Log::CapturedContains("\"Dors\""));
    Log::StopCapture();

    const LayerMask defaults = LayerMask::DEFAULT_RAYCAST_LAYERS;
    EXPECT_FALSE(defaults.Contains(LayerMask::IGNORE_RAYCAST_LAYER));
    EXPECT_TRUE(defaults.Contains(0));
    EXPECT_TRUE(defaults.Contains(31));
    // Bits end at 31. Shifting a 32-bit value by 32 or -1 is undefined in C++, so such layers need
    // a plain false.
    EXPECT_FALSE(defaults.Contains(32));
    EXPECT_FALSE(defaults.Contains(-1));
}

}  // namespace
}  // namespace engine
