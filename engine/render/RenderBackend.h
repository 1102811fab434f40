#pragma once

#include "engine/render/DrawList.h"
#include "engine/render/FrameStats.h"
#include "engine/render/Image.h"

namespace engine {

class TextRasterizer;

// Draws prepared frames: OpenGL in the game, null in headless runs. Both fill the same counts.
class RenderBackend {
public:
    virtual ~RenderBackend() = default;
    virtual const char* Name() const = 0;
    // Draws the frame (or accounts for it) and fills the counts.
    virtual void Draw(const RenderFrame& frame, TextRasterizer& text, FrameStats& stats) = 0;
    // The last frame's pixels, top row first; false when the backend has none.
    virtual bool ReadPixels(Image& into) = 0;
    // Whether a drawn frame becomes pixels someone sees; the null backend only counts.
    virtual bool MakesPixels() const { return true; }
    // Drops GPU copies of meshes and textures (scene changes, tests).
    virtual void ReleaseCaches() {}
};

}  // namespace engine
