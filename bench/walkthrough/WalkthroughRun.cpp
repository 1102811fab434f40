// bench_walkthrough [ROUTE] [--runs N] [--render-share]: plays the route headless (as `nightward --headless
// --autoplay ROUTE` does, from a fresh save folder) and reports how fast game time goes by
// against the wall clock, the frame times (median, 99th percentile, worst), the peak memory
// of the process and the route's length in game time, and the game thread's CPU time per frame
// once loaded (what a busy machine changes least). Pin it to one core for honest figures:
//   taskset -c 2 build/default/bench/walkthrough/bench_walkthrough new-game --runs 5
// With --render-share it also times the renderer's part of that CPU time (two clock reads a
// frame, so leave it off when comparing the totals).
#include <sys/resource.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "app/Options.h"
#include "app/PlaySession.h"
#include "app/Startup.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/render/Renderer.h"
#include "engine/types/EngineTypes.h"
#include "engine/ui/CanvasSystem.h"
#include "game/core/EventManager.h"

using namespace engine;
using Clock = std::chrono::steady_clock;

namespace {

// CPU time of the calling thread: the loader thread's clip decoding and other processes'
// turns on the core stay out of it.
double ThreadSeconds() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

constexpr float FRAME = 1.0f / 60.0f;

struct RunFigures {
    bool ended = false;
    double gameSeconds = 0;
    double wallSeconds = 0;
    double steadyCpuSeconds = 0;        // the game thread's, every frame after the first
    double steadyRenderCpuSeconds = 0;  // the part of it in Renderer::Present, as the headless game ends a frame
    std::vector<double> frameMilliseconds;
};

double Percentile(std::vector<double> values, double share) {
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    const auto index = static_cast<std::size_t>(share * static_cast<double>(values.size() - 1) + 0.5);
    return values[std::min(index, values.size() - 1)];
}

RunFigures PlayOnce(const std::string& route, const std::filesystem::path& dataFolder, bool timeRenderer) {
    std::filesystem::remove_all(dataFolder);
    app::Options options;
    options.headless = true;
    options.autoplay = true;
    options.route = route;
    options.dataDir = dataFolder.string();
    app::ApplyOptions(options);

    RunFigures figures;
    app::PlaySession session;
    std::string error;
    if (!session.Prepare(options, error) || !session.Start(options, error)) {
        std::fprintf(stderr, "bench_walkthrough: %s\n", error.c_str());
        return figures;
    }
    const Clock::time_point start = Clock::now();
    if (!app::LoadStartScene(options.scene)) return figures;
    std::unique_ptr<Renderer> renderer = Renderer::CreateHeadless();
    CanvasSystem::Instance().SetOverlayTarget(&renderer->Overlay());
    double firstFrameCpuEnd = 0;
    while (!session.Finished()) {
        if (figures.frameMilliseconds.size() == 1) firstFrameCpuEnd = ThreadSeconds();
        const Clock::time_point frameStart = Clock::now();
        const std::optional<float> frameTime = session.BeforeFrame(FRAME);
        if (!frameTime) break;
        Engine::RunFrame(*frameTime);
        session.AfterFrame();
        const double renderStart = timeRenderer ? ThreadSeconds() : 0;
        renderer->Present(Input::DEFAULT_SCREEN_WIDTH, Input::DEFAULT_SCREEN_HEIGHT);
        if (timeRenderer && !figures.frameMilliseconds.empty())
            figures.steadyRenderCpuSeconds += ThreadSeconds() - renderStart;
        figures.frameMilliseconds.push_back(
            std::chrono::duration<double, std::milli>(Clock::now() - frameStart).count());
    }
    figures.wallSeconds = std::chrono::duration<double>(Clock::now() - start).count();
    if (figures.frameMilliseconds.size() > 1) figures.steadyCpuSeconds = ThreadSeconds() - firstFrameCpuEnd;
    figures.gameSeconds = Time::TimeSinceStart();
    figures.ended = session.Finish(false) == 0;
    CanvasSystem::Instance().SetOverlayTarget(nullptr);
    return figures;
}

}  // namespace

