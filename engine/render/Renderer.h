#pragma once

#include <memory>
#include <string>

#include "engine/render/AdaptiveResolution.h"
#include "engine/render/DrawList.h"
#include "engine/render/FrameStats.h"
#include "engine/render/OverlayBatch.h"
#include "engine/render/RenderBackend.h"
#include "engine/render/TextRasterizer.h"

namespace engine {

// Turns the scene's state after a frame into a picture: the live cameras in depth order, each
// with the live renderers on the layers it draws and inside its view (static level geometry
// merged into StaticBatches while all their members are live), the live lights, the scene's
// fog and ambient light, then the canvas overlay. The app calls Render once a frame;
// the backend (OpenGL or null) does the drawing and both report the same counts. The platform
// owns it and draws after the engine's frame, so it is none of the engine's systems: what it
// holds goes with it.
class Renderer {
public:
    explicit Renderer(std::unique_ptr<RenderBackend> backend);
    ~Renderer();
    // A renderer with the null backend, for headless runs and tests.
    static std::unique_ptr<Renderer> CreateHeadless();

    // Reads the scene, draws it into a window of width x height pixels and returns the counts.
    const FrameStats& Render(int width, int height);
    // The scene as draw lists, without drawing (the null backend's tests and the benchmarks).
    RenderFrame BuildFrame(int width, int height) const;
    // Draws prepared draw lists (plus the overlay batch) as one frame.
    const FrameStats& Draw(RenderFrame& frame);
    // Ends the frame for a loop that reads none of its counts: Render, unless the backend makes
    // no pixels (headless), where the draw lists would only answer questions. Then the frame's
    // counts are made when LastFrame asks, from the scene as it stands then, which is the
    // frame's own scene as long as nothing has run since. Static batches still break up in the
    // frame a member moves, with their warning in its place in the log.
    void Present(int width, int height);

    // Draws the cameras' picture at this fraction of the window's width and height and scales
    // it up (a software rasterizer's cost follows the pixels shaded); the canvas stays at full
    // resolution. Clamped to [0.25, 1]; 1 by default. The player's setting, so one value for
    // every renderer, as the brightness.
    static void SetRenderScale(float scale);
    static float RenderScale();
    // When on, frames that run slow draw below the render scale for a while (see
    // AdaptiveResolution); the window's loop tells it each frame's time.
    AdaptiveResolution& Adaptive() { return adaptive; }

    // The canvas pass of the coming frame; emptied after each frame is drawn.
    OverlayBatch& Overlay() { return overlay; }
    TextRasterizer& Text() { return text; }

    // Writes the next drawn frame to a PNG file.
    void RequestScreenshot(std::string path) { screenshotPath = std::move(path); }
    // How many requested screenshots could not be read back or written (each was logged).
    int FailedScreenshots() const { return failedScreenshots; }
    // The last frame's pixels, top row first; false (logged) with the null backend.
    bool ReadPixels(Image& into) { return backend->ReadPixels(into); }

    // The player's brightness setting, [0.5, 2] (clamped): a gamma lift of the lit scene, 1 as
    // drawn. Above 1 it opens the shadows more than the lights, which is what a dark level needs
    // on a dim screen. One value for every renderer, as the setting is the player's.
    static void SetBrightness(float brightness);
    static float Brightness();
    // The brightness and the render scale back to 1, as a new run has them: they outlive every
    // renderer, so one test's setting would otherwise reach the next.
    static void ResetForTests();

    // The last frame's counts (an unseen one's made now: see Present).
    const FrameStats& LastFrame();
    RenderBackend& Backend() { return *backend; }

private:
    struct BuildScratch;
    // BuildFrame into a frame whose lists keep their room from the last frame.
    void BuildFrameInto(RenderFrame& frame, int width, int height) const;
    // Draws the frame with this overlay and empties the overlay.
    void DrawWith(RenderFrame& frame, OverlayBatch& with);

    std::unique_ptr<RenderBackend> backend;
    std::unique_ptr<BuildScratch> scratch;
    RenderFrame reusedFrame;  // Render's
    TextRasterizer text;
    OverlayBatch overlay;
    // The frame Present left undrawn: its size and overlay, kept until LastFrame or the next frame.
    struct {
        bool pending = false;
        int width = 0, height = 0;
        OverlayBatch overlay;
    } unseen;
    FrameStats stats;
    std::string screenshotPath;
    int failedScreenshots = 0;
    AdaptiveResolution adaptive;
};

}  // namespace engine
