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
        // A depth buffer of the window's own, so the 3D can be drawn straight into it when the
        // picture is drawn at full size. Without one the 3D always goes through the renderer's
        // own target and is copied over; software GL copies (and scales up) into a window of
        // colour alone several times quicker, but the copy costs a little at full size.
        bool DepthBuffer = false;
    };

    // nullptr, with one log line saying why, when no window or context can be made.
    static std::unique_ptr<RenderWindow> Create(const Settings& settings);
    // The same, telling why in `why` instead, for a caller that reports it its own way.
    static std::unique_ptr<RenderWindow> Create(const Settings& settings, std::string& why);
    ~RenderWindow();
    RenderWindow(const RenderWindow&) = delete;
    RenderWindow& operator=(const RenderWindow&) = delete;

    // The drawable size in pixels (differs from the window size on high-density screens).
    int Width() const;
    int Height() const;
    // Shows the frame. Without a display to pace the swap (the offscreen driver) it also waits
    // for the frame to be drawn, so frames cannot pile up undrawn and a frame count is honest.
    void Present();
    bool FinishesEachFrame() const { return finishEachFrame; }
    SDL_Window* Handle() const { return window; }

    // Fullscreen at the size of the desktop the window is on, and back to the windowed size and
    // place it had. The window itself is moved and sized as well as flagged, so the picture and
    // the canvas fill the screen even where no window manager carries out the request.
    void SetFullscreen(bool fullscreen);
    bool IsFullscreen() const { return fullscreen; }
    // The window's size in points (what mouse events use).
    Vector2 PointSize() const;
    // The GL_RENDERER string ("llvmpipe ..." under Mesa's software rasterizer).
    const std::string& DeviceName() const { return deviceName; }

private:
    RenderWindow() = default;

    SDL_Window* window = nullptr;
    void* context = nullptr;
    std::string deviceName;
    bool finishEachFrame = false;
    bool fullscreen = false;
    int windowedX = 0, windowedY = 0, windowedWidth = 0, windowedHeight = 0;
};

}  // namespace engine
