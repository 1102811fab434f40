#pragma once

#include <memory>
#include <string>

#include "engine/math/Vector2.h"

struct SDL_Window;

namespace engine {

// The game window with its OpenGL 3.3 core context. With SDL_VIDEODRIVER=offscreen it works
// without a display (Mesa llvmpipe), which is how the screenshot tests run.
class RenderWindow {
public:
    struct Settings {
        std::string Title = "Nightward";
        int Width = 1280;
        int Height = 720;
        bool Visible = true;
        bool Resizable = true;
        bool VerticalSync = true;
    };

    // nullptr, with one log line saying why, when no window or context can be made.
    static std::unique_ptr<RenderWindow> Create(const Settings& settings);
    ~RenderWindow();
    RenderWindow(const RenderWindow&) = delete;
    RenderWindow& operator=(const RenderWindow&) = delete;

    // The drawable size in pixels (differs from the window size on high-density screens).
    int Width() const;
    int Height() const;
    void Present();
    SDL_Window* Handle() const { return window; }
    // The GL_RENDERER string ("llvmpipe ..." under Mesa's software rasterizer).
    const std::string& DeviceName() const { return deviceName; }

private:
    RenderWindow() = default;

    SDL_Window* window = nullptr;
    void* context = nullptr;
    std::string deviceName;
};

}  // namespace engine
