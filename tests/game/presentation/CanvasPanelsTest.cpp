// The canvas's other duties: the auto-save icon, the blood splashes, the pause, settings and
// death panels, and the context buttons.
#include <cerrno>
#include <ostream>
#include <string>
#include <vector>

#include "engine/platform/FileSystem.h"
#include "game/core/EventManager.h"
#include "tests/game/presentation/CanvasTestFixture.h"

namespace {

using game::EventManager;
using test::TextOf;

// A level with no start message, so the line shows only what a case causes.
class CanvasPanelsTest : public test::CanvasTest {
protected:
    // The base SetUp passes this index to MakeServices, so it must be answered by override: it is
    // read before this class's own SetUp body goes on. The base answer is 0.
    std::int32_t StartIndex() const override { return 99; }
    void SetUp() override {
        CanvasTest::SetUp();
        // Cases begin 2.1 seconds after the scene is built, so the times they count, such as the
        // icon's four seconds, run from here and not from the level's start.
        Seconds(2.1f);
    }
    // Flags come in the order of scene.splashes, so position i speaks for splash i. Each reads the
    // splash's own active flag, not that of its parents.
    std::vector<bool> SplashesShown() const {
        std::vector<bool> shown;
        for (const engine::UiImage* splash : scene.splashes) shown.push_back(splash->Object().ActiveSelf());
        return shown;
    }
};

TEST_F(CanvasPanelsTest, StartsWithNothingButTheLine) {
    EXPECT_FALSE(scene.icon->ActiveSelf());
    EXPECT_FALSE(scene.unlock->Object().ActiveSelf());
    EXPECT_FALSE(scene.interaction->Object().ActiveSelf());
    EXPECT_FALSE(scene.view->Object().ActiveSelf());
    EXPECT_FALSE(scene.closeNote->ActiveSelf());
    EXPECT_FALSE(scene.pausePanel->ActiveSelf());
    EXPECT_FALSE(scene.deathPanel->ActiveSelf());
    // Comparing whole vectors also checks the count: a scene with two or four splashes fails here
    // even if all are hidden.
    EXPECT_EQ(SplashesShown(), std::vector<bool>(3, false));
}

TEST_F(CanvasPanelsTest, AutoSaveIconTurnsForFourSeconds) {
    EventManager::RaiseAutoSave(1);
    EXPECT_TRUE(scene.icon->ActiveSelf());
    EXPECT_TRUE(scene.autoSaveText->Object().ActiveSelf());
    EXPECT_EQ(scene.autoSaveText->text, TextOf("autosaving"));
    Seconds(2.0f);
    // Clockwise on screen: a negative turn about z, 45 degrees a second.
    EXPECT_NEAR(scene.icon->GetTransform().LocalEulerAngles().z, 270.0f, 1.5f);
    // The checks sit at 3.9 and 4.1 seconds, a tenth either side of the limit, so that frame
    // rounding cannot decide the result.
    Seconds(1.9f);
    EXPECT_TRUE(scene.icon->ActiveSelf());
    Seconds(0.2f);
    EXPECT_FALSE(scene.icon->ActiveSelf());
    EXPECT_FALSE(scene.autoSaveText->Object().ActiveSelf());
}

TEST_F(CanvasPanelsTest, ASaveWhileTheIconTurnsStartsItsFourSecondsAgain) {
    EventManager::RaiseAutoSave(1);
    Seconds(3.0f);
    EventManager::RaiseAutoSave(2);
    // Now 6 seconds after the first save, whose own end would have come at 4. The second save,
    // raised at 3, lasts until 7, and the last check falls at 7.1.
    Seconds(3.0f);
    EXPECT_TRUE(scene.icon->ActiveSelf()) << "the first save's turn hid the second's icon";
    Seconds(1.1f);
    EXPECT_FALSE(scene.icon->ActiveSelf());
}

TEST_F(CanvasPanelsTest, ASaveThatFailedSaysWhyWhereTheIconWouldTurn) {
    struct Case {
        int error;
        const char* id;
    };
    // EIO is the error without a text of its own and gets the general one. The cases share one
    // scene, so each pass must see its text disappear before the next begins.
    for (const Case c :
         {Case{ENOSPC, "save_failed_disk_full"}, Case{EROFS, "save_failed_not_writable"}, Case{EIO, "save_failed"}}) {
        SCOPED_TRACE(c.id);
        engine::FileSystem::FailNextWriteAttemptsForTests(2, c.error);
        EventManager::RaiseAutoSave(1);
        // A count of 0 ends the forced failures, so none is left over for a later write. The text
        // is checked with no frame run since the raise, so the save must have failed within it.
        engine::FileSystem::FailNextWriteAttemptsForTests(0);
        EXPECT_FALSE(scene.icon->ActiveSelf()) << "a turning icon says the checkpoint is safe";
        EXPECT_TRUE(scene.autoSaveText->Object().ActiveSelf());
        EXPECT_EQ(scene.autoSaveText->text, TextOf(c.id));
        Seconds(game::UICanvas::SAVE_FAILED_SECONDS - 0.1f);
        EXPECT_TRUE(scene.autoSaveText->Object().ActiveSelf()) << "gone before it can be read";
        Seconds(0.2f);
        EXPECT_FALSE(scene.autoSaveText->Object().ActiveSelf());
    }
    // The next save that reaches the disk turns the icon as ever.
    EventManager::RaiseAutoSave(2);
    EXPECT_TRUE(scene.icon->ActiveSelf());
    EXPECT_EQ(scene.autoSaveText->text, TextOf("autosaving"));
}

// The ids are listed in the order their texts should appear; an empty list means the line must
// stay silent.
struct SaveMessageCase {
    std::int32_t index;
    std::vector<std::string> ids;
};

// GoogleTest finds this by argument lookup, so it must stay in the namespace of its type. Without
// it a failing case would be printed as raw bytes.
void PrintTo(const SaveMessageCase& value, std::ostream* out) { *out << "checkpoint " << value.index; }

// Building on the panels' fixture keeps its start index of 99, so no start message can slip into
// the texts collected here.
class CanvasSaveMessageTest : public CanvasPanelsTest, public ::testing::WithParamInterface<SaveMessageCase> {};

TEST_P(CanvasSaveMessageTest, OnlyTheSecondCheckpointSpeaks) {
    EventManager::RaiseAutoSave(GetParam().index);
    std::vector<std::string> expected;
    for (const std::string& id : GetParam().ids) expected.push_back(TextOf(id));
    // The first text goes up within the raise; Watch sees the ones after it.
    std::vector<std::string> shown;
    if (!scene.message->text.empty()) shown.push_back(scene.message->text);
    // Ten seconds are 500 frames of 0.02. Watch skips the moments when the line is empty, so a
    // pause between two texts adds no entry.
    for (const std::string& text : Texts(Watch(10.0f))) shown.push_back(text);
    EXPECT_EQ(shown, expected);
}

INSTANTIATE_TEST_SUITE_P(Checkpoints, CanvasSaveMessageTest,
                         ::testing::Values(SaveMessageCase{1, {}},
                                           SaveMessageCase{2, {"autosave_2_1_onload", "autosave_2_2_onload"}},
                                           SaveMessageCase{3, {}}),
                         [](const ::testing::TestParamInfo<SaveMessageCase>& instance) {
                             // Names must differ within the suite, so two cases with the same
                             // index would clash.
                             return "Index" + std::to_string(instance.param.index);
                         });

TEST_F(CanvasPanelsTest, SplashShowsOnAHurtAndFadesWhenHealthComesBack) {
    scene.player->ReceiveDamage();
    EXPECT_EQ(SplashesShown(), (std::vector<bool>{true, false, false}));
    EXPECT_FLOAT_EQ(scene.splashes[0]->color.a, 1.0f);
    Seconds(5.1f);  // the point comes back and the fade starts
    // If the point had not come back, the fade checks below would mean nothing, so the case stops
    // here.
    ASSERT_EQ(scene.player->healthPoints, 2);
    EXPECT_TRUE(scene.splashes[0]->Object().ActiveSelf());
    EXPECT_LT(scene.splashes[0]->color.a, 1.0f);
    Seconds(1.0f);
    EXPECT_EQ(SplashesShown(), std::vector<bool>(3, false));
    EXPECT_TRUE(canvas->ActiveDamageSplashes().empty());
}

TEST_F(CanvasPanelsTest, TheFatalBlowShowsNoSplashButTheDeathPanel) {
    scene.player->ReceiveDamage();
    // Health goes from 2 to 1 to 0. The one splash still showing is from the first blow; a splash
    // for the second would turn the middle flag true.
    scene.player->ReceiveDamage();
    EXPECT_EQ(SplashesShown(), (std::vector<bool>{true, false, false}));
    EXPECT_TRUE(scene.deathPanel->ActiveSelf());
    EXPECT_EQ(scene.restartText->text, TextOf("restart"));
    EXPECT_EQ(scene.menuText->text, TextOf("to_menu"));
}

TEST_F(CanvasPanelsTest, SplashesAreUsedInOrderAndRunOut) {
    // The canvas only reads the lowered health when it hears of a hurt.
    scene.player->healthPoints = 1;
    // Raising the event directly leaves health at 1, where a second ReceiveDamage would be fatal.
    // The fourth raise finds all three splashes taken and must change nothing.
    for (int i = 0; i < 4; ++i) scene.player->GotDamage.Invoke();
    EXPECT_EQ(SplashesShown(), std::vector<bool>(3, true));
    // The loop below indexes three entries, so a shorter list has to stop the case first.
    ASSERT_EQ(canvas->ActiveDamageSplashes().size(), 3u);
    for (std::size_t i = 0; i < 3; ++i) EXPECT_EQ(canvas->ActiveDamageSplashes()[i].Get(), scene.splashes[i]);

    // Health coming back fades the oldest first; a freed splash is the first to be used again.
    scene.player->RegenerateHealthPoint.Invoke();
    Seconds(1.0f);
    EXPECT_EQ(SplashesShown(), (std::vector<bool>{false, true, true}));
    scene.player->GotDamage.Invoke();
    EXPECT_EQ(SplashesShown(), std::vector<bool>(3, true));
    // The list went from 0, 1, 2 to 1, 2 and then to 1, 2, 0: a reused splash joins at the end, as
    // the newest.
    EXPECT_EQ(canvas->ActiveDamageSplashes().back().Get(), scene.splashes[0]);
}

TEST_F(CanvasPanelsTest, RegenerationWithNoSplashShownDoesNothing) {
    scene.player->RegenerateHealthPoint.Invoke();
    Seconds(1.0f);
    EXPECT_EQ(SplashesShown(), std::vector<bool>(3, false));
}

TEST_F(CanvasPanelsTest, PausePanelOpensWithCaptionsAndLeadsToTheSettingsAndBack) {
    // No frame runs in this case, so each panel must open or close within the call that causes it.
    scene.player->Pause();
    EXPECT_TRUE(scene.pausePanel->ActiveSelf());
    EXPECT_EQ(scene.toMenuText->text, TextOf("to_menu"));
    EXPECT_EQ(scene.toSettingsCaption->text, TextOf("settings"));
    EXPECT_EQ(scene.resumeText->text, TextOf("resume"));

    scene.toSettings->Press();
    EXPECT_FALSE(scene.pausePanel->ActiveSelf());
    EXPECT_TRUE(scene.settingsPanel->ActiveSelf());

    // A language chosen in the settings shows as soon as the pause panel is back.
    services.texts->LocalizedTexts["resume"] = "weiter";
    // Only the table was changed and nothing announced it, so the new caption shows that coming
    // back reads the texts again.
    scene.settingsBack->Press();
    EXPECT_TRUE(scene.pausePanel->ActiveSelf());
    EXPECT_EQ(scene.resumeText->text, "weiter");

    scene.player->Unpause();
    EXPECT_FALSE(scene.pausePanel->ActiveSelf());
}

TEST_F(CanvasPanelsTest, ContextButtonsCollectActionsUntilHidden) {
    using Action = std::function<void()>;
    // Ties a button to its own show and hide methods, so that the same steps can be run on all
    // three.
    struct Case {
        engine::Button* button;
        std::function<void(Action)> show;
        std::function<void()> hide;
    };
    game::UICanvas* ui = canvas;
    const Case cases[] = {
        {scene.unlock, [ui](Action a) { ui->ShowUnlockButton(std::move(a)); }, [ui] { ui->HideUnlockButton(); }},
        {scene.interaction, [ui](Action a) { ui->ShowInteractionButton(std::move(a)); },
         [ui] { ui->HideInteractionButton(); }},
        {scene.view, [ui](Action a) { ui->ShowViewButton(std::move(a)); }, [ui] { ui->HideViewButton(); }},
    };
    for (const Case& button : cases) {
        SCOPED_TRACE(button.button->Object().Name());
        std::vector<std::string> ran;
        button.show([&ran] { ran.push_back("first"); });
        // A second show adds to the first instead of replacing it, and one press runs both in the
        // order given.
        button.show([&ran] { ran.push_back("second"); });
        EXPECT_TRUE(button.button->Object().ActiveSelf());
        button.button->Press();
        EXPECT_EQ(ran, (std::vector<std::string>{"first", "second"}));

        button.hide();
        EXPECT_FALSE(button.button->Object().ActiveSelf());
        button.show([&ran] { ran.push_back("third"); });
        // Emptied so that the list holds just what the next press runs: "first" or "second"
        // turning up again would mean that hiding had kept them.
        ran.clear();
        button.button->Press();
        EXPECT_EQ(ran, std::vector<std::string>{"third"});
        // The stored action refers to ran, which ends with this pass; hiding drops the action
        // first.
        button.hide();
    }
}

}  // namespace
