#pragma once

#include "engine/render/RenderBackend.h"

namespace engine {

// The headless backend: draws nothing and counts what it would draw, one call per mesh item
// and per overlay batch, exactly as the OpenGL backend does.
class NullRenderBackend : public RenderBackend {
public:
    const char* Name() const override { return "null"; }
    void Draw(const RenderFrame& frame, TextRasterizer& text, FrameStats& stats) override;
    bool ReadPixels(Image& into) override;
    bool MakesPixels() const override { return false; }
};

}  // namespace engine
