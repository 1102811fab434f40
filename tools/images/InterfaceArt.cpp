/*
 * Draws the touch controls, crosshairs, blood overlays, menu shade, padlock parts and desktop
 * icon, and registers each under its resource path. Add only fills the table; a drawing function
 * runs later, when the caller invokes the entry's draw with a canvas of the registered size. The
 * functions share no state and take their measures from the canvas, which lets one function serve
 * several sizes. The blood and the menu shade write premultiplied pixels directly, between Flush
 * and MarkDirty, while the others go through Cairo paths.
 */
#include "tools/images/InterfaceArt.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "tools/common/Rng.h"
#include "tools/images/TileNoise.h"

namespace tools {

namespace {

constexpr double pi = 3.14159265358979;

// Leaves a closed path for the caller to fill or stroke. The four corner arcs run clockwise from
// the top right, and Cairo joins each arc to the one before with a line, which gives the straight
// sides. The new sub-path keeps a line from being drawn in from an earlier point.
void RoundedRect(cairo_t* cr, double x, double y, double w, double h, double r) {
    cairo_new_sub_path(cr);
    cairo_arc(cr, x + w - r, y + r, r, -pi / 2, 0);
    cairo_arc(cr, x + w - r, y + h - r, r, 0, pi / 2);
    cairo_arc(cr, x + r, y + h - r, r, pi / 2, pi);
    cairo_arc(cr, x + r, y + r, r, pi, 3 * pi / 2);
    cairo_close_path(cr);
}

bool JoystickBackground(Canvas& c) {
    cairo_t* cr = c.Cr();
    const double m = c.Width() / 2.0;
    // The inset of 6 leaves room for the outer half of the 5-pixel line. Radius and centre both
    // come from the width, so the canvas has to be square.
    cairo_arc(cr, m, m, m - 6, 0, 2 * pi);
    cairo_set_source_rgba(cr, 0.05, 0.06, 0.06, 0.35);
    // The path is kept so that the outline follows the same circle; a plain fill would clear it.
    cairo_fill_preserve(cr);
    cairo_set_source_rgba(cr, 0.85, 0.88, 0.85, 0.55);
    cairo_set_line_width(cr, 5);
    cairo_stroke(cr);
    cairo_arc(cr, m, m, m * 0.62, 0, 2 * pi);
    cairo_set_source_rgba(cr, 0.85, 0.88, 0.85, 0.18);
    cairo_set_line_width(cr, 2);
    cairo_stroke(cr);
    // direction marks
    for (int i = 0; i < 4; ++i) {
        // The path is not part of the saved state, so each mark stays in it after the restore and
        // all four are stroked together below. On a 256-pixel canvas the first mark has its tip at
        // (128, 10).
        cairo_save(cr);
        cairo_translate(cr, m, m);
        cairo_rotate(cr, i * pi / 2);
        cairo_move_to(cr, -10, -m + 22);
        cairo_line_to(cr, 0, -m + 10);
        cairo_line_to(cr, 10, -m + 22);
        cairo_restore(cr);
    }
    cairo_set_source_rgba(cr, 0.85, 0.88, 0.85, 0.5);
    cairo_set_line_width(cr, 3);
    cairo_stroke(cr);
    return true;
}

bool JoystickPad(Canvas& c) {
    cairo_t* cr = c.Cr();
    const double m = c.Width() / 2.0;
    // The bright inner circle sits up and to the left of the centre, which makes the pad look
    // domed. At 128 pixels it is at about (51, 48), while the rim is centred on (64, 64).
    cairo_pattern_t* p = cairo_pattern_create_radial(m * 0.8, m * 0.75, 2, m, m, m - 4);
    cairo_pattern_add_color_stop_rgba(p, 0, 0.9, 0.92, 0.9, 0.85);
    cairo_pattern_add_color_stop_rgba(p, 1, 0.45, 0.48, 0.47, 0.75);
    cairo_arc(cr, m, m, m - 4, 0, 2 * pi);
    cairo_set_source(cr, p);
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(p);
    cairo_set_source_rgba(cr, 0.1, 0.1, 0.1, 0.6);
    cairo_set_line_width(cr, 3);
    cairo_stroke(cr);
    return true;
}

bool ButtonFrame(Canvas& c) {
    cairo_t* cr = c.Cr();
    RoundedRect(cr, 5, 5, c.Width() - 10, c.Height() - 10, 14);
    cairo_set_source_rgba(cr, 0.03, 0.035, 0.035, 0.6);
    cairo_fill_preserve(cr);
    cairo_set_source_rgba(cr, 0.8, 0.82, 0.78, 0.85);
    cairo_set_line_width(cr, 4);
    cairo_stroke(cr);
    RoundedRect(cr, 13, 13, c.Width() - 26, c.Height() - 26, 9);
    cairo_set_source_rgba(cr, 0.8, 0.82, 0.78, 0.25);
    cairo_set_line_width(cr, 1.5);
    cairo_stroke(cr);
    return true;
}

bool RoundButtonFrame(Canvas& c) {
    cairo_t* cr = c.Cr();
    const double m = c.Width() / 2.0;
    cairo_arc(cr, m, m, m - 5, 0, 2 * pi);
    cairo_set_source_rgba(cr, 0.03, 0.035, 0.035, 0.55);
    cairo_fill_preserve(cr);
    cairo_set_source_rgba(cr, 0.8, 0.82, 0.78, 0.85);
    cairo_set_line_width(cr, 4);
    cairo_stroke(cr);
    return true;
}

// Each pixel gets a density, the sum of a rim part, a corner part and a little fine noise, raised
// to at least 1 inside a run before that noise is added. The density then decides both how opaque
// and how dark the blood is.
bool BloodSplash(Canvas& c, std::uint64_t seed) {
    // A blow's blood at the rims of the view, as if in the eyes: thick in one corner and along
    // the edges, thinning to nothing well before the middle, with a few runs from the top. The
    // middle stays clear, so a hit darkens the view without a splat drawn across it.
    Rng rng(seed);
    const int w = c.Width(), h = c.Height();
    const TileNoise clot(w, 5, seed + 1), fine(w, 48, seed + 2);
    const double cornerX = rng.Range(0.0, 1.0) < 0.5 ? 0.0 : 1.0, cornerY = rng.Range(0.0, 1.0) < 0.5 ? 0.0 : 1.0;
    struct Run {
        double x, length, width;
    };
    std::vector<Run> runs;
    // The braces evaluate the three draws from left to right, so every run takes its random
    // numbers in a fixed order. On a 512-pixel picture a run is about 31 to 133 pixels long.
    for (int i = 0; i < 6; ++i)
        runs.push_back({rng.Range(0.04, 0.96) * w, rng.Range(0.06, 0.26) * h, rng.Range(2.0, 6.0)});
    c.Flush();
    std::uint32_t* px = c.Pixels();
    const int stride = c.Stride();
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const double u = (x + 0.5) / w, v = (y + 0.5) / h;
            const double edge = std::min({u, 1.0 - u, v, 1.0 - v});
            const double corner = std::hypot(u - cornerX, v - cornerY);
            const double n = clot.Sample(x, y, 4), f = fine.Sample(x, y, 2);
            // The rim part ends 0.2 of the picture in from the edge and the corner part 0.55 away
            // from the chosen corner. At the middle these distances are 0.5 and about 0.71, so
            // both parts are zero there.
            double density = std::clamp(1.0 - edge / 0.2, 0.0, 1.0) * (0.45 + 0.7 * n) +
                             std::clamp(1.0 - corner / 0.55, 0.0, 1.0) * (0.3 + 0.6 * n);
            for (const Run& run : runs) {
                // t goes from 0 at the top to 1 at the run's end. The half-width shrinks to half
                // along the way, for example from 4 pixels to 2, and the sine sways the run by up
                // to 4 pixels.
                const double t = y / run.length;
                if (t < 1.0 && std::abs(x - run.x - 4.0 * std::sin(y * 0.05 + run.x)) < run.width * (1.0 - 0.5 * t))
                    density = std::max(density, 1.0);
            }
            density += 0.25 * (f - 0.5);
            // Nothing shows below a density of 0.45, and full opacity of 0.9 is reached at 0.85. A
            // density of 0.65 lies halfway and gives 0.45.
            const double alpha = std::clamp((density - 0.45) / 0.4, 0.0, 1.0) * 0.9;
            // Above 0.8 the blood darkens: the red base falls from 0.42 to 0.24 once the density
            // reaches 1.4.
            const double thick = std::clamp(density - 0.8, 0.0, 0.6);
            const double r = (0.42 - 0.3 * thick) * (0.9 + 0.2 * f), g = 0.02 * (1.0 - thick), b = 0.02 * (1.0 - thick);
            // Multiplies by alpha, as the premultiplied format demands. Passing 1.0 gives the
            // alpha byte itself, and since the colours are below 1, none of them can exceed it.
            auto q = [alpha](double channel) {
                return static_cast<std::uint32_t>(std::clamp(channel * alpha, 0.0, 1.0) * 255.0 + 0.5);
            };
            px[y * stride + x] = q(1.0) << 24 | q(r) << 16 | q(g) << 8 | q(b);
        }
    }
    c.MarkDirty();
    return true;
}

