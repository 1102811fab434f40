/*
 * Wraps one Cairo surface and the context that draws on it, backed either by pixels in memory or
 * by an SVG file. Drawing code uses the context directly, and the pixel passes then work on what
 * it left there. An image ends with SavePng and a scalable picture with FinishSvg; both turn a
 * Cairo status into an error text and a false result.
 */
#include "tools/images/Canvas.h"

#include <cairo-svg.h>

#include <algorithm>
#include <cmath>

#include "tools/common/Rng.h"

namespace tools {

Canvas::Canvas(int w, int h, bool alpha)
    : width(w),
      height(h),
      surface(cairo_image_surface_create(alpha ? CAIRO_FORMAT_ARGB32 : CAIRO_FORMAT_RGB24, w, h)),
      cr(cairo_create(surface)) {
    cairo_set_antialias(cr, CAIRO_ANTIALIAS_GOOD);
}

Canvas::Canvas(int w, int h, const std::string& svgFile)
    : width(w), height(h), surface(cairo_svg_surface_create(svgFile.c_str(), w, h)), cr(cairo_create(surface)) {
    // In pixels rather than points, as icon themes read a scalable icon's size.
    cairo_svg_surface_set_document_unit(surface, CAIRO_SVG_UNIT_PX);
}

Canvas::~Canvas() {
    cairo_destroy(cr);
    cairo_surface_destroy(surface);
}

std::uint32_t* Canvas::Pixels() { return reinterpret_cast<std::uint32_t*>(cairo_image_surface_get_data(surface)); }

// Cairo counts a row in bytes and may pad it, so this gives the row length in 32-bit pixels: pixel
// (x, y) is at y * Stride() + x.
int Canvas::Stride() const { return cairo_image_surface_get_stride(surface) / 4; }

void Canvas::Flush() { cairo_surface_flush(surface); }

void Canvas::MarkDirty() { cairo_surface_mark_dirty(surface); }

void Canvas::Vignette(double strength) {
    // The outer circle lies beyond the corners, 0.55 of the diagonal against their 0.5, so even a
    // corner gets a little less than the full strength.
    cairo_pattern_t* p = cairo_pattern_create_radial(width * 0.5, height * 0.5, std::min(width, height) * 0.3,
                                                     width * 0.5, height * 0.5, std::hypot(width, height) * 0.55);
    cairo_pattern_add_color_stop_rgba(p, 0.0, 0, 0, 0, 0);
    cairo_pattern_add_color_stop_rgba(p, 1.0, 0, 0, 0, strength);
    cairo_save(cr);
    cairo_set_source(cr, p);
    cairo_paint(cr);
    cairo_restore(cr);
    cairo_pattern_destroy(p);
}

void Canvas::Grain(std::uint64_t seed, int amount) {
    if (cairo_surface_get_type(surface) != CAIRO_SURFACE_TYPE_IMAGE) return;
    Flush();
    Rng rng(seed);
    std::uint32_t* px = Pixels();
    const int stride = Stride();
    const bool hasAlpha = cairo_image_surface_get_format(surface) == CAIRO_FORMAT_ARGB32;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            std::uint32_t& p = px[y * stride + x];
            const int a = hasAlpha ? static_cast<int>(p >> 24) : 255;
            // The noise is drawn before the transparency test, so a pixel's grain depends on its
            // position and not on which pixels before it were empty.
            const int n = static_cast<int>(std::lround(rng.Noise() * amount));
            if (a == 0) {
                continue;
            }
            // Premultiplied pixels: a colour channel never exceeds alpha.
            auto ch = [&](int shift) {
                return static_cast<std::uint32_t>(std::clamp(static_cast<int>((p >> shift) & 0xffu) + n, 0, a));
            };
            p = (p & 0xff000000u) | ch(16) << 16 | ch(8) << 8 | ch(0);
        }
    }
    MarkDirty();
}

bool Canvas::SavePng(const std::string& path, std::string& error) {
    cairo_surface_flush(surface);
    const cairo_status_t status = cairo_surface_write_to_png(surface, path.c_str());
    if (status != CAIRO_STATUS_SUCCESS) {
        error = path + ": " + cairo_status_to_string(status);
        return false;
    }
    return true;
}

bool Canvas::FinishSvg(std::string& error) {
    // Finishing writes out the rest of the file, so the status is read afterwards and nothing can
    // be drawn from here on.
    cairo_surface_finish(surface);
    const cairo_status_t status = cairo_surface_status(surface);
    if (status != CAIRO_STATUS_SUCCESS) {
        error = cairo_status_to_string(status);
        return false;
    }
    return true;
}

}  // namespace tools
