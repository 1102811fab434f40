#include <gtest/gtest.h>

#include <cmath>

#include "engine/render/AdaptiveResolution.h"

using engine::AdaptiveResolution;

namespace {

// A machine whose frame costs `fixed` seconds plus `pixels` seconds at full scale, the latter
// following the square of the scale. Runs it for `seconds` and returns the average frame time
// over the last two seconds.
struct Machine {
    float fixed;
    float pixels;
    float FrameAt(float scale) const { return fixed + pixels * scale * scale; }
};

float Play(AdaptiveResolution& adaptive, const Machine& machine, float seconds) {
    float elapsed = 0, lastTwo = 0;
    int lastFrames = 0;
    while (elapsed < seconds) {
        const float frame = machine.FrameAt(adaptive.Scale());
        adaptive.FrameTook(frame);
        elapsed += frame;
        if (elapsed > seconds - 2.0f) {
            lastTwo += frame;
            ++lastFrames;
        }
    }
    return lastTwo / static_cast<float>(lastFrames);
}

constexpr float TARGET = AdaptiveResolution::TARGET_SECONDS;

}  // namespace

TEST(AdaptiveResolution, SettlesWhereTheFramesFitAndRisesAgainWhenTheViewGetsCheaper) {
    struct Case {
        const char* name;
        float ceiling;
        Machine machine;
        float lowest, highest;  // where the scale must settle
    };
    const Case cases[] = {
        {"fast enough: stays sharp", 1.0f, {0.004f, 0.006f}, 1.0f, 1.0f},
        {"twice too slow", 1.0f, {0.004f, 0.029f}, 0.55f, 0.72f},
        {"far too slow: stops at the floor", 1.0f, {0.004f, 0.2f}, AdaptiveResolution::FLOOR, AdaptiveResolution::FLOOR},
        {"every frame longer than a hitch: still lowered",
         1.0f,
         {0.004f, 0.4f},
         AdaptiveResolution::FLOOR,
         AdaptiveResolution::FLOOR},
        {"the player's own lower scale is the ceiling", 0.75f, {0.004f, 0.006f}, 0.75f, 0.75f},
        {"a ceiling under the floor is kept", 0.3f, {0.004f, 0.2f}, 0.3f, 0.3f},
    };
    for (const Case& c : cases) {
        AdaptiveResolution adaptive;
        adaptive.SetCeiling(c.ceiling);
        adaptive.SetEnabled(true);
        const float settled = Play(adaptive, c.machine, 30.0f);
        EXPECT_GE(adaptive.Scale(), c.lowest - 1e-4f) << c.name;
        EXPECT_LE(adaptive.Scale(), c.highest + 1e-4f) << c.name;
        if (c.machine.FrameAt(AdaptiveResolution::FLOOR) < TARGET) {
            EXPECT_LT(settled, TARGET * 1.15f) << c.name << ": the frames fit once settled";
        }
    }

    // A heavy view, then a light one: the scale comes back to the ceiling.
    AdaptiveResolution adaptive;
    adaptive.SetEnabled(true);
    Play(adaptive, {0.004f, 0.029f}, 20.0f);
    ASSERT_LT(adaptive.Scale(), 0.8f);
    Play(adaptive, {0.004f, 0.006f}, 30.0f);
    EXPECT_FLOAT_EQ(adaptive.Scale(), 1.0f);
}

TEST(AdaptiveResolution, LoadsAndHitchesChangeNothingAndOffMeansTheCeiling) {
    AdaptiveResolution adaptive;
    adaptive.SetEnabled(true);
    for (int i = 0; i < 40; ++i) adaptive.FrameTook(i % 4 == 0 ? 2.0f : 0.008f);  // a load every fourth frame
    for (int i = 0; i < 40; ++i) adaptive.FrameTook(i % 4 < 2 ? 0.3f : 0.008f);   // two hitches in a row
    adaptive.FrameTook(std::nanf(""));
    adaptive.FrameTook(-1.0f);
    EXPECT_FLOAT_EQ(adaptive.Scale(), 1.0f);

    Play(adaptive, {0.004f, 0.2f}, 10.0f);
    ASSERT_LT(adaptive.Scale(), 0.6f);
    adaptive.SetEnabled(false);
    adaptive.SetCeiling(0.9f);
    EXPECT_FLOAT_EQ(adaptive.Scale(), 0.9f) << "switched off, the picture is drawn at the player's scale";
    adaptive.SetEnabled(true);
    EXPECT_FLOAT_EQ(adaptive.Scale(), 0.9f) << "switched on again, it starts from the player's scale";
}