bool AutoSaveIcon(Canvas& c) {
    cairo_t* cr = c.Cr();
    const double m = c.Width() / 2.0, r = m * 0.62;
    cairo_set_line_width(cr, m * 0.16);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_source_rgba(cr, 0.9, 0.9, 0.85, 0.95);
    for (int i = 0; i < 2; ++i) {
        // Each arc stops 0.35 radians short of the half circle at both ends, which leaves gaps of
        // about 40 degrees for the arrowheads.
        const double a0 = i * pi + 0.35, a1 = i * pi + pi - 0.35;
        cairo_arc(cr, m, m, r, a0, a1);
        cairo_stroke(cr);
        const double ax = m + std::cos(a1) * r, ay = m + std::sin(a1) * r;
        // The tangent (-sin, cos) points the way the arc was drawn, clockwise on screen because y
        // grows downwards. The arrow's tip lies along it, and the base lies across the line along
        // the radius.
        const double tx = -std::sin(a1), ty = std::cos(a1);  // direction of travel
        const double nx = std::cos(a1), ny = std::sin(a1);
        cairo_move_to(cr, ax + tx * m * 0.28, ay + ty * m * 0.28);
        cairo_line_to(cr, ax + nx * m * 0.22, ay + ny * m * 0.22);
        cairo_line_to(cr, ax - nx * m * 0.22, ay - ny * m * 0.22);
        cairo_close_path(cr);
        cairo_fill(cr);
    }
    return true;
}

