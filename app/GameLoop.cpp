#include "app/GameLoop.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdio>

#include "app/LogFile.h"
#include "engine/audio/AudioService.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/data/Preferences.h"
#include "engine/platform/Application.h"
#include "engine/platform/LoaderThread.h"
#include "engine/render/Renderer.h"
#include "engine/ui/CanvasSystem.h"
#include "game/player/PlayerSettings.h"

using namespace engine;

namespace app {

namespace {

// Set by SIGTERM or SIGINT: the run ends after its frame, as when the player closes the window,
// so a soak or a terminal's Ctrl+C still gets the end lines, the saved preferences and the
// sanitizers' leak check.
volatile std::sig_atomic_t stopSignalled = 0;
void OnStopSignal(int) { stopSignalled = 1; }

// Taken before main: how long a start takes to its first picture (shader compiles on a new
// install above all) is in the log of every run.
const std::chrono::steady_clock::time_point programStart = std::chrono::steady_clock::now();

void PrintSummary(Renderer& renderer, std::int64_t frames) {
    int objects = 0;
    SceneManager::ForEachObject([&objects](SceneObject&) { ++objects; });
    const FrameStats& stats = renderer.LastFrame();
    std::printf(
        "nightward: %lld frames, %.2f s of game time, scene '%s' with %d objects; last frame %d draw calls, "
        "%d triangles; sounds started: %lld\n",
        static_cast<long long>(frames), Time::TimeSinceStart(), SceneManager::ActiveScene().Name().c_str(), objects,
        stats.DrawCalls, stats.Triangles, static_cast<long long>(AudioService::Instance().StartedCount()));
}

}  // namespace

GameLoop::GameLoop(const Options& runOptions, PlaySession& playSession, Platform& runPlatform)
    : options(runOptions),
      session(playSession),
      platform(runPlatform),
      frameLimit(runOptions.frames),
      // A scale given for the run, or fixed frames, keep the picture at its scale.
      adaptiveAllowed(!runOptions.renderScale && runPlatform.RealTime()),
      screenshots(!runOptions.screenshot.empty() && runPlatform.TakesScreenshots()),
      frameTimes(runOptions.frameTimes) {
    // A replay or a route ends on its own; a run of the platform's own length otherwise.
    if (!frameLimit && !runOptions.seconds && !playSession.Driven()) frameLimit = runPlatform.DefaultFrames();
    CanvasSystem::Instance().SetOverlayTarget(&runPlatform.GetRenderer().Overlay());
    stopSignalled = 0;
    std::signal(SIGTERM, OnStopSignal);
    std::signal(SIGINT, OnStopSignal);
}

bool GameLoop::GoesOn() const {
    if (over || (Application::QuitRequested() && !session.StaysAfterQuit()) || session.Finished()) return false;
    if (stopSignalled) return false;
    if (!Application::FatalProblem().empty()) return false;
    if (frameLimit && frames >= *frameLimit) return false;
    if (options.seconds && Time::TimeSinceStart() + 1e-6 >= *options.seconds) return false;
    return true;
}

bool GameLoop::Frame(bool draw) {
    if (!GoesOn()) {
        over = true;
        return false;
    }
    const FrameStart start = platform.BeginFrame(session);
    if (start.closed) over = true;
    // Where the loader has no thread of its own, its queued work takes a slice of the frame.
    LoaderThread::RunSlice();
    frameTimes.Write(start.wallMilliseconds);
    Renderer& renderer = platform.GetRenderer();
    renderer.Adaptive().SetEnabled(adaptiveAllowed && game::PlayerSettings::AdaptiveResolution());
    renderer.Adaptive().FrameTook(start.step);
    const std::optional<float> frameTime = session.BeforeFrame(start.step);
    if (!frameTime) {
        over = true;
        return false;
    }
    Engine::RunFrame(*frameTime);
    session.AfterFrame();
    if (screenshots && frames + 1 == options.atFrame) {
        renderer.RequestScreenshot(options.screenshot);
        draw = true;
    }
    if (draw) {
        if (frameTimes.Writes()) {
            frameTimes.Remember(renderer.Render(platform.ScreenWidth(), platform.ScreenHeight()),
                                std::min(renderer.Adaptive().Scale(), Renderer::RenderScale()));
        } else {
            renderer.Present(platform.ScreenWidth(), platform.ScreenHeight());
        }
        platform.Present();
        if (!shownOnce) {
            shownOnce = true;
            const std::chrono::duration<double, std::milli> since = std::chrono::steady_clock::now() - programStart;
            Log::Debug("The first frame was shown " + std::to_string(std::lround(since.count())) +
                       " ms after the start");
        }
    }
    ++frames;
    // A screenshot run that nothing else bounds ends with its picture.
    if (screenshots && frames >= options.atFrame && !options.frames && !options.seconds && !session.Driven())
        over = true;
    return GoesOn();
}

int GameLoop::Finish() {
    over = true;
    int status = session.Finish(!session.Finished());
    // A file the run was asked to write and could not is a failed run: its caller is waiting
    // for that file.
    const bool frameTimesWritten = frameTimes.Close();
    const bool screenshotsWritten = platform.GetRenderer().FailedScreenshots() == 0;
    if (status == 0 && (!frameTimesWritten || !screenshotsWritten)) status = 1;
    if (const std::string& problem = Application::FatalProblem(); !problem.empty()) {
        const std::string message =
            "The game cannot go on: " + problem + "." +
            (LogFilePath().empty() ? std::string()
                                   : "\n\nWhat happened is in the log, " + LogFilePath().string() + ".");
        std::fprintf(stderr, "nightward: %s\n", message.c_str());
        platform.ShowFatal(message);
        if (status == 0) status = 1;
    }
    PrintSummary(platform.GetRenderer(), frames);
    Engine::Shutdown();
    CanvasSystem::Instance().SetOverlayTarget(nullptr);
    platform.Shutdown();
    Preferences::Save();
    Log::CloseFile();
    return status;
}

}  // namespace app
