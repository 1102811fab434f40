// The bot on the test ward, in process: it fails loudly, on the right leg, saying what it saw,
// when the level does not let it through.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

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
#include "tests/TestWard.h"

using namespace engine;

namespace {

// Lets the autoplay bot play the ward route in process, after a test has spoiled the level or the
// disk, and checks how the bot gives up. PlayWard drives the milestone log, the bot and the engine
// in turn; what the first two report is gathered in milestones and lines, which the tests then
// search for the expected words. SetUp and TearDown reset the engine and the temporary save folder
// around each test.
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
    // The ward route played from its start until the bot ends or a minute has passed; `spoil`
    // changes the level first. Returns the bot's exit status (-1 while it has not ended).
    int PlayWard(const std::function<void()>& spoil) {
        const std::vector<autoplay::Route> routes = autoplay::Routes::All();
        const autoplay::Route* route = autoplay::Routes::Find(routes, "ward");
        if (route == nullptr || !route->Available()) {
            ADD_FAILURE() << "the ward route cannot be played";
            return -1;
        }
        if (!SceneManager::LoadScene(route->startScene)) return -1;
        // Runs after the load because a spoiler may look up objects of the active scene, as the
        // locked door test does.
        spoil();
        log = std::make_unique<autoplay::MilestoneLog>([&](const std::string& line) { milestones.push_back(line); });
        autoplay::Bot bot(*route, *log, [&](const std::string& line) { lines.push_back(line); });
        // 60 * 60 frames of 1/60 s are the one minute of game time; a bot that ends sooner leaves
        // the loop early.
        for (int frame = 0; frame < 60 * 60 && !bot.Ended(); ++frame) {
            // The log looks first, so that what the last frame brought about is noted before the
            // bot chooses its next input.
            log->Look();
            bot.BeforeFrame();
            Engine::RunFrame(1.0f / 60.0f);
        }
        return bot.Ended() ? bot.ExitStatus() : -1;
    }
    std::filesystem::path dataFolder;
    std::unique_ptr<autoplay::MilestoneLog> log;
    std::vector<std::string> milestones, lines;
};

TEST_F(WardBot, ALockedDoorStopsTheRouteOnItsLegWithWhatTheBotSaw) {
    EXPECT_EQ(PlayWard([] {
                  SceneManager::ActiveScene().FindById("door_ward")->GetComponent<game::SingleDoor>()->IsLocked = true;
              }),
              autoplay::Bot::STUCK_EXIT);
    // Fatal on failure, because front() on an empty vector is undefined.
    ASSERT_EQ(lines.size(), 1u);
    const std::string& line = lines.front();
    EXPECT_NE(line.find("stuck on leg 3 of"), std::string::npos) << line;
    EXPECT_NE(line.find("(use door_ward)"), std::string::npos) << line;
    EXPECT_NE(line.find("door door_ward closed and locked"), std::string::npos) << line;
    EXPECT_NE(line.find("still waiting for 'door door_ward opened'"), std::string::npos) << line;
    EXPECT_NE(line.find("last milestone 'locked door refused"), std::string::npos) << line;
    // Three tries at the door, each refused, as a player would try it.
    int refusals = 0;
    for (const std::string& milestone : milestones)
        refusals += milestone.find("locked door refused") != std::string::npos;
    EXPECT_EQ(refusals, 3);
}

TEST_F(WardBot, ARouteDoesNotPassOnADiskThatCannotSave) {
    // A count of 1000 is meant to outlast repeated attempts, so that a retry cannot succeed; the
    // next line sets it back to 0.
    const int status = PlayWard([] { FileSystem::FailNextWriteAttemptsForTests(1000, ENOSPC); });
    FileSystem::FailNextWriteAttemptsForTests(0);
    // Rules out both 0 and the -1 that PlayWard returns for a bot that has not ended.
    EXPECT_GT(status, 0);
    ASSERT_FALSE(lines.empty());
    EXPECT_NE(lines.back().find("still waiting for 'checkpoint 1 saved'"), std::string::npos) << lines.back();
    int unsaved = 0;
    for (const std::string& milestone : milestones) {
        // The milestone for a failed save reads "checkpoint 1 not saved", which does not contain
        // this text, so the two cannot be confused.
        EXPECT_EQ(milestone.find("checkpoint 1 saved"), std::string::npos) << milestone;
        unsaved += milestone.find("checkpoint 1 not saved: the disk is full") != std::string::npos;
    }
    // However many write attempts fail, the failure is reported once.
    EXPECT_EQ(unsaved, 1);
}

}  // namespace