bool Crosshair(Canvas& c, bool highlighted) {
    cairo_t* cr = c.Cr();
    const double m = c.Width() / 2.0;
    // On a 64-pixel canvas the highlighted ring has a radius of 17.6 with four ticks outside it,
    // from 22.4 to 29.4; the normal ring has a radius of 9.6.
    if (highlighted) {
        cairo_set_source_rgba(cr, 0.95, 0.8, 0.35, 0.95);
        cairo_set_line_width(cr, 3);
        cairo_arc(cr, m, m, m * 0.55, 0, 2 * pi);
        cairo_stroke(cr);
        for (int i = 0; i < 4; ++i) {
            const double a = i * pi / 2;
            cairo_move_to(cr, m + std::cos(a) * m * 0.7, m + std::sin(a) * m * 0.7);
            cairo_line_to(cr, m + std::cos(a) * m * 0.92, m + std::sin(a) * m * 0.92);
        }
        cairo_stroke(cr);
    } else {
        cairo_set_source_rgba(cr, 0.9, 0.9, 0.88, 0.7);
        cairo_set_line_width(cr, 2);
        cairo_arc(cr, m, m, m * 0.3, 0, 2 * pi);
        cairo_stroke(cr);
    }
    // The centre dot takes its colour from whichever branch ran above.
    cairo_arc(cr, m, m, m * 0.09, 0, 2 * pi);
    cairo_fill(cr);
    return true;
}

// The desktop icon: a hospital door's wired window at night, one lit pane and a hand print.
bool DesktopIcon(Canvas& c) {
    cairo_t* cr = c.Cr();
    // Every length is a fraction of the width, line widths included, so the same picture comes out
    // at 16 pixels and at 512.
    const double w = c.Width();
    cairo_pattern_t* night = cairo_pattern_create_radial(w * 0.5, w * 0.42, w * 0.05, w * 0.5, w * 0.5, w * 0.7);
    cairo_pattern_add_color_stop_rgb(night, 0.0, 0.22, 0.26, 0.24);
    cairo_pattern_add_color_stop_rgb(night, 1.0, 0.02, 0.03, 0.03);
    cairo_rectangle(cr, w * 0.06, w * 0.06, w * 0.88, w * 0.88);
    cairo_set_source(cr, night);
    cairo_fill(cr);
    cairo_pattern_destroy(night);
    // The frame and the wire mesh of the window.
    cairo_set_source_rgb(cr, 0.55, 0.56, 0.5);
    cairo_set_line_width(cr, w * 0.05);
    cairo_rectangle(cr, w * 0.08, w * 0.08, w * 0.84, w * 0.84);
    cairo_stroke(cr);
    // The clip keeps the wires inside the frame, and the restore lifts it again before the hand
    // print is drawn.
    cairo_save(cr);
    cairo_rectangle(cr, w * 0.1, w * 0.1, w * 0.8, w * 0.8);
    cairo_clip(cr);
    cairo_set_line_width(cr, w * 0.008);
    cairo_set_source_rgba(cr, 0.7, 0.72, 0.66, 0.5);
    // The starting points run from one width left of the picture to its right edge, so the slanted
    // lines of both directions reach every corner.
    for (int i = -8; i <= 8; ++i) {
        const double offset = w * i / 8.0;
        cairo_move_to(cr, offset, 0);
        cairo_line_to(cr, offset + w, w);
        cairo_move_to(cr, offset + w, 0);
        cairo_line_to(cr, offset, w);
    }
    cairo_stroke(cr);
    cairo_restore(cr);
    // A red hand print low on the glass.
    cairo_set_source_rgba(cr, 0.55, 0.04, 0.03, 0.9);
    cairo_arc(cr, w * 0.58, w * 0.66, w * 0.09, 0, 2 * pi);
    cairo_fill(cr);
    for (int finger = 0; finger < 4; ++finger) {
        // Angles are in radians with y downwards, so -2.3 to about -1.04 fans the fingers out
        // above the palm.
        const double a = -2.3 + finger * 0.42;
        cairo_set_line_width(cr, w * 0.035);
        cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
        cairo_move_to(cr, w * 0.58 + std::cos(a) * w * 0.08, w * 0.66 + std::sin(a) * w * 0.08);
        cairo_line_to(cr, w * 0.58 + std::cos(a) * w * 0.18, w * 0.66 + std::sin(a) * w * 0.18);
        cairo_stroke(cr);
    }
    c.Vignette(0.5);
    c.Grain(77, 10);
    return true;
}

