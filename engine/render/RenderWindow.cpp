/*
 * Opens an SDL window with an OpenGL context and keeps both, with one hold on SDL's video
 * subsystem, until the destructor gives them back. Create works in a fixed order: video, context
 * attributes, window, context, then the queries that need a current context. Present swaps the
 * buffers, and SetFullscreen remembers the windowed placement so that it can return to it.
 */
#include "engine/render/RenderWindow.h"

#include <SDL.h>

#include <algorithm>
#include <string_view>

#include "engine/core/Log.h"
#include "engine/render/GlApi.h"

namespace engine {

std::unique_ptr<RenderWindow> RenderWindow::Create(const Settings& settings) {
    std::string why;
    std::unique_ptr<RenderWindow> window = Create(settings, why);
    if (!window) Log::Error("Window: " + why);
    return window;
}

// A failure before the RenderWindow exists has nothing to undo. After that, each early return
// destroys `result`, whose destructor releases whatever was made so far.
std::unique_ptr<RenderWindow> RenderWindow::Create(const Settings& settings, std::string& why) {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        why = std::string("cannot start video: ") + SDL_GetError();
        return nullptr;
    }
    // SDL reads these attributes when it creates the window and context, so they have to be set
    // before both.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, gl::ES ? 0 : 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, gl::ES ? SDL_GL_CONTEXT_PROFILE_ES : SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, settings.DepthBuffer ? 24 : 0);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 0);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);

    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI;
    flags |= settings.Visible ? SDL_WINDOW_SHOWN : SDL_WINDOW_HIDDEN;
    if (settings.Resizable) flags |= SDL_WINDOW_RESIZABLE;

    std::unique_ptr<RenderWindow> result(new RenderWindow());
    result->window = SDL_CreateWindow(settings.Title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                      settings.Width, settings.Height, flags);
    if (!result->window) {
        why = std::string("cannot create the window (video driver \"") +
              (SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "none") + "\"): " + SDL_GetError();
        return nullptr;
    }
    result->context = SDL_GL_CreateContext(result->window);
    if (!result->context) {
        why = std::string("cannot create an ") + (gl::ES ? "OpenGL ES 3.0" : "OpenGL 3.3 core") +
              " context: " + SDL_GetError();
        return nullptr;
    }
    SDL_GL_MakeCurrent(result->window, result->context);
    SDL_GL_SetSwapInterval(settings.VerticalSync ? 1 : 0);
    const auto* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    // glGetString may return null, which a std::string cannot be built from.
    result->deviceName = renderer ? renderer : "unknown";
    const char* driver = SDL_GetCurrentVideoDriver();
    result->finishEachFrame = driver && std::string_view(driver) == "offscreen";
    return result;
}

// Runs on half-built windows too, hence the null checks. The context goes before its window, and
// the quit balances Create's one SDL_InitSubSystem, which SDL counts.
RenderWindow::~RenderWindow() {
    if (context) SDL_GL_DeleteContext(context);
    if (window) SDL_DestroyWindow(window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

int RenderWindow::Width() const {
    int width = 0, height = 0;
    SDL_GL_GetDrawableSize(window, &width, &height);
    return width;
}

int RenderWindow::Height() const {
    int width = 0, height = 0;
    SDL_GL_GetDrawableSize(window, &width, &height);
    return height;
}

void RenderWindow::Present() {
    SDL_GL_SwapWindow(window);
    if (finishEachFrame) glFinish();
}

Vector2 RenderWindow::PointSize() const {
    int width = 0, height = 0;
    SDL_GetWindowSize(window, &width, &height);
    return {static_cast<float>(width), static_cast<float>(height)};
}

void RenderWindow::SetFullscreen(bool wanted) {
    if (wanted == fullscreen) return;
    if (wanted) {
        // Saved before anything moves: a 1280x720 window at (320, 180) on a 1920x1080 desktop
        // grows to 1920x1080 and later gets exactly those four numbers back.
        SDL_GetWindowPosition(window, &windowedX, &windowedY);
        SDL_GetWindowSize(window, &windowedWidth, &windowedHeight);
        SDL_Rect desktop{};
        // A failed display lookup gives a negative index, raised here to display 0. If the bounds
        // fail as well, the window is still untouched and `fullscreen` stays false, so a later
        // call tries again.
        if (SDL_GetDisplayBounds(std::max(0, SDL_GetWindowDisplayIndex(window)), &desktop) != 0) {
            Log::Warning(std::string("Window: the desktop's size is unknown, fullscreen refused: ") + SDL_GetError());
            return;
        }
        SDL_SetWindowBordered(window, SDL_FALSE);
        SDL_SetWindowPosition(window, desktop.x, desktop.y);
        SDL_SetWindowSize(window, desktop.w, desktop.h);
        SDL_SetWindowFullscreen(window, SDL_WINDOW_FULLSCREEN_DESKTOP);
    } else {
        // Fullscreen ends first, because SDL does not change the border of a fullscreen window;
        // size and place follow once it is windowed.
        SDL_SetWindowFullscreen(window, 0);
        SDL_SetWindowBordered(window, SDL_TRUE);
        SDL_SetWindowSize(window, windowedWidth, windowedHeight);
        SDL_SetWindowPosition(window, windowedX, windowedY);
    }
    fullscreen = wanted;
}

}  // namespace engine
