/*
 * Checks the two-way lookup between layer names and numbers, and the bit masks built from names,
 * against the game's own table and small tables written to temporary folders. Resource roots
 * decide which table answers, so a test switches tables by setting other roots and asking again.
 * Captured log lines are the second result: they show whether a bad table or an unknown name was
 * reported, and how often.
 */
#include "engine/data/Layers.h"

#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/data/Resources.h"
#include "tests/engine/platform/TemporaryFolder.h"

namespace engine {
namespace {

// The names come from the game's own assets unless a case gives a root of its own.
class LayersTest : public ::testing::Test {
protected:
    void SetUp() override {
        Resources::SetRoots({NIGHTWARD_ASSETS_DIR});
        // Capture starts with each test, because the tests count log lines as well as checking
        // return values.
        Log::StartCapture();
    }
    void TearDown() override {
        Log::StopCapture();
        Resources::ResetForTests();
    }
};

// The levels rely on these numbers: the player's body on 9, door leaves on 10, and so on.
TEST_F(LayersTest, TheGamesTableNamesTheLayersItsLevelsUse) {
    struct Case {
        const char* name;
        int layer;
    };
    const Case cases[] = {{"Default", 0},
                          {"TransparentFX", 1},
                          {"Ignore Raycast", 2},
                          {"Water", 4},
                          {"UI", 5},
                          {"Player", 9},
                          {"Doors", 10},
                          {"LockPreview", 11},
                          {"FloorRenderersTrigger", 12},
                          {"LinearMonsterTrigger", 13},
                          {"FinalRoomCorridor", 14}};
    for (const Case& c : cases) {
        EXPECT_EQ(Layers::NameToLayer(c.name), c.layer) << c.name;
        EXPECT_EQ(Layers::LayerToName(c.layer), c.name) << c.layer;
    }
    EXPECT_EQ(Layers::NameToLayer("Ignore Raycast"), LayerMask::IGNORE_RAYCAST_LAYER);
    // Names match exactly: a different case or a trailing space makes a name unknown, which gives
    // -1.
    for (const char* unknown : {"", "player", "Nope", "Doors "}) EXPECT_EQ(Layers::NameToLayer(unknown), -1) << unknown;
    // 3 and 6 are gaps in the table, 31 is the last bit of a 32-bit mask, and -1 and 32 lie just
    // outside the range; each gives an empty name.
    for (int unnamed : {3, 6, 31, -1, 32}) EXPECT_EQ(Layers::LayerToName(unnamed), "") << unnamed;
    EXPECT_EQ(Log::CapturedCount("Settings/Layers"), 0);
}

TEST_F(LayersTest, MasksHoldTheirLayersAndAnUnknownNameIsLeftOutAndLoggedOnce) {
    EXPECT_EQ(Layers::GetMask("Doors"), 1 << 10);
    EXPECT_EQ(Layers::GetMask("Default", "LockPreview"), (1 << 0) | (1 << 11));
    EXPECT_TRUE(Layers::GetMask("Player", "Doors").Contains(9));
    // The unknown name adds no bit, so the mask stays 1 << 10, or 1024, instead of becoming empty.
    EXPECT_EQ(Layers::GetMask("Doors", "Dors"), 1 << 10);
    EXPECT_EQ(Layers::GetMask("Dors"), 0);
    EXPECT_EQ(Layers::NameToLayer("Dors"), -1);
    // Three lookups above met this name, two through GetMask and one through NameToLayer, yet they
    // share a single log line.
    EXPECT_EQ(Log::CapturedCount("\"Dors\""), 1);
    // A reader that reports the name with its own context asks without a line of ours.
    EXPECT_EQ(Layers::FindLayer("Ceiling"), -1);
    EXPECT_EQ(Layers::FindLayer("Doors"), 10);
    EXPECT_EQ(Log::CapturedCount("Ceiling"), 0);
}

TEST_F(LayersTest, TheTableIsReadAgainWhenTheRootsChange) {
    TemporaryFolder mod;
    mod.Write("Settings/Layers.json", R"({"layers": {"3": "Glass", "9": "Player"}})");
    Resources::SetRoots({mod.Path()});
    EXPECT_EQ(Layers::NameToLayer("Glass"), 3);
    EXPECT_EQ(Layers::NameToLayer("Player"), 9);
    // Layer 10 is "Doors" in the game's table, so an empty name here proves that no entry of the
    // earlier table lingers.
    EXPECT_EQ(Layers::LayerToName(10), "");
    Resources::SetRoots({NIGHTWARD_ASSETS_DIR});
    EXPECT_EQ(Layers::NameToLayer("Doors"), 10);
    EXPECT_EQ(Layers::LayerToName(3), "");
}

// A damaged table keeps every sound entry, says what it left out, and the game goes on.
TEST_F(LayersTest, ADamagedTableKeepsItsSoundEntriesAndSaysWhatItLeftOut) {
    struct Case {
        const char* name;
        const char* file;  // nullptr: no table at all
        int player;        // the layer "Player" then has
        // A piece of the message that must turn up exactly once in the log.
        const char* said;
    };
    const Case cases[] = {
        {"no table", nullptr, -1, "no \"Settings/Layers\""},
        {"not JSON", R"({"layers": {"9": "Player")", -1, "is not an object"},
        {"a list of names", R"({"layers": ["Default", "Player"]})", -1, "is not an object"},
        {"a layer past 31", R"({"layers": {"32": "Far", "9": "Player"}})", 9, "entry \"32\""},
        {"a number that is not one", R"({"layers": {"9a": "Odd", "9": "Player"}})", 9, "entry \"9a\""},
        {"a negative layer", R"({"layers": {"-1": "Below", "9": "Player"}})", 9, "entry \"-1\""},
        {"a name that is not a text", R"({"layers": {"4": 5, "9": "Player"}})", 9, "entry \"4\""},
        {"an empty name", R"({"layers": {"4": "", "9": "Player"}})", 9, "entry \"4\""},
        {"one name for two layers", R"({"layers": {"4": "Player", "9": "Player"}})", 4, "names two layers"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TemporaryFolder root;
        if (c.file) root.Write("Settings/Layers.json", c.file);
        // Clearing before the roots change limits the count below to this case's own messages.
        Log::ClearCaptured();
        Resources::SetRoots({root.Path()});
        EXPECT_EQ(Layers::NameToLayer("Player"), c.player);
        EXPECT_EQ(Log::CapturedCount(c.said), 1);
    }
}

}  // namespace
}  // namespace engine
