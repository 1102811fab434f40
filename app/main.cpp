// nightward: the desktop game and its headless runner.
#include <SDL.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>

#include "app/DemoScene.h"
#include "app/InstallLayout.h"
#include "app/LogFile.h"
#include "app/Options.h"
#include "app/PadNavigation.h"
#include "app/PlaySession.h"
#include "app/Startup.h"
#include "autoplay/Routes.h"
#include "app/DesktopKeys.h"
#include "engine/audio/AudioService.h"
#include "engine/audio/OpenAlAudioBackend.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/data/Preferences.h"
#include "engine/data/Resources.h"
#include "engine/data/SceneFile.h"
#include "engine/input/Input.h"
#include "engine/input/InputSystem.h"
#include "engine/input/SdlInputSource.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/platform/Application.h"
#include "engine/render/Camera.h"
#include "engine/render/GlRenderBackend.h"
#include "engine/render/RenderWindow.h"
#include "engine/render/Renderer.h"
#include "game/GameTypes.h"
#include "game/player/PlayerSettings.h"
#include "engine/ui/CanvasSystem.h"

using namespace engine;

namespace {

// The headless runner's frame: a fixed 60th of a second, so every run repeats exactly.
constexpr float HEADLESS_FRAME = 1.0f / 60.0f;
// The frame counter that --fps shows: a canvas of its own, from the assets.
constexpr const char* FPS_COUNTER_TEMPLATE = "FPSCounter";
constexpr int HEADLESS_DEFAULT_FRAMES = 600;

bool Finished(const app::Options& options, std::int64_t frames) {
    if (options.frames && frames >= *options.frames) return true;
    if (options.seconds && Time::TimeSinceStart() + 1e-6 >= *options.seconds) return true;
    return false;
}

void PrintSummary(const Renderer& renderer, std::int64_t frames) {
    int objects = 0;
    SceneManager::ForEachObject([&objects](SceneObject&) { ++objects; });
    const FrameStats& stats = renderer.LastFrame();
    std::printf("nightward: %lld frames, %.2f s of game time, scene '%s' with %d objects; last frame %d draw calls, "
                "%d triangles; sounds started: %lld\n",
                static_cast<long long>(frames), Time::TimeSinceStart(), SceneManager::ActiveScene().Name().c_str(), objects,
                stats.DrawCalls, stats.Triangles, static_cast<long long>(AudioService::Instance().StartedCount()));
}

int RunHeadless(const app::Options& options, app::PlaySession& session) {
    std::unique_ptr<Renderer> renderer = Renderer::CreateHeadless();
    CanvasSystem::Instance().SetOverlayTarget(&renderer->Overlay());
    if (!options.screenshot.empty()) Log::Warning("nightward: --screenshot needs a window; run without --headless");
    std::int64_t frames = 0;
    app::Options bounded = options;
    // A replay or a route ends on its own; a plain run stops after ten seconds.
    if (!bounded.frames && !bounded.seconds && !session.Driven()) bounded.frames = HEADLESS_DEFAULT_FRAMES;
    while (!Finished(bounded, frames) && !Application::QuitRequested() && !session.Finished()) {
        const std::optional<float> frameTime = session.BeforeFrame(HEADLESS_FRAME);
        if (!frameTime) break;
        Engine::RunFrame(*frameTime);
        session.AfterFrame();
        renderer->Render(Input::DEFAULT_SCREEN_WIDTH, Input::DEFAULT_SCREEN_HEIGHT);
        ++frames;
    }
    const int status = session.Finish(!session.Finished());
    PrintSummary(*renderer, frames);
    Engine::Shutdown();
    CanvasSystem::Instance().SetOverlayTarget(nullptr);
    return status;
}

// The window's events for the game. Under the bot or a replay the game's input comes from
// them alone: a player's stray key, or the window losing focus (which lifts every finger),
// must not change a run that has to go the same way every time.
void ForwardWindowEvent(const SDL_Event& event, const app::PlaySession& session, SdlInputSource& input) {
    if (session.TakesLiveInput()) {
        input.HandleEvent(event);
        // The level pauses itself when the player leaves the window (see PauseOnFocusLoss).
        if (event.type == SDL_WINDOWEVENT &&
            (event.window.event == SDL_WINDOWEVENT_FOCUS_LOST || event.window.event == SDL_WINDOWEVENT_MINIMIZED))
            Input::Post(InputEvent::FocusLost());
    } else if (session.TakesWindowSize() && event.type == SDL_WINDOWEVENT &&
               event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
        input.HandleEvent(event);
    }
}

// The canvas and the mouse follow the window's real size: its drawable pixels and its points.
void FollowWindowSize(const RenderWindow& window, SdlInputSource& input) {
    const Vector2 points = window.PointSize();
    input.SetWindowSize(window.Width(), window.Height(), static_cast<int>(points.x), static_cast<int>(points.y));
}

// Each frame's wall time beside where the first camera stood and what it drew, so a run through
// the level shows which views are slow. A frame's line is written when the next one starts.
class FrameTimeLog {
public:
    explicit FrameTimeLog(const std::string& path) {
        if (path.empty()) return;
        file.reset(std::fopen(path.c_str(), "w"));
        if (!file) Log::Error("nightward: cannot write the frame times to \"" + path + "\"");
        else std::fputs("# frame ms x y z heading draws triangles scale\n", file.get());
    }
    void Remember(const FrameStats& stats, float renderScale) {
        pending = true;
        scale = renderScale;
        draws = stats.DrawCalls;
        triangles = stats.Triangles;
        place = {};
        heading = 0;
        if (!stats.Cameras.empty() && stats.Cameras.front().Source) {
            const Transform& transform = stats.Cameras.front().Source->GetTransform();
            place = transform.Position();
            heading = transform.EulerAngles().y;
        }
    }
    void Write(double milliseconds) {
        if (!file || !pending) return;
        pending = false;
        std::fprintf(file.get(), "%lld %.3f %.2f %.2f %.2f %.0f %d %d %.2f\n", static_cast<long long>(++frame), milliseconds,
                     place.x, place.y, place.z, heading, draws, triangles, scale);
    }

private:
    struct Closer {
        void operator()(std::FILE* f) const { std::fclose(f); }
    };
    std::unique_ptr<std::FILE, Closer> file;
    bool pending = false;
    long long frame = 0;
    Vector3 place;
    float heading = 0;
    int draws = 0, triangles = 0;
    float scale = 1.0f;
};

int RunWindow(const app::Options& options, app::PlaySession& session) {
    RenderWindow::Settings settings;
    settings.Width = options.width;
    settings.Height = options.height;
    // A run whose picture stays at full size draws the 3D straight into the window; one that
    // may scale it down (adaptive resolution, a smaller setting) copies it over a window of
    // colour alone, which software GL does several times quicker.
    const float fixedScale = options.renderScale ? *options.renderScale : Renderer::RenderScale();
    const bool mayScale = !options.renderScale && options.screenshot.empty() && game::PlayerSettings::AdaptiveResolution();
    settings.DepthBuffer = fixedScale >= 1.0f && !mayScale;
    std::unique_ptr<RenderWindow> window = RenderWindow::Create(settings);
    if (!window) {
        Log::Error("nightward: no window could be opened; running headless instead");
        app::Options headless = options;
        headless.headless = true;
        return RunHeadless(headless, session);
    }
    // The player's fullscreen setting, or --fullscreen for this run; F11 and the settings panel
    // change the setting, and the window follows it within the frame.
    bool fullscreenWanted = game::PlayerSettings::Fullscreen();
    if (options.fullscreen || fullscreenWanted) window->SetFullscreen(true);
    Renderer renderer(std::make_unique<GlRenderBackend>());
    // The flag is for this run only; otherwise the player's setting (applied at start). A scale
    // given for the run, or a screenshot run's fixed frames, keep the picture at that scale.
    if (options.renderScale) Renderer::SetRenderScale(*options.renderScale);
    const bool adaptiveAllowed = !options.renderScale && options.screenshot.empty();
    CanvasSystem::Instance().SetOverlayTarget(&renderer.Overlay());
    // Without a sound device the opener has said so, and the silent backend stays.
    if (auto device = OpenAlAudioBackend::OpenDefaultDevice()) AudioService::Instance().SetBackend(std::move(device));
    SdlInputSource input(window->Width(), window->Height());
    FollowWindowSize(*window, input);
    input.SetMouseActsAsTouch(Application::IsMobilePlatform());

    std::int64_t frames = 0;
    Uint64 last = SDL_GetPerformanceCounter();
    bool running = true;
    FrameTimeLog frameTimes(options.frameTimes);
    while (running && !Finished(options, frames) && !Application::QuitRequested() && !session.Finished()) {
        SDL_Event event;
        while (SDL_PollEvent(&event)) {
            if (event.type == SDL_QUIT) running = false;
            if (event.type == SDL_KEYDOWN && event.key.keysym.sym == SDLK_F11 && !event.key.repeat) {
                fullscreenWanted = !window->IsFullscreen();
                window->SetFullscreen(fullscreenWanted);
                FollowWindowSize(*window, input);
                game::PlayerSettings::SetSwitch(game::PlayerSettings::FULLSCREEN_KEY, fullscreenWanted);
            }
            ForwardWindowEvent(event, session, input);
        }
        if (const bool wanted = game::PlayerSettings::Fullscreen(); wanted != fullscreenWanted) {
            fullscreenWanted = wanted;
            window->SetFullscreen(wanted);
            FollowWindowSize(*window, input);
        }
        input.ApplyPointerCapture(window->Handle());
        const Uint64 now = SDL_GetPerformanceCounter();
        // A screenshot run steps a fixed 60th of a second, so frame N always shows the same moment.
        const float delta = options.screenshot.empty()
                                ? static_cast<float>(now - last) / static_cast<float>(SDL_GetPerformanceFrequency())
                                : HEADLESS_FRAME;
        frameTimes.Write(static_cast<double>(now - last) * 1000.0 / static_cast<double>(SDL_GetPerformanceFrequency()));
        last = now;
        renderer.Adaptive().SetEnabled(adaptiveAllowed && game::PlayerSettings::AdaptiveResolution());
        renderer.Adaptive().FrameTook(delta);
        const std::optional<float> frameTime = session.BeforeFrame(delta);
        if (!frameTime) break;
        Engine::RunFrame(*frameTime);
        session.AfterFrame();
        if (!options.screenshot.empty() && frames + 1 == options.atFrame) renderer.RequestScreenshot(options.screenshot);
        frameTimes.Remember(renderer.Render(window->Width(), window->Height()),
                            std::min(renderer.Adaptive().Scale(), Renderer::RenderScale()));
        window->Present();
        ++frames;
        if (!options.screenshot.empty() && frames >= options.atFrame && !options.frames && !options.seconds &&
            !session.Driven())
            running = false;
    }
    const int status = session.Finish(!session.Finished());
    PrintSummary(renderer, frames);
    Engine::Shutdown();
    CanvasSystem::Instance().SetOverlayTarget(nullptr);
    AudioService::Instance().Shutdown();
    return status;
}

}  // namespace

