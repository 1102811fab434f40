// Key bindings read from a hand-edited preferences file: a value that is no key, and two actions
// on one key, each cost the action that cannot have it its binding, with one line.
#include <gtest/gtest.h>

#include <string>

#include "engine/core/Log.h"
#include "engine/data/Preferences.h"
#include "game/player/KeyBindings.h"

namespace {

using game::KeyBindings;
using game::PlayerAction;

class KeyBindingsTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Preferences::ResetForTests();
        engine::Log::StartCapture();
    }
    void TearDown() override {
        engine::Log::StopCapture();
        engine::Preferences::ResetForTests();
    }
};

TEST_F(KeyBindingsTest, AStoredValueThatIsNoKeyGivesTheDefaultAndSaysWhatItHeld) {
    engine::Preferences::SetString("key-use", "hyperspace");
    engine::Preferences::SetInt("key-pause", 5);
    EXPECT_EQ(KeyBindings::Key(PlayerAction::Use), "f");
    EXPECT_EQ(KeyBindings::Key(PlayerAction::Pause), "escape");
    EXPECT_EQ(engine::Log::CapturedCount("preference \"key-use\" holds \"hyperspace\", which is no key; using f"), 1);
    EXPECT_EQ(engine::Log::CapturedCount("preference \"key-pause\" holds 5, which is no key; using escape"), 1);
    EXPECT_FALSE(engine::Preferences::HasKey("key-use")) << "the default is stored over it";
}

TEST_F(KeyBindingsTest, TwoActionsOnOneKeyLeaveItToTheFirst) {
    engine::Preferences::SetString("key-walk-forward", "w");
    engine::Preferences::SetString("key-use", "w");
    engine::Preferences::SetString("key-pause", "Q");  // the default of turn-left
    // Asked in any order, the answer is the same.
    EXPECT_EQ(KeyBindings::Key(PlayerAction::Pause), "escape");
    EXPECT_EQ(KeyBindings::Key(PlayerAction::Use), "f");
    EXPECT_EQ(KeyBindings::Key(PlayerAction::WalkForward), "w");
    EXPECT_EQ(KeyBindings::Key(PlayerAction::TurnLeft), "q");
    EXPECT_EQ(engine::Log::CapturedCount("preference \"key-use\" holds \"w\", the key of walk-forward; using f"), 1);
    EXPECT_EQ(engine::Log::CapturedCount("preference \"key-pause\" holds \"Q\", the key of turn-left; using escape"),
              1);
    EXPECT_EQ(engine::Log::Captured().size(), 2u);
}

}  // namespace
