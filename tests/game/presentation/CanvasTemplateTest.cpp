// The canvas as the game ships it: the template "InGameCanvas" from the real assets, built below
// a player.
#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <string>
#include <variant>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/data/Preferences.h"
#include "engine/data/SceneFile.h"
#include "engine/platform/Application.h"
#include "engine/render/OverlayBatch.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasSystem.h"
#include "engine/ui/RectTransform.h"
#include "game/GameTypes.h"
#include "game/core/EventManager.h"
#include "game/menus/MenuTypes.h"
#include "game/menus/Settings.h"
#include "game/player/KeyBindings.h"
#include "game/player/MovementTypes.h"
#include "game/player/Player.h"
#include "game/player/PlayerTypes.h"
#include "game/presentation/AimMark.h"
#include "game/presentation/CanvasTypes.h"
#include "game/presentation/ControlsHint.h"
#include "game/presentation/LocalizatonManager.h"
#include "game/presentation/UICanvas.h"
#include "tests/game/GameTest.h"

namespace {

class CanvasTemplateTest : public test::GameTest {
protected:
    // The real player, with its canvas below it, from the assets' templates.
    static engine::SceneObject* SpawnPlayer() {
        return engine::SceneManager::Instantiate("Player", {0, 0, 0}, engine::Quaternion::Identity());
    }
    static void RegisterEverything() {
        game::RegisterGameTypes();
        engine::SceneFile::RegisterAll();
    }
};

TEST_F(CanvasTemplateTest, BuildsWithEveryPartWired) {
    game::RegisterPlayerTypes();
    game::RegisterMovementTypes();  // the joystick
    game::RegisterCanvasTypes();
    game::RegisterMenuTypes();  // the settings panel and the buttons' sounds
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

    // Pause, over to the settings, and back: the settings panel closes itself on its back button.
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

// The canvas hangs below the player's body, which turns all the time: what it draws must lie
// flat on the screen whichever way the player faces, the turning auto-save icon included.
TEST_F(CanvasTemplateTest, DrawsTheSameWhicheverWayThePlayerFaces) {
    RegisterEverything();
    engine::SceneObject* body = SpawnPlayer();
    ASSERT_NE(body, nullptr);
    auto* canvas = body->GetComponentInChildren<game::UICanvas>();
    ASSERT_NE(canvas, nullptr);
    ASSERT_TRUE(canvas->PauseButton && canvas->AutoSaveTransform);
    canvas->AutoSaveTransform->Object().SetActive(true);
    canvas->AutoSaveTransform->SetLocalEulerAngles({0, 0, 30});

    const auto drawnFacing = [&](float yaw) {
        body->GetTransform().SetEulerAngles({0, yaw, 0});
        engine::OverlayBatch batch;
        engine::CanvasSystem::Fill(batch);
        std::vector<std::array<engine::Vector2, 4>> corners;
        for (const auto& item : batch.Items()) {
            if (const auto* quad = std::get_if<engine::OverlayQuad>(&item)) corners.push_back(quad->Corners);
        }
        return corners;
    };

    // The pause button is drawn over the very rectangle its clicks land in.
    const std::vector<std::array<engine::Vector2, 4>> facingAhead = drawnFacing(0.0f);
    const engine::UiRect pauseRect = canvas->PauseButton->GetComponent<engine::RectTransform>()->ScreenRect();
    const float screenHeight = engine::Canvas::ScreenSize().y;
    const engine::Vector2 topLeft{pauseRect.X, screenHeight - (pauseRect.Y + pauseRect.Height)};
    const engine::Vector2 bottomRight{pauseRect.X + pauseRect.Width, screenHeight - pauseRect.Y};
    const bool pauseDrawn = std::any_of(facingAhead.begin(), facingAhead.end(), [&](const auto& quad) {
        return (quad[0] - topLeft).Magnitude() < 1e-3f && (quad[2] - bottomRight).Magnitude() < 1e-3f;
    });
    EXPECT_TRUE(pauseDrawn);

    for (const float yaw : {90.0f, 180.0f, 270.0f}) {
        const std::vector<std::array<engine::Vector2, 4>> turned = drawnFacing(yaw);
        ASSERT_EQ(turned.size(), facingAhead.size()) << "yaw " << yaw;
        for (std::size_t quad = 0; quad < turned.size(); ++quad) {
            for (std::size_t corner = 0; corner < 4; ++corner) {
                EXPECT_LT((turned[quad][corner] - facingAhead[quad][corner]).Magnitude(), 1e-2f)
                    << "yaw " << yaw << ", quad " << quad << ", corner " << corner;
            }
        }
    }
}

// A player who switches windows mid-level comes back to the pause panel, never to a game that
// went on without them; a focus lost under an open panel or the death screen changes nothing,
// and nothing unpauses by itself.
TEST_F(CanvasTemplateTest, LosingTheWindowFocusPausesThroughThePauseButton) {
    RegisterEverything();
    engine::SceneObject* body = SpawnPlayer();
    ASSERT_NE(body, nullptr);
    auto* canvas = body->GetComponentInChildren<game::UICanvas>();
    ASSERT_NE(canvas, nullptr);
    Seconds(0.5f);
    int pauses = 0;
    const auto counter = [&pauses] { ++pauses; };
    game::EventManager::GamePaused.Subscribe(&pauses, 0, counter);

    engine::Application::ReportFocusLost();
    Frames(2);
    EXPECT_EQ(pauses, 1);
    EXPECT_FLOAT_EQ(engine::Time::TimeScale(), 0.0f);
    EXPECT_TRUE(canvas->PausePanel->ActiveInHierarchy());

    engine::Application::ReportFocusLost();  // lost again under the open pause panel
    Seconds(1.0f);
    EXPECT_EQ(pauses, 1);
    EXPECT_FLOAT_EQ(engine::Time::TimeScale(), 0.0f) << "nothing unpauses by itself";

    body->GetComponent<game::Player>()->Unpause();
    canvas->DeathPanel->SetActive(true);
    engine::Application::ReportFocusLost();
    Frames(2);
    EXPECT_EQ(pauses, 1) << "no pause over the death screen";
    game::EventManager::GamePaused.Unsubscribe(&pauses, 0);
}

// The aim shows, with the use key, exactly while something in reach can be used, and never over
// a pause, a note or the padlock's own view.
TEST_F(CanvasTemplateTest, TheAimMarkShowsWhileSomethingCanBeUsed) {
    RegisterEverything();
    engine::SceneObject* body = SpawnPlayer();
    ASSERT_NE(body, nullptr);
    auto* canvas = body->GetComponentInChildren<game::UICanvas>();
    auto* aim = body->GetComponentInChildren<game::AimMark>();
    ASSERT_TRUE(canvas && aim && aim->Key);
    Frames(2);
    EXPECT_FALSE(aim->IsShown()) << "nothing in reach";

    canvas->SetContextKeyMark("G");
    canvas->ShowInteractionButton([] {});
    Frames(1);
    EXPECT_TRUE(aim->IsShown());
    EXPECT_EQ(aim->Key->text, "G") << "the key the buttons show";

    struct Case {
        const char* what;
        std::function<void()> cover, uncover;
    };
    const Case cases[] = {
        {"paused", [] { engine::Time::SetTimeScale(0.0f); }, [] { engine::Time::SetTimeScale(1.0f); }},
        {"padlock view", [] { game::EventManager::RaiseShowLock(); }, [] { game::EventManager::RaiseHideLock(); }},
        {"note", [&] { canvas->CloseNoteButton->SetActive(true); }, [&] { canvas->CloseNoteButton->SetActive(false); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.cover();
        Frames(1);
        EXPECT_FALSE(aim->IsShown());
        c.uncover();
        Frames(1);
        EXPECT_TRUE(aim->IsShown());
    }
    canvas->HideInteractionButton();
    Frames(1);
    EXPECT_FALSE(aim->IsShown());
}

// The controls card shows by itself on the first start only, for a while, and from the pause
// panel's button after that; resuming puts it away.
TEST_F(CanvasTemplateTest, TheControlsCardShowsOnTheFirstStartAndFromThePausePanel) {
    RegisterEverything();
    engine::SceneObject& texts = engine::SceneManager::CreateObject("Texts");
    texts.AddComponent<game::LocalizatonManager>().LocalizedTexts =
        nlohmann::json{{"controls_body_desktop", "{walk-forward}: walk\n{use}: use\n{no-such-action}"}};
    engine::SceneObject* body = SpawnPlayer();
    ASSERT_NE(body, nullptr);
    auto* hint = body->GetComponentInChildren<game::ControlsHint>();
    ASSERT_TRUE(hint && hint->Body);
    Frames(1);
    EXPECT_TRUE(hint->IsShown());
    Seconds(hint->FirstStartSeconds + 0.5f);
    EXPECT_FALSE(hint->IsShown());

    engine::SceneManager::Destroy(body);
    Frames(1);
    body = SpawnPlayer();
    hint = body->GetComponentInChildren<game::ControlsHint>();
    Seconds(1.0f);
    EXPECT_FALSE(hint->IsShown()) << "only the first start shows it by itself";

    // A first start paused at once: the card goes with the pause and stays gone.
    engine::SceneManager::Destroy(body);
    Frames(1);
    engine::Preferences::DeleteKey(game::ControlsHint::SHOWN_KEY);
    body = SpawnPlayer();
    hint = body->GetComponentInChildren<game::ControlsHint>();
    Frames(1);
    EXPECT_TRUE(hint->IsShown());
    auto* player = body->GetComponent<game::Player>();
    player->Pause();
    EXPECT_FALSE(hint->IsShown());
    player->Unpause();
    Seconds(1.0f);
    EXPECT_FALSE(hint->IsShown());

    game::KeyBindings::Bind(game::PlayerAction::Use, "g");
    player->Pause();
    engine::Transform* button = body->GetTransform().Find("InGameCanvas/Pause Panel/Controls Button");
    ASSERT_NE(button, nullptr);
    button->Object().GetComponent<engine::Button>()->Press();
    EXPECT_TRUE(hint->IsShown());
    EXPECT_EQ(hint->Body->text, "W: walk\nG: use\n{no-such-action}") << "a name of no action stays as written";
    game::KeyBindings::ResetToDefaults();
    auto* canvas = body->GetComponentInChildren<game::UICanvas>();
    canvas->ToSettings->Press();
    Frames(1);
    EXPECT_FALSE(hint->IsShown()) << "the settings panel is not covered by it";
    canvas->SettingsBack->Press();
    button->Object().GetComponent<engine::Button>()->Press();
    Frames(1);
    EXPECT_TRUE(hint->IsShown());
    player->Unpause();
    Frames(1);
    EXPECT_FALSE(hint->IsShown());
}

}  // namespace

// A language chosen in the settings behind the pause panel reaches every label that stays up
// meanwhile, at the click: the shown context button, the pause panel's own buttons, the controls
// card and its button.
TEST_F(CanvasTemplateTest, ChoosingTheOtherLanguageRewritesEveryLabelStillUp) {
    RegisterEverything();
    engine::Preferences::SetString(game::LocalizatonManager::LANGUAGE_PREFERENCE, "En");
    auto& texts = engine::SceneManager::CreateObject("Texts").AddComponent<game::LocalizatonManager>();
    engine::SceneObject* body = SpawnPlayer();
    ASSERT_NE(body, nullptr);
    auto* player = body->GetComponent<game::Player>();
    auto* canvas = body->GetComponentInChildren<game::UICanvas>();
    auto* hint = body->GetComponentInChildren<game::ControlsHint>();
    ASSERT_TRUE(player && canvas && hint && hint->Title && hint->ButtonCaption);
    ASSERT_EQ(canvas->ContextCaptions.size(), 3u);
    Frames(1);
    canvas->ShowInteractionButton([] {});
    player->Pause();
    engine::Transform* controlsButton = body->GetTransform().Find("InGameCanvas/Pause Panel/Controls Button");
    ASSERT_NE(controlsButton, nullptr);
    canvas->ToSettings->Press();
    Frames(2);
    auto* settings = canvas->Settings->GetComponent<game::Settings>();
    ASSERT_TRUE(settings && settings->RussianLanguage && settings->EnglishLanguage);

    for (const game::LANGUAGE language : {game::LANGUAGE::Ru, game::LANGUAGE::En}) {
        SCOPED_TRACE(std::string(game::LanguageName(language)));
        const engine::Ref<engine::Button>& choice =
            language == game::LANGUAGE::Ru ? settings->RussianLanguage : settings->EnglishLanguage;
        choice->Press();
        ASSERT_EQ(texts.CurrentLanguage, language);
        EXPECT_EQ(canvas->ContextCaptions[1]->text, texts.GetText("button_use")) << "the shown context button, at once";
        canvas->SettingsBack->Press();
        Frames(1);
        EXPECT_EQ(hint->ButtonCaption->text, texts.GetText("controls"));
        EXPECT_EQ(canvas->BackButtonText->text, texts.GetText("resume"));
        controlsButton->Object().GetComponent<engine::Button>()->Press();
        ASSERT_TRUE(hint->IsShown());
        EXPECT_EQ(hint->Title->text, texts.GetText("controls_title"));
        canvas->ToSettings->Press();
        Frames(1);
    }
    canvas->SettingsBack->Press();
    player->Unpause();
    Frames(1);
    EXPECT_EQ(canvas->ContextCaptions[1]->text, texts.GetText("button_use"));
    EXPECT_NE(texts.GetText("button_use"), "");
}

// The round pause and close-note buttons take a tap inside their circles only: a thumb in the
// corner of the screen next to them does not pause the game.
TEST_F(CanvasTemplateTest, TheRoundButtonsAnswerInsideTheirCirclesOnly) {
    RegisterEverything();
    engine::SceneObject* body = SpawnPlayer();
    ASSERT_NE(body, nullptr);
    auto* canvas = body->GetComponentInChildren<game::UICanvas>();
    auto* player = body->GetComponent<game::Player>();
    ASSERT_TRUE(player && canvas && canvas->PauseButton && canvas->CloseNoteButton);
    Seconds(0.5f);
    canvas->CloseNoteButton->SetActive(true);
    Frames(1);
    for (engine::Button* button :
         {canvas->PauseButton.Get(), canvas->CloseNoteButton->GetComponent<engine::Button>()}) {
        SCOPED_TRACE(button->Object().Name());
        int clicks = 0;
        const int listener = button->onClick.AddListener([&clicks] { ++clicks; });
        const engine::UiRect rect = button->Object().GetComponent<engine::RectTransform>()->ScreenRect();
        const float radius = rect.Width / 2;
        struct Tap {
            float fromCentre;  // of the radius, along the diagonal
            bool presses;
        };
        for (const Tap tap :
             {Tap{0.0f, true}, Tap{0.6f, true}, Tap{0.85f, true}, Tap{1.1f, false}, Tap{1.35f, false}}) {
            SCOPED_TRACE(tap.fromCentre);
            const float offset = tap.fromCentre * radius / std::sqrt(2.0f);
            const engine::Vector2 at = rect.Center() + engine::Vector2{-offset, offset};
            const int before = clicks;
            engine::CanvasSystem::Instance().PointerDown(7, at);
            engine::CanvasSystem::Instance().PointerUp(7, at);
            EXPECT_EQ(clicks - before, tap.presses ? 1 : 0);
            // The press paused or closed the note: back to where the next tap is tried.
            if (canvas->PausePanel->ActiveSelf()) player->Unpause();
            canvas->CloseNoteButton->SetActive(true);
            Frames(1);
        }
        button->onClick.RemoveListener(listener);
    }
}
