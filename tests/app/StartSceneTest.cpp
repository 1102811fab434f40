// A scene started from the command line, as a developer starts the menu: it shows what a player
// sees after the boot scene, through the real boot and menu scene files.
#include <string>
#include <vector>

#include "app/Startup.h"
#include "tests/game/menus/MenuSceneFixture.h"

namespace {

class StartScene : public test::MenuSceneFixture {
protected:
    static std::vector<std::string> MenuCaptions() {
        game::MainMenu& menu = Menu();
        std::vector<std::string> captions;
        for (const auto* button : {&menu.Play, &menu.OpenSettingsButton, &menu.OpenCreditsButton, &menu.ModsButton,
                                   &menu.RateGame, &menu.Quit}) {
            captions.push_back(Caption(*button));
        }
        return captions;
    }
};

TEST_F(StartScene, TheMenuStartedDirectlyShowsTheTextsThatItShowsAfterTheBoot) {
    ASSERT_TRUE(app::LoadStartScene("main-menu"));
    const game::MainMenu* first = &Menu();
    Frames(5);
    EXPECT_EQ(SceneName(), "main-menu");
    EXPECT_EQ(&Menu(), first) << "the boot scene went on to load the menu a second time";
    const std::vector<std::string> direct = MenuCaptions();
    for (const std::string& caption : direct) EXPECT_FALSE(caption.empty()) << "a button without its text";

    TearDown();
    SetUp();
    Boot();
    EXPECT_EQ(MenuCaptions(), direct);
}

}  // namespace
