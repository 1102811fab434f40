// The canvas as the game ships it: the template "InGameCanvas" from the real assets, built below
// a player.
#include <string>

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"
#include "engine/data/SceneFile.h"
#include "game/core/EventManager.h"
#include "game/player/MovementTypes.h"
#include "game/player/Player.h"
#include "game/player/PlayerTypes.h"
#include "game/presentation/CanvasTypes.h"
#include "game/presentation/LocalizatonManager.h"
#include "game/presentation/UICanvas.h"
#include "tests/game/GameTest.h"

namespace {

class CanvasTemplateTest : public test::GameTest {};

TEST_F(CanvasTemplateTest, BuildsWithEveryPartWired) {
    game::RegisterPlayerTypes();
    game::RegisterMovementTypes();  // the joystick
    game::RegisterCanvasTypes();
    engine::SceneFile::RegisterAll();
    ASSERT_TRUE(engine::SceneManager::HasTemplate("InGameCanvas"));

    engine::SceneObject& texts = engine::SceneManager::CreateObject("Texts");
    auto& store = texts.AddComponent<game::LocalizatonManager>();
    store.LocalizedTexts = nlohmann::json{{"resume", "Resume"}, {"settings", "Settings"}, {"to_menu", "Menu"}};
    engine::SceneObject& body = engine::SceneManager::CreateObject("Player");
    auto& player = body.AddComponent<game::Player>();
    engine::Log::ClearCaptured();

    engine::SceneObject* root = engine::SceneManager::Instantiate("InGameCanvas", &body.GetTransform());
    ASSERT_NE(root, nullptr);
    auto* canvas = root->GetComponent<game::UICanvas>();
    ASSERT_NE(canvas, nullptr);
    player.UICanvas = canvas;
    // Every reference the canvas uses is set, and it found its player.
    EXPECT_FALSE(engine::Log::CapturedContains("Null here"));
    EXPECT_GE(canvas->damageSplashes.size(), 3u);
    for (const auto& splash : canvas->damageSplashes) {
        ASSERT_TRUE(splash);
        EXPECT_FALSE(splash->Object().ActiveSelf());
        EXPECT_TRUE(splash->sprite) << "no picture behind a splash (is target nightward_assets built?)";
    }
    ASSERT_TRUE(canvas->PausePanel && canvas->Settings && canvas->SettingsBack && canvas->ToSettings);
    ASSERT_TRUE(canvas->Message && canvas->Message->GetComponent<engine::CanvasGroup>());

    // Pause, over to the settings, and back: the back button's own data closes the settings.
    player.Pause();
    EXPECT_TRUE(canvas->PausePanel->ActiveSelf());
    EXPECT_EQ(canvas->BackButtonText->text, "Resume");
    EXPECT_EQ(canvas->ToMenuButtonText->text, "Menu");
    canvas->ToSettings->Press();
    EXPECT_FALSE(canvas->PausePanel->ActiveSelf());
    EXPECT_TRUE(canvas->Settings->ActiveSelf());
    canvas->SettingsBack->Press();
    EXPECT_FALSE(canvas->Settings->ActiveSelf());
    EXPECT_TRUE(canvas->PausePanel->ActiveSelf());
    player.Unpause();
    EXPECT_FALSE(canvas->PausePanel->ActiveSelf());

    player.ReceiveDamage();
    EXPECT_TRUE(canvas->damageSplashes.front()->Object().ActiveInHierarchy());
}

}  // namespace
