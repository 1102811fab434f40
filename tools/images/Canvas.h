#pragma once

#include <cairo.h>

#include <cstdint>
#include <string>

namespace tools {

// A picture being drawn: a Cairo image surface with its context, plus the pixel passes (grain,
// vignette) that Cairo has no operator for. A scalable one draws the same calls into an SVG file
// instead.
class Canvas {
public:
    Canvas(int width, int height, bool alpha);
    // A scalable picture of `width` by `height` pixels, written to `svgFile` by FinishSvg.
    Canvas(int width, int height, const std::string& svgFile);
    ~Canvas();
    Canvas(const Canvas&) = delete;
    Canvas& operator=(const Canvas&) = delete;

    cairo_t* Cr() { return cr; }
    int Width() const { return width; }
    int Height() const { return height; }

    // Premultiplied pixels, 0xAARRGGBB per Cairo's native order; call Flush first, MarkDirty after.
    std::uint32_t* Pixels();
    int Stride() const;
    void Flush();
    void MarkDirty();

    // Darkens the edges; strength in [0, 1].
    void Vignette(double strength);
    // Adds luminance noise of amplitude `amount` (in 0..255 steps), the same for every run; a
    // scalable picture has no pixels to roughen and stays smooth.
    void Grain(std::uint64_t seed, int amount);
    bool SavePng(const std::string& path, std::string& error);
    bool FinishSvg(std::string& error);

private:
    int width;
    int height;
    cairo_surface_t* surface;
    cairo_t* cr;
};

}  // namespace tools
