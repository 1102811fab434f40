// The bot on the test ward, in process: it fails loudly, on the right leg, saying what it saw,
// when the level does not let it through.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cerrno>
#include <filesystem>

#include "tests/TestWard.h"
#include "app/Startup.h"
#include "autoplay/Bot.h"
#include "autoplay/MilestoneLog.h"
#include "autoplay/Routes.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"
#include "engine/platform/Application.h"
#include "engine/platform/FileSystem.h"
#include "engine/types/EngineTypes.h"
#include "game/core/EventManager.h"
#include "game/doors/SingleDoor.h"

using namespace engine;

namespace {

class WardBot : public ::testing::Test {
protected:
    void SetUp() override {
        ResetEngineForTests();
        game::EventManager::ResetForTests();
        dataFolder = std::filesystem::temp_directory_path() / ("nightward-bot-" + std::to_string(::getpid()));
        std::filesystem::remove_all(dataFolder);
        Application::SetPersistentDataPath(dataFolder);
        test::UseTestWard();
        app::RegisterGame();
        Log::StartCapture();
    }
    void TearDown() override {
        Log::StopCapture();
        ResetEngineForTests();
        game::EventManager::ResetForTests();
        std::filesystem::remove_all(dataFolder);
    }
    std::filesystem::path dataFolder;
    std::unique_ptr<autoplay::MilestoneLog> log;
};

TEST_F(WardBot, ALockedDoorStopsTheRouteOnItsLegWithWhatTheBotSaw) {
    const std::vector<autoplay::Route> routes = autoplay::Routes::All();
    const autoplay::Route* route = autoplay::Routes::Find(routes, "ward");
    ASSERT_NE(route, nullptr);
    ASSERT_TRUE(route->Available()) << route->missing;
    ASSERT_TRUE(SceneManager::LoadScene(route->startScene));
    SceneManager::ActiveScene().FindById("door_ward")->GetComponent<game::SingleDoor>()->IsLocked = true;

    std::vector<std::string> milestones, lines;
    log = std::make_unique<autoplay::MilestoneLog>([&](const std::string& line) { milestones.push_back(line); });
    autoplay::Bot bot(*route, *log, [&](const std::string& line) { lines.push_back(line); });
    for (int frame = 0; frame < 60 * 60 && !bot.Ended(); ++frame) {
        log->Look();
        bot.BeforeFrame();
        Engine::RunFrame(1.0f / 60.0f);
    }

    ASSERT_TRUE(bot.Ended());
    EXPECT_EQ(bot.ExitStatus(), autoplay::Bot::STUCK_EXIT);
    ASSERT_EQ(lines.size(), 1u);
    const std::string& line = lines.front();
    EXPECT_NE(line.find("stuck on leg 3 of"), std::string::npos) << line;
    EXPECT_NE(line.find("(use door_ward)"), std::string::npos) << line;
    EXPECT_NE(line.find("door door_ward closed and locked"), std::string::npos) << line;
    EXPECT_NE(line.find("still waiting for 'door door_ward opened'"), std::string::npos) << line;
    EXPECT_NE(line.find("last milestone 'locked door refused"), std::string::npos) << line;
    // Three tries at the door, each refused, as a player would try it.
    int refusals = 0;
    for (const std::string& milestone : milestones) refusals += milestone.find("locked door refused") != std::string::npos;
    EXPECT_EQ(refusals, 3);
}

TEST_F(WardBot, ARouteDoesNotPassOnADiskThatCannotSave) {
    const std::vector<autoplay::Route> routes = autoplay::Routes::All();
    const autoplay::Route* route = autoplay::Routes::Find(routes, "ward");
    ASSERT_NE(route, nullptr);
    ASSERT_TRUE(route->Available()) << route->missing;
    ASSERT_TRUE(SceneManager::LoadScene(route->startScene));
    FileSystem::FailNextWriteAttemptsForTests(1000, ENOSPC);

    std::vector<std::string> milestones, lines;
    log = std::make_unique<autoplay::MilestoneLog>([&](const std::string& line) { milestones.push_back(line); });
    autoplay::Bot bot(*route, *log, [&](const std::string& line) { lines.push_back(line); });
    for (int frame = 0; frame < 60 * 60 && !bot.Ended(); ++frame) {
        log->Look();
        bot.BeforeFrame();
        Engine::RunFrame(1.0f / 60.0f);
    }
    FileSystem::FailNextWriteAttemptsForTests(0);

    ASSERT_TRUE(bot.Ended());
    EXPECT_NE(bot.ExitStatus(), 0);
    ASSERT_FALSE(lines.empty());
    EXPECT_NE(lines.back().find("still waiting for 'checkpoint 1 saved'"), std::string::npos) << lines.back();
    int unsaved = 0;
    for (const std::string& milestone : milestones) {
        EXPECT_EQ(milestone.find("checkpoint 1 saved"), std::string::npos) << milestone;
        unsaved += milestone.find("checkpoint 1 not saved: the disk is full") != std::string::npos;
    }
    EXPECT_EQ(unsaved, 1);
}

}  // namespace
