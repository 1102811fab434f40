// The app's loop over the headless platform in the test ward, one frame a call as a browser
// would make them: how long a run lasts, and that a run once over stays over.
#include <gtest/gtest.h>

#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "app/GameLoop.h"
#include "app/HeadlessPlatform.h"
#include "app/PlaySession.h"
#include "app/Startup.h"
#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/data/Resources.h"
#include "engine/platform/Application.h"
#include "engine/types/EngineTypes.h"
#include "game/core/EventManager.h"
#include "tests/TestWard.h"

using namespace engine;

namespace {

class GameLoopInWard : public ::testing::Test {
protected:
    void SetUp() override {
        dataFolder = std::filesystem::temp_directory_path() / ("nightward-loop-" + std::to_string(::getpid()));
        std::filesystem::remove_all(dataFolder);
        Log::StartCapture();
        LoadWard();
    }
    // A fresh game in the ward, as a new run starts.
    void LoadWard() {
        ResetEngineForTests();
        game::EventManager::ResetForTests();
        Application::SetPersistentDataPath(dataFolder);
        test::UseTestWard();
        app::RegisterGame();
        ASSERT_TRUE(SceneManager::LoadScene("ward"));
    }
    void TearDown() override {
        Log::StopCapture();
        ResetEngineForTests();
        game::EventManager::ResetForTests();
        std::filesystem::remove_all(dataFolder);
    }
    std::filesystem::path dataFolder;
};

// The player closes the window at the start of a given frame.
class ClosedAt : public app::HeadlessPlatform {
public:
    ClosedAt(const app::Options& options, int frame) : HeadlessPlatform(options), closingFrame(frame) {}
    app::FrameStart BeginFrame(const app::PlaySession& session) override {
        app::FrameStart start = HeadlessPlatform::BeginFrame(session);
        start.closed = ++begun == closingFrame;
        return start;
    }
    int begun = 0;

private:
    int closingFrame;
};

TEST_F(GameLoopInWard, ARunLastsAsLongAsItsBoundsAndNoFrameMore) {
    struct Case {
        const char* name;
        std::optional<int> frames;
        std::optional<float> seconds;
        std::int64_t expectedFrames;
    };
    const Case cases[] = {
        {"nothing bounds it: the headless ten seconds", {}, {}, app::HeadlessPlatform::DEFAULT_FRAMES},
        {"a frame count", 45, {}, 45},
        {"no frame at all", 0, {}, 0},
        {"game time", {}, 0.5f, 30},
        {"the nearer of the two", 700, 0.25f, 15},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LoadWard();
        app::Options options;
        options.headless = true;
        options.frames = c.frames;
        options.seconds = c.seconds;
        app::PlaySession session;
        std::string error;
        ASSERT_TRUE(session.Start(options, error)) << error;
        app::HeadlessPlatform platform(options);
        app::GameLoop loop(options, session, platform);
        while (loop.Frame()) {}
        EXPECT_EQ(loop.Frames(), c.expectedFrames);
        const auto ended = Time::TimeSinceStart();
        EXPECT_FALSE(loop.Frame()) << "a host that calls once more after the end";
        EXPECT_EQ(loop.Frames(), c.expectedFrames);
        EXPECT_EQ(Time::TimeSinceStart(), ended);
        EXPECT_EQ(loop.Finish(), 0);
    }
}

TEST_F(GameLoopInWard, TheFrameInWhichThePlayerClosesTheGameRunsAndIsTheLast) {
    app::Options options;
    app::PlaySession session;
    std::string error;
    ASSERT_TRUE(session.Start(options, error)) << error;
    ClosedAt platform(options, 5);
    app::GameLoop loop(options, session, platform);
    int calls = 0;
    while (loop.Frame()) ++calls;
    EXPECT_EQ(calls, 4) << "Frame said the run goes on after each of the first four";
    EXPECT_EQ(loop.Frames(), 5);
    EXPECT_EQ(platform.begun, 5);
    EXPECT_NEAR(Time::TimeSinceStart(), 5.0f / 60.0f, 1e-4f);
    loop.Finish();
}

// Plays the loaded scene on `platform` until the run is over; the exit status and the frames run.
std::pair<int, std::int64_t> PlayToTheEnd(app::Options options, app::Platform& platform) {
    app::PlaySession session;
    std::string error;
    EXPECT_TRUE(session.Start(options, error)) << error;
    app::GameLoop loop(options, session, platform);
    while (loop.Frame()) {}
    const std::int64_t frames = loop.Frames();
    return {loop.Finish(), frames};
}

// A file the run was asked for and that the disk refused makes the run fail, with a line: the
// caller is waiting for that file.
TEST_F(GameLoopInWard, AFileTheRunCouldNotWriteFailsTheRun) {
    struct Case {
        const char* name;
        void (*ask)(app::Options&);
        const char* line;
    };
    const Case cases[] = {
        {"a recording", [](app::Options& o) { o.record = "/dev/full"; },
         "the recording /dev/full: could not be written"},
        {"frame times", [](app::Options& o) { o.frameTimes = "/dev/full"; }, "frame times could not be written whole"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LoadWard();
        Log::ClearCaptured();
        app::Options options;
        options.headless = true;
        options.frames = 30;
        c.ask(options);
        app::HeadlessPlatform platform(options);
        EXPECT_EQ(PlayToTheEnd(options, platform).first, 1);
        EXPECT_EQ(Log::CapturedCount(c.line), 1);
    }
}

// A soak keeps one process playing: the monkey's quit goes back to the menu and the run goes on.
TEST_F(GameLoopInWard, TheMonkeysQuitGoesBackToTheMenuAndTheRunGoesOn) {
    app::Options options;
    options.headless = true;
    options.monkey = true;
    options.frames = 40;
    app::PlaySession session;
    std::string error;
    ASSERT_TRUE(session.Start(options, error)) << error;
    app::HeadlessPlatform platform(options);
    app::GameLoop loop(options, session, platform);
    for (int frame = 0; frame < 10; ++frame) ASSERT_TRUE(loop.Frame());
    Application::Quit();  // what the menu's Quit button does
    while (loop.Frame()) {}
    EXPECT_EQ(loop.Frames(), 40);
    EXPECT_EQ(SceneManager::ActiveScene().Name(), "main-menu");
    EXPECT_EQ(loop.Finish(), 0);
}

// Asked to stop by a signal (a soak's deadline, Ctrl+C), a run ends after its frame as a closed
// window does, and cleanly.
TEST_F(GameLoopInWard, ASignalToStopEndsTheRunAfterItsFrame) {
    for (const int signal : {SIGTERM, SIGINT}) {
        SCOPED_TRACE(signal);
        LoadWard();
        app::Options options;
        options.headless = true;
        options.monkey = true;  // a run that nothing else would end
        app::PlaySession session;
        std::string error;
        ASSERT_TRUE(session.Start(options, error)) << error;
        app::HeadlessPlatform platform(options);
        app::GameLoop loop(options, session, platform);
        for (int frame = 0; frame < 5; ++frame) ASSERT_TRUE(loop.Frame());
        std::raise(signal);
        EXPECT_FALSE(loop.Frame());
        EXPECT_EQ(loop.Frames(), 5);
        EXPECT_EQ(loop.Finish(), 0);
    }
}

// A level whose player cannot be made is not left running with nothing drawn: the run ends at
// once with the problem, shown where there is a screen, and fails.
class ShowsFatal : public app::HeadlessPlatform {
public:
    using HeadlessPlatform::HeadlessPlatform;
    void ShowFatal(const std::string& message) override { shown.push_back(message); }
    std::vector<std::string> shown;
};

TEST_F(GameLoopInWard, ALevelWithoutItsPlayerEndsTheRunSayingWhy) {
    const std::filesystem::path damaged = dataFolder / "assets";
    std::filesystem::create_directories(damaged / "Templates");
    std::ofstream(damaged / "Templates/Player.json") << R"({"objects": [{"id": "player", "components": [)";
    ResetEngineForTests();
    game::EventManager::ResetForTests();
    Application::SetPersistentDataPath(dataFolder);
    std::vector<std::filesystem::path> roots = {damaged};
    test::UseTestWard();
    for (const std::filesystem::path& root : Resources::Roots()) roots.push_back(root);
    Resources::SetRoots(roots);
    app::RegisterGame();
    ASSERT_TRUE(SceneManager::LoadScene("ward"));

    app::Options options;
    options.headless = true;
    ShowsFatal platform(options);
    const auto [status, frames] = PlayToTheEnd(options, platform);
    EXPECT_LT(frames, 10) << "the level ran on without its player";
    EXPECT_EQ(status, 1);
    ASSERT_EQ(platform.shown.size(), 1u);
    EXPECT_NE(platform.shown[0].find("the player's template \"Player\" is missing or damaged"), std::string::npos)
        << platform.shown[0];
    EXPECT_EQ(Log::CapturedCount("The game cannot go on"), 1);
}

}  // namespace