int main(int argc, char** argv) {
    std::string route = "hospital";
    int runs = 3;
    bool timeRenderer = false;
    for (int i = 1; i < argc; ++i) {
        const std::string argument = argv[i];
        if (argument == "--runs" && i + 1 < argc)
            runs = std::max(1, std::atoi(argv[++i]));
        else if (argument == "--render-share")
            timeRenderer = true;
        else
            route = argument;
    }
    app::RegisterGame();
    const std::filesystem::path dataFolder =
        std::filesystem::temp_directory_path() / ("nightward-bench-walkthrough-" + std::to_string(::getpid()));

    std::vector<double> speeds, steadySpeeds, cpuPerFrame, renderCpuPerFrame, frames;
    RunFigures last;
    for (int run = 0; run < runs; ++run) {
        // Every run starts the game afresh, as a new process would.
        ResetEngineForTests();
        game::EventManager::ResetForTests();
        app::RegisterGame();
        last = PlayOnce(route, dataFolder, timeRenderer);
        if (!last.ended) {
            std::fprintf(stderr, "bench_walkthrough: the route '%s' did not end where it should\n", route.c_str());
            return 1;
        }
        speeds.push_back(last.gameSeconds / last.wallSeconds);
        // Without the scene's load and its first frame (which loads the clips and pictures).
        double steady = 0;
        for (std::size_t i = 1; i < last.frameMilliseconds.size(); ++i) steady += last.frameMilliseconds[i] / 1000.0;
        steadySpeeds.push_back(last.gameSeconds / steady);
        const auto steadyFrames = static_cast<double>(std::max<std::size_t>(last.frameMilliseconds.size() - 1, 1));
        cpuPerFrame.push_back(1e6 * last.steadyCpuSeconds / steadyFrames);
        renderCpuPerFrame.push_back(1e6 * last.steadyRenderCpuSeconds / steadyFrames);
        std::printf("run %d: first frame %.1f ms, load and first frame %.0f%% of the run\n", run + 1,
                    last.frameMilliseconds.front(), 100.0 * (last.wallSeconds - steady) / last.wallSeconds);
        frames.insert(frames.end(), last.frameMilliseconds.begin(), last.frameMilliseconds.end());
    }
    std::filesystem::remove_all(dataFolder);
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    std::printf("route '%s': %.2f s of game time in %zu frames (a player's play time)\n", route.c_str(),
                last.gameSeconds, last.frameMilliseconds.size());
    std::printf("speed: %.0fx real time (median of %d runs; slowest %.0fx, fastest %.0fx)\n", Percentile(speeds, 0.5),
                runs, *std::min_element(speeds.begin(), speeds.end()), *std::max_element(speeds.begin(), speeds.end()));
    std::printf("speed once loaded: %.0fx real time (median of %d runs)\n", Percentile(steadySpeeds, 0.5), runs);
    const double cpu = *std::min_element(cpuPerFrame.begin(), cpuPerFrame.end());
    std::printf("game thread CPU once loaded: %.1f us a frame, %.0fx real time (best of %d runs)\n", cpu,
                1e6 * FRAME / cpu, runs);
    if (timeRenderer) {
        const double render = *std::min_element(renderCpuPerFrame.begin(), renderCpuPerFrame.end());
        std::printf("renderer CPU once loaded: %.1f us a frame, %.0f%% of the game thread's (best of %d runs)\n",
                    render, 100.0 * render / cpu, runs);
    }
    std::printf("frame time: median %.3f ms, 99th percentile %.3f ms, worst %.3f ms (%zu frames)\n",
                Percentile(frames, 0.5), Percentile(frames, 0.99), *std::max_element(frames.begin(), frames.end()),
                frames.size());
    std::printf("peak memory: %.1f MB\n", static_cast<double>(usage.ru_maxrss) / 1024.0);
    return 0;
}