int main(int argc, char** argv) {
    std::string error;
    std::optional<app::Options> options = app::ParseOptions(argc, argv, error);
    if (!options) {
        std::fprintf(stderr, "nightward: %s\n%s", error.c_str(), app::UsageText());
        return 2;
    }
    if (options->help) {
        std::fputs(app::UsageText(), stdout);
        return 0;
    }
    if (options->version) {
        std::fputs(app::VersionText(), stdout);
        return 0;
    }
    if (auto installed = app::InstalledAssetRoots(app::RunningProgram()); !installed.empty()) Resources::SetRoots(installed);
    app::PlaySession session;
    if (!session.Prepare(*options, error)) {
        std::fprintf(stderr, "nightward: %s\n", error.c_str());
        return 2;
    }
    app::ApplyOptions(*options);
    if (!app::StartLogFile(Application::StatePath() / "logs").empty()) {
        std::string commandLine;
        for (int i = 0; i < argc; ++i) commandLine += (i ? " " : "") + std::string(argv[i]);
        Log::Debug(std::string(app::VersionText(), std::strlen(app::VersionText()) - 1) + ": " + commandLine);
        std::string roots;
        for (const auto& root : Resources::Roots()) roots += (roots.empty() ? "" : ", ") + root.string();
        Log::Debug("Assets from " + roots);
    }
    app::RegisterGame();
    game::PlayerSettings::ApplyStored();
    if (options->autoplay && options->route.empty()) {
        std::fputs(autoplay::Routes::Listing(autoplay::Routes::All()).c_str(), stdout);
        return 0;
    }
    if (!session.Start(*options, error)) {
        std::fprintf(stderr, "nightward: %s\n", error.c_str());
        return 2;
    }
    if (!SceneManager::LoadScene(options->scene)) {
        std::fprintf(stderr, "nightward: the scene '%s' could not be loaded (see above)\n", options->scene.c_str());
        return 1;
    }
    app::StartPadNavigation();
    // The counter lives across scene loads, over every canvas of every scene.
    if (options->fps) {
        if (SceneObject* counter = SceneManager::Instantiate(FPS_COUNTER_TEMPLATE)) SceneManager::KeepAcrossLoads(*counter);
    }
    const int status = options->headless ? RunHeadless(*options, session) : RunWindow(*options, session);
    Preferences::Save();
    Log::CloseFile();
    return status;
}
