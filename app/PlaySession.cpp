#include "app/PlaySession.h"

#include <cstdio>

#include "app/Startup.h"
#include "autoplay/Routes.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/SceneManager.h"
#include "engine/input/Input.h"
#include "engine/platform/Application.h"
#include "game/core/GeneralInitializer.h"

using namespace engine;

namespace app {

namespace {

// Each line goes out at once: whoever watches a run (or reads what a crash left) sees how far
// it got.
void PrintLine(const std::string& line) {
    std::fputs(line.c_str(), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

}  // namespace

bool PlaySession::Prepare(Options& options, std::string& error) {
    if (options.replay.empty()) return true;
    recording = InputRecording::Load(options.replay, error);
    if (!recording) return false;
    // A field left empty in the recording keeps the command line's value.
    if (!recording->scene.empty()) options.scene = recording->scene;
    if (!recording->platform.empty()) options.platform = recording->platform;
    if (!recording->language.empty()) options.language = recording->language;
    return true;
}

bool PlaySession::Start(Options& options, std::string& error) {
    InputRecording start;
    // A recording's seed wins over --seed, since the replayed input only fits the same random
    // numbers. The seed also goes into any new recording, even when it is the default.
    start.seed = recording ? recording->seed : options.seed.value_or(Random::DEFAULT_SEED);
    Random::Seed(start.seed);

    if (options.autoplay) {
        const std::vector<autoplay::Route> routes = autoplay::Routes::All();
        const autoplay::Route* route = autoplay::Routes::Find(routes, options.route);
        if (!route) {
            error = "no route named '" + options.route + "'\n" + autoplay::Routes::Listing(routes);
            return false;
        }
        if (!route->Available()) {
            error = "the route '" + route->name + "' is not yet available: " + route->missing;
            return false;
        }
        options.scene = route->startScene;
        if (!route->platform.empty()) options.platform = route->platform;
        if (!route->language.empty()) options.language = route->language;
        // The options were applied before the route was known, so its platform and language need a
        // second pass.
        ApplyOptions(options);
        milestones = std::make_unique<autoplay::MilestoneLog>(PrintLine);
        // The bot takes the log by reference, so the log must be created first.
        bot = std::make_unique<autoplay::Bot>(*route, *milestones, PrintLine);
    } else if (recording || !options.record.empty()) {
        milestones = std::make_unique<autoplay::MilestoneLog>(PrintLine);
    }
    // Moves the recording's contents out, so its seed has to be read before this.
    if (recording) replayer = std::make_unique<InputReplayer>(std::move(*recording));
    if (options.monkey) {
        // The monkey's own stream of choices, from the run's seed: the same seed, the same run.
        const bool headless = options.headless;
        // Headless frames are rendered at the default screen size, so --width and --height don't
        // count there.
        monkey = std::make_unique<Monkey>(start.seed, options.platform == "mobile",
                                          headless ? Input::DEFAULT_SCREEN_WIDTH : options.width,
                                          headless ? Input::DEFAULT_SCREEN_HEIGHT : options.height);
    }

    if (!options.record.empty()) {
        // Filled in last, so the recording names the scene, platform and language really used,
        // after a replay or route has replaced them.
        start.scene = options.scene;
        start.platform = options.platform;
        start.language = options.language;
        recorder = std::make_unique<InputRecorder>();
        if (!recorder->Open(options.record, start, error)) return false;
    }
    return true;
}

std::optional<float> PlaySession::BeforeFrame(float liveFrameTime) {
    if (milestones && !looked) milestones->Look();
    looked = true;
    float frameTime = liveFrameTime;
    if (replayer) frameTime = replayer->BeginFrame();
    if (bot) bot->BeforeFrame();
    if (bot && bot->Ended()) return std::nullopt;
    if (monkey) {
        // The monkey never leaves: the quit it clicked (the menu's button) takes the game back to
        // its menu in the same process, so a soak keeps one process playing for all its time.
        if (Application::QuitRequested()) {
            Application::CancelQuit();
            monkey->Restarted();
            if (!SceneManager::LoadScene(game::GeneralInitializer::MENU_SCENE)) return std::nullopt;
        }
        monkey->BeforeFrame();
    }
    if (recorder) recorder->BeginFrame(frameTime);
    return frameTime;
}

void PlaySession::AfterFrame() {
    if (milestones) milestones->Look();
}

bool PlaySession::Finished() const { return (replayer && replayer->Finished()) || (bot && bot->Ended()); }

int PlaySession::Finish(bool stoppedEarly) {
    if (bot && stoppedEarly) bot->RunStopped("the run stopped before the route's end");
    std::string failure;
    const bool recorded = !recorder || recorder->Close(&failure);
    if (!recorded) Log::Error("nightward: the recording " + failure);
    if (monkey) PrintLine(monkey->Summary());
    if (milestones) PrintLine("nightward: end state: " + autoplay::MilestoneLog::EndState());
    const int status = bot ? bot->ExitStatus() : 0;
    // A run asked to leave a recording that left none has failed, however it played.
    return status == 0 && !recorded ? 1 : status;
}

}  // namespace app
