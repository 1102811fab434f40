#include "app/DesktopPlatform.h"

#include <cstdlib>

#include "app/PlaySession.h"
#include "engine/audio/AudioService.h"
#include "engine/audio/OpenAlAudioBackend.h"
#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "engine/platform/Application.h"
#include "engine/render/GlRenderBackend.h"
#include "game/player/PlayerSettings.h"

using namespace engine;

namespace app {

namespace {

// The window's events for the game. Under the bot or a replay the game's input comes from
// them alone: a player's stray key, or the window losing focus (which lifts every finger),
// must not change a run that has to go the same way every time.
void ForwardWindowEvent(const SDL_Event& event, const PlaySession& session, SdlInputSource& input) {
    if (session.TakesLiveInput()) {
        input.HandleEvent(event);
        // The level pauses itself when the player leaves the window (see PauseOnFocusLoss); in
        // the browser a page put away (another tab, the phone locked) is a hidden window.
        if (event.type == SDL_WINDOWEVENT &&
            (event.window.event == SDL_WINDOWEVENT_FOCUS_LOST || event.window.event == SDL_WINDOWEVENT_MINIMIZED ||
             event.window.event == SDL_WINDOWEVENT_HIDDEN))
            Input::Post(InputEvent::FocusLost());
    } else if (session.TakesWindowSize() && event.type == SDL_WINDOWEVENT &&
               event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
        input.HandleEvent(event);
    }
}

}  // namespace

void DesktopPlatform::ShowError(const std::string& text) {
    // Without a desktop there is no one to click it away. SDL's box does not wrap its text.
    const char* x11 = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    if ((x11 && *x11) || (wayland && *wayland)) {
        SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, "Nightward", text.c_str(), nullptr);
    }
}

std::unique_ptr<DesktopPlatform> DesktopPlatform::Open(const Options& options, std::string& why) {
    RenderWindow::Settings settings;
    settings.Width = options.width;
    settings.Height = options.height;
    // A run whose picture stays at full size draws the 3D straight into the window; one that
    // may scale it down (adaptive resolution, a smaller setting) copies it over a window of
    // colour alone, which software GL does several times quicker.
    const float fixedScale = options.renderScale ? *options.renderScale : Renderer::RenderScale();
    const bool mayScale =
        !options.renderScale && options.screenshot.empty() && game::PlayerSettings::AdaptiveResolution();
    settings.DepthBuffer = fixedScale >= 1.0f && !mayScale;
    std::unique_ptr<RenderWindow> window = RenderWindow::Create(settings, why);
    if (!window) return nullptr;
    return std::unique_ptr<DesktopPlatform>(new DesktopPlatform(options, std::move(window)));
}

int DesktopPlatform::ReportNoWindow(const std::string& why) {
    const std::string needs =
        "The game needs OpenGL 3.3: libgl1 or libegl1, with Mesa's libgl1-mesa-dri or a graphics driver";
    Log::Error("nightward: no window could be opened: " + why + " (" + needs + "; --headless runs without a window)");
    // Started from a menu, the terminal is nowhere to be seen: the box is what the player sees.
    ShowError("Nightward could not open its window:\n" + why + "\n\n" + needs + ".");
    Log::CloseFile();
    return 1;
}

DesktopPlatform::DesktopPlatform(const Options& options, std::unique_ptr<RenderWindow> opened)
    : window(std::move(opened)),
      renderer(std::make_unique<Renderer>(std::make_unique<GlRenderBackend>())),
      input(window->Width(), window->Height()),
      realTime(options.screenshot.empty()),
      // The player's fullscreen setting, or --fullscreen for this run; F11 and the settings
      // panel change the setting, and the window follows it within the frame.
      fullscreenWanted(game::PlayerSettings::Fullscreen()) {
    if (options.fullscreen || fullscreenWanted) window->SetFullscreen(true);
    // The flag is for this run only; otherwise the player's setting (applied at start).
    if (options.renderScale) Renderer::SetRenderScale(*options.renderScale);
    // Without a sound device the opener has said so, and the silent backend stays.
    if (auto device = OpenAlAudioBackend::OpenDefaultDevice()) AudioService::Instance().SetBackend(std::move(device));
    FollowWindowSize();
    input.SetMouseActsAsTouch(Application::IsMobilePlatform());
    last = SDL_GetPerformanceCounter();
}

// The canvas and the mouse follow the window's real size: its drawable pixels and its points.
void DesktopPlatform::FollowWindowSize() {
    const Vector2 points = window->PointSize();
    input.SetWindowSize(window->Width(), window->Height(), static_cast<int>(points.x), static_cast<int>(points.y));
}

void DesktopPlatform::SetFullscreen(bool on) {
    fullscreenWanted = on;
    window->SetFullscreen(on);
    FollowWindowSize();
}

FrameStart DesktopPlatform::BeginFrame(const PlaySession& session) {
    FrameStart start;
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
        if (event.type == SDL_QUIT) start.closed = true;
        if (event.type == SDL_KEYDOWN && event.key.keysym.sym == SDLK_F11 && !event.key.repeat) {
            SetFullscreen(!window->IsFullscreen());
            game::PlayerSettings::SetSwitch(game::PlayerSettings::FULLSCREEN_KEY, fullscreenWanted);
        }
        ForwardWindowEvent(event, session, input);
    }
    if (const bool wanted = game::PlayerSettings::Fullscreen(); wanted != fullscreenWanted) SetFullscreen(wanted);
    input.ApplyPointerCapture(window->Handle());
    const Uint64 now = SDL_GetPerformanceCounter();
    const double frequency = static_cast<double>(SDL_GetPerformanceFrequency());
    start.wallMilliseconds = static_cast<double>(now - last) * 1000.0 / frequency;
    start.step = realTime ? static_cast<float>(static_cast<double>(now - last) / frequency) : FIXED_FRAME_SECONDS;
    last = now;
    return start;
}

void DesktopPlatform::Shutdown() { AudioService::Instance().Shutdown(); }

void DesktopPlatform::ShowFatal(const std::string& message) {
    // The player reads what went wrong in a window of its own and quits with its button; the
    // pointer, held for the camera, is let go first so the button can be reached.
    SDL_SetRelativeMouseMode(SDL_FALSE);
    SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, "Nightward", message.c_str(), window->Handle());
}

}  // namespace app