// Paints everything the current clip allows, so a caller that wants a shape has to clip first, as
// RingDial does. The brightest band lies a little above the middle.
void Brass(cairo_t* cr, double y0, double y1) {
    cairo_pattern_t* p = cairo_pattern_create_linear(0, y0, 0, y1);
    cairo_pattern_add_color_stop_rgb(p, 0.0, 0.28, 0.22, 0.1);
    cairo_pattern_add_color_stop_rgb(p, 0.45, 0.72, 0.6, 0.32);
    cairo_pattern_add_color_stop_rgb(p, 1.0, 0.22, 0.17, 0.08);
    cairo_set_source(cr, p);
    cairo_paint(cr);
    cairo_pattern_destroy(p);
}

void Digit(cairo_t* cr, int digit, double x, double y, double size) {
    const std::string s = std::to_string(digit);
    cairo_select_font_face(cr, "DejaVu Sans", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_BOLD);
    cairo_set_font_size(cr, size);
    cairo_text_extents_t e;
    cairo_text_extents(cr, s.c_str(), &e);
    // Centres the visible ink rather than the text origin. With a width of 20, a bearing of 2 and
    // x = 32, the origin lands at 20 and the ink covers 22 to 42.
    const double tx = x - e.width / 2 - e.x_bearing, ty = y - e.height / 2 - e.y_bearing;
    // engraved: a light edge below, the dark cut above
    cairo_move_to(cr, tx + 1.5, ty + 1.5);
    cairo_set_source_rgba(cr, 1, 0.9, 0.6, 0.5);
    cairo_show_text(cr, s.c_str());
    cairo_move_to(cr, tx, ty);
    cairo_set_source_rgb(cr, 0.08, 0.06, 0.03);
    cairo_show_text(cr, s.c_str());
}

// The strip wrapped around one ring of the padlock: digits 1 to 9, one per 40 degrees.
bool RingStrip(Canvas& c) {
    cairo_t* cr = c.Cr();
    Brass(cr, 0, c.Height());
    // At 576 pixels a cell is 64 wide, so digit 1 is centred at 32 and digit 9 at 544.
    const double cell = c.Width() / 9.0;
    for (int d = 1; d <= 9; ++d) {
        const double x = (d - 0.5) * cell;
        Digit(cr, d, x, c.Height() / 2.0, c.Height() * 0.62);
        // The dividers gather in the path while further digits are drawn, because showing text
        // moves the current point but does not clear the path. One stroke after the loop draws
        // them all.
        cairo_move_to(cr, d * cell, 0);
        cairo_line_to(cr, d * cell, c.Height());
    }
    cairo_set_source_rgba(cr, 0.1, 0.08, 0.04, 0.6);
    cairo_set_line_width(cr, 2);
    cairo_stroke(cr);
    return true;
}

// The ring seen face-on, digit 1 at the top, each next digit 40 degrees on.
bool RingDial(Canvas& c) {
    cairo_t* cr = c.Cr();
    const double m = c.Width() / 2.0;
    // Clipping to the circle leaves the corners transparent. The clip is dropped again before the
    // rim is stroked, or it would cut off the outer half of that line.
    cairo_arc(cr, m, m, m - 4, 0, 2 * pi);
    cairo_clip(cr);
    Brass(cr, 0, c.Height());
    cairo_reset_clip(cr);
    cairo_arc(cr, m, m, m * 0.42, 0, 2 * pi);
    cairo_set_source_rgb(cr, 0.12, 0.1, 0.06);
    cairo_fill(cr);
    for (int d = 1; d <= 9; ++d) {
        // Digit 1 is at -90 degrees, the top, and digit 2 at -50, so the numbers run clockwise.
        // Only the positions turn; the digits themselves stay upright.
        const double a = -pi / 2 + (d - 1) * 40.0 * pi / 180.0;
        Digit(cr, d, m + std::cos(a) * m * 0.7, m + std::sin(a) * m * 0.7, m * 0.3);
    }
    cairo_arc(cr, m, m, m - 4, 0, 2 * pi);
    cairo_set_source_rgba(cr, 0.1, 0.08, 0.04, 0.8);
    cairo_set_line_width(cr, 4);
    cairo_stroke(cr);
    return true;
}

// The dark behind the menu's buttons: deepest at the left, easing away across the picture with
// no edge where it ends.
bool MenuShade(Canvas& c) {
    c.Flush();
    std::uint32_t* px = c.Pixels();
    const int stride = c.Stride(), w = c.Width();
    for (int x = 0; x < w; ++x) {
        // The shade is constant over the first 45 percent of the width, then follows a smoothstep
        // curve that is flat at both ends, so no edge shows. At 72.5 percent t is 0.5 and alpha is
        // 0.3; at the last column alpha is 0. Dividing by w - 1 needs at least two columns.
        const double t = std::clamp((static_cast<double>(x) / (w - 1) - 0.45) / 0.55, 0.0, 1.0);
        const double alpha = 0.6 * (1.0 - t * t * (3.0 - 2.0 * t));
        const std::uint32_t a = static_cast<std::uint32_t>(alpha * 255.0 + 0.5);
        // Premultiplied black has zero in every colour channel, so the alpha byte alone makes the
        // pixel.
        for (int y = 0; y < c.Height(); ++y) px[y * stride + x] = a << 24;
    }
    c.MarkDirty();
    return true;
}

}  // namespace

void InterfaceArt::Add(std::vector<ImageEntry>& e) {
    e.push_back({"UI/Joystick/background", "ui", 256, 256, true, JoystickBackground});
    e.push_back({"UI/Joystick/pad", "ui", 128, 128, true, JoystickPad});
    e.push_back({"UI/Buttons/frame", "ui", 320, 96, true, ButtonFrame});
    e.push_back({"UI/Buttons/frame_round", "ui", 128, 128, true, RoundButtonFrame});
    // The number is captured by value because the drawing runs after the loop has ended.
    // Multiplying the seed keeps the three splashes far apart, so the seed + 1 and seed + 2 used
    // for the noise never coincide with another splash's.
    for (int i = 1; i <= 3; ++i) {
        e.push_back({"UI/Blood/splash_" + std::to_string(i), "ui", 512, 512, true,
                     [i](Canvas& c) { return BloodSplash(c, 0xB100Dull * static_cast<std::uint64_t>(i)); }});
    }
    e.push_back({"UI/autosave", "ui", 128, 128, true, AutoSaveIcon});
    // The shade changes only from left to right, so a few rows are enough.
    e.push_back({"UI/Menu/shade", "ui", 512, 8, true, MenuShade});
    e.push_back({"UI/Crosshair/normal", "ui", 64, 64, true, [](Canvas& c) { return Crosshair(c, false); }});
    e.push_back({"UI/Crosshair/highlight", "ui", 64, 64, true, [](Canvas& c) { return Crosshair(c, true); }});
    // Nine digits in 576 pixels make square cells at a height of 64. The strip is covered
    // completely and needs no alpha, while the round dial does.
    e.push_back({"UI/Padlock/ring_strip", "ui", 576, 64, false, RingStrip});
    e.push_back({"UI/Padlock/ring_dial", "ui", 256, 256, true, RingDial});
    // The desktop icon, drawn at each size an icon theme asks for rather than scaled, and once
    // as a scalable picture; the package installs them under the application's identifier.
    for (int size : {16, 32, 48, 64, 128, 256, 512}) {
        const std::string folder = std::to_string(size) + "x" + std::to_string(size);
        e.push_back({"hicolor/" + folder + "/apps/nightward", "icons", size, size, true, DesktopIcon});
    }
    e.push_back({"hicolor/scalable/apps/nightward", "icons", 256, 256, true, DesktopIcon, true});
}

}  // namespace tools
