/*
 * Draws the ten story slides, each composed from a small set of shared helpers for light, fog,
 * rooms, figures and props. Draw checks the slide number, seeds a random generator from it, runs
 * that slide's case and finishes with a vignette and grain. Within a case the order of calls is
 * the depth order, from the background to the fog or light laid over everything. Helpers
 * communicate only through the Cairo context: some just build a path or set a colour, others paint
 * at once, and most leave their last colour behind.
 */
#include "tools/images/SlideArt.h"

#include <cmath>

#include "tools/common/Rng.h"

namespace tools {

namespace {

// Kept as doubles so that fractions of the size are not cut to whole pixels. Many positions below
// are absolute, such as a floor starting at 500 and 220 high, and do not follow a change of these
// sizes.
constexpr double W = SlideArt::Width;
constexpr double H = SlideArt::Height;
constexpr double pi = 3.14159265358979;

struct Rgb {
    double r, g, b;
};

// The palette every slide shares.
constexpr Rgb wallDark{0.055, 0.07, 0.075};
constexpr Rgb wallMid{0.13, 0.16, 0.16};
constexpr Rgb lampLight{0.95, 0.85, 0.55};
constexpr Rgb moonLight{0.55, 0.66, 0.75};
constexpr Rgb bloodRed{0.75, 0.05, 0.04};

// Only sets the colour; the caller still has to fill, stroke or show text.
void Fill(cairo_t* cr, Rgb c, double a = 1.0) { cairo_set_source_rgba(cr, c.r, c.g, c.b, a); }

// Paints over the whole canvas, not just the span from y0 to y1, so it has to come first in a
// slide.
void VerticalGradient(cairo_t* cr, double y0, double y1, Rgb top, Rgb bottom) {
    cairo_pattern_t* p = cairo_pattern_create_linear(0, y0, 0, y1);
    cairo_pattern_add_color_stop_rgb(p, 0, top.r, top.g, top.b);
    cairo_pattern_add_color_stop_rgb(p, 1, bottom.r, bottom.g, bottom.b);
    cairo_set_source(cr, p);
    cairo_paint(cr);
    cairo_pattern_destroy(p);
}

// A soft spot of light that drops quickly near the centre and then fades slowly: with an alpha of
// 0.4 it is 0.14 at 35 percent of the radius and 0 at the rim. It fills the current path, so no
// unfinished path may be pending, and it replaces the colour.
void Glow(cairo_t* cr, double x, double y, double radius, Rgb c, double alpha) {
    cairo_pattern_t* p = cairo_pattern_create_radial(x, y, 0, x, y, radius);
    cairo_pattern_add_color_stop_rgba(p, 0, c.r, c.g, c.b, alpha);
    cairo_pattern_add_color_stop_rgba(p, 0.35, c.r, c.g, c.b, alpha * 0.35);
    cairo_pattern_add_color_stop_rgba(p, 1, c.r, c.g, c.b, 0);
    cairo_set_source(cr, p);
    cairo_arc(cr, x, y, radius, 0, 2 * pi);
    cairo_fill(cr);
    cairo_pattern_destroy(p);
}

// Starts invisible at y0, is thickest at 60 percent of the way down and thins to 0.6 of that at
// y1. Having no upper edge, it can be laid over finished figures.
void Fog(cairo_t* cr, double y0, double y1, Rgb c, double alpha) {
    cairo_pattern_t* p = cairo_pattern_create_linear(0, y0, 0, y1);
    cairo_pattern_add_color_stop_rgba(p, 0, c.r, c.g, c.b, 0);
    cairo_pattern_add_color_stop_rgba(p, 0.6, c.r, c.g, c.b, alpha);
    cairo_pattern_add_color_stop_rgba(p, 1, c.r, c.g, c.b, alpha * 0.6);
    cairo_set_source(cr, p);
    cairo_rectangle(cr, 0, y0, W, y1 - y0);
    cairo_fill(cr);
    cairo_pattern_destroy(p);
}

// One-point perspective: a point of the near frame pulled towards the vanishing point by depth
// `t` (0 = at the frame, larger = further away).
struct Perspective {
    double vx, vy;
    // A depth of 0 keeps the full size, 1 gives half and 6 gives a seventh. With vx = 640, a near
    // point at x = -40 is drawn at 300 for a depth of 1.
    double Scale(double t) const { return 1.0 / (1.0 + t); }
    double X(double nearX, double t) const { return vx + (nearX - vx) * Scale(t); }
    double Y(double nearY, double t) const { return vy + (nearY - vy) * Scale(t); }
};

// Only adds the outline to the path. The corners must be given in order around the shape, or the
// sides cross.
void Quad(cairo_t* cr, double x0, double y0, double x1, double y1, double x2, double y2, double x3, double y3) {
    cairo_move_to(cr, x0, y0);
    cairo_line_to(cr, x1, y1);
    cairo_line_to(cr, x2, y2);
    cairo_line_to(cr, x3, y3);
    cairo_close_path(cr);
}

// A hospital corridor receding to (vx, vy): tiled floor, doors, ceiling lamps; `lit` lamps glow.
void Corridor(cairo_t* cr, const Perspective& p, double farDepth, int litMask, Rng& rng) {
    // The near frame is larger than the picture, so the front edges of walls, floor and ceiling
    // lie out of sight.
    const double left = -40, right = W + 40, top = -20, bottom = H + 20;
    const double fx0 = p.X(left, farDepth), fx1 = p.X(right, farDepth);
    const double fy0 = p.Y(top, farDepth), fy1 = p.Y(bottom, farDepth);
    // Fills the path just built, so each call must directly follow its Quad. The two points give
    // the axis of the gradient, from the near edge to the far one.
    auto gradientQuad = [&](double ax, double ay, double bx, double by, Rgb nearC, Rgb farC) {
        cairo_pattern_t* g = cairo_pattern_create_linear(ax, ay, bx, by);
        cairo_pattern_add_color_stop_rgb(g, 0, nearC.r, nearC.g, nearC.b);
        cairo_pattern_add_color_stop_rgb(g, 1, farC.r, farC.g, farC.b);
        cairo_set_source(cr, g);
        cairo_fill(cr);
        cairo_pattern_destroy(g);
    };
    Quad(cr, left, top, fx0, fy0, fx0, fy1, left, bottom);  // left wall
    gradientQuad(left, 0, fx0, 0, wallMid, wallDark);
    Quad(cr, right, top, fx1, fy0, fx1, fy1, right, bottom);  // right wall
    gradientQuad(right, 0, fx1, 0, wallMid, wallDark);
    Quad(cr, left, top, right, top, fx1, fy0, fx0, fy0);  // ceiling
    gradientQuad(0, top, 0, fy0, Rgb{0.08, 0.09, 0.09}, wallDark);
    Quad(cr, left, bottom, right, bottom, fx1, fy1, fx0, fy1);  // floor
    gradientQuad(0, bottom, 0, fy1, Rgb{0.16, 0.17, 0.15}, Rgb{0.03, 0.035, 0.035});
    // The dark far end.
    cairo_rectangle(cr, fx0, fy0, fx1 - fx0, fy1 - fy0);
    Fill(cr, Rgb{0.01, 0.012, 0.012});
    cairo_fill(cr);

    // Floor tiles: lines to the vanishing point and across.
    cairo_set_line_width(cr, 1.2);
    // At depth 0 a point keeps its own x, so each line starts on the near floor edge and ends at
    // the same floor position at the far end.
    for (int i = -8; i <= 8; ++i) {
        const double x = W * 0.5 + i * 160;
        cairo_move_to(cr, x, bottom);
        cairo_line_to(cr, p.X(x, farDepth), fy1);
    }
    // Equal steps in depth draw closer together on screen: the scales are 1, about 0.74 and about
    // 0.59 for the first three lines, which makes the tiles look evenly spaced.
    for (double t = 0.0; t < farDepth; t += 0.35) {
        cairo_move_to(cr, p.X(left, t), p.Y(bottom, t));
        cairo_line_to(cr, p.X(right, t), p.Y(bottom, t));
    }
    cairo_set_source_rgba(cr, 0, 0, 0, 0.35);
    cairo_stroke(cr);
    // A painted band along both walls, as hospitals have.
    for (double side : {left, right}) {
        cairo_move_to(cr, side, H * 0.62);
        cairo_line_to(cr, p.X(side, farDepth), p.Y(H * 0.62, farDepth));
        cairo_line_to(cr, p.X(side, farDepth), p.Y(H * 0.66, farDepth));
        cairo_line_to(cr, side, H * 0.66);
        cairo_close_path(cr);
        cairo_set_source_rgba(cr, 0.12, 0.2, 0.19, 0.6);
        cairo_fill(cr);
    }
    // Doors, alternating sides.
    for (int i = 0; i < 4; ++i) {
        // The doors start at depths 0.5, 1.6, 2.7 and 3.8, the last ending at 4.15, so farDepth
        // has to be larger than that for them to stay in front of the far end.
        const double t0 = 0.5 + i * 1.1, t1 = t0 + 0.35;
        const double side = i % 2 == 0 ? left : right;
        const double doorTop = H * 0.18;
        Quad(cr, p.X(side, t0), p.Y(doorTop, t0), p.X(side, t1), p.Y(doorTop, t1), p.X(side, t1), p.Y(bottom - 20, t1),
             p.X(side, t0), p.Y(bottom - 20, t0));
        cairo_set_source_rgba(cr, 0.02, 0.025, 0.025, 0.85);
        cairo_fill(cr);
    }
    // Ceiling lamps with their pools of light.
    for (int i = 0; i < 5; ++i) {
        const double t = 0.25 + i * 0.9;
        const double s = p.Scale(t);
        const double cx = p.X(W * 0.5, t), cy = p.Y(top + 10, t);
        // Bit 0 is the nearest lamp. A mask of 0b00101 lights the first and the third.
        const bool lit = (litMask >> i) & 1;
        cairo_rectangle(cr, cx - 120 * s, cy, 240 * s, 18 * s);
        if (lit) {
            Fill(cr, lampLight, 0.95);
        } else {
            cairo_set_source_rgba(cr, 0.2, 0.2, 0.18, 1);
        }
        cairo_fill(cr);
        if (lit) {
            Glow(cr, cx, cy + 10 * s, 420 * s, lampLight, 0.35);
            // The pool on the floor lies slightly deeper than its lamp and is wider and much
            // weaker than the glow at the ceiling.
            Glow(cr, cx, p.Y(bottom, t + 0.15), 520 * s, lampLight, 0.12);
        }
    }
    // Stains and peeling paint on the walls.
    for (int i = 0; i < 40; ++i) {
        // Stains keep to the nearer 70 percent of the corridor's depth.
        const double t = rng.Range(0.0, farDepth * 0.7);
        const double side = rng.Uniform() < 0.5 ? left : right;
        const double y = rng.Range(H * 0.1, H * 0.95);
        const double s = p.Scale(t);
        cairo_save(cr);
        // Moves the stain off the wall's outer line towards the middle, by 30 pixels scaled with
        // depth. The left side is the negative one.
        cairo_translate(cr, p.X(side, t) + (side < 0 ? 30 : -30) * s, p.Y(y, t));
        cairo_scale(cr, s * rng.Range(0.3, 1.0), s * rng.Range(1.0, 3.0));
        cairo_arc(cr, 0, 0, rng.Range(10, 40), 0, 2 * pi);
        // The scaled circle is already in the path as an ellipse, so the transform can be dropped
        // before the fill.
        cairo_restore(cr);
        cairo_set_source_rgba(cr, 0.02, 0.03, 0.0, rng.Range(0.1, 0.3));
        cairo_fill(cr);
    }
}

// The thing: tall, thin, arms too long, head bent.
void Creature(cairo_t* cr, double x, double feetY, double height, double eyeGlow) {
    // All proportions are in tenths of the height, with the origin between the feet and y negative
    // upwards. A height of 250 gives a unit of 25 and puts the centre of the head about 231 above
    // the feet.
    const double u = height / 10.0;
    cairo_save(cr);
    cairo_translate(cr, x, feetY);
    cairo_new_path(cr);
    // legs
    cairo_move_to(cr, -0.9 * u, 0);
    // Both legs are a single outline: up the left side, across the hips, down the right, with a
    // notch between them that rises to 3.6 units.
    cairo_curve_to(cr, -0.8 * u, -2 * u, -0.9 * u, -3.5 * u, -0.7 * u, -4.8 * u);
    cairo_line_to(cr, 0.7 * u, -4.8 * u);
    cairo_curve_to(cr, 0.9 * u, -3.5 * u, 0.7 * u, -2 * u, 0.8 * u, 0);
    cairo_line_to(cr, 0.45 * u, 0);
    cairo_line_to(cr, 0.0, -3.6 * u);
    cairo_line_to(cr, -0.5 * u, 0);
    cairo_close_path(cr);
    // torso, hunched
    cairo_move_to(cr, -0.8 * u, -4.6 * u);
    cairo_curve_to(cr, -1.3 * u, -6.5 * u, -1.4 * u, -8.0 * u, -0.5 * u, -8.6 * u);
    cairo_line_to(cr, 0.7 * u, -8.4 * u);
    cairo_curve_to(cr, 1.4 * u, -7.6 * u, 1.1 * u, -6.0 * u, 0.8 * u, -4.6 * u);
    cairo_close_path(cr);
    // head, bent forward and to one side
    cairo_save(cr);
    cairo_translate(cr, 0.25 * u, -9.25 * u);
    cairo_rotate(cr, 0.25);
    // Scaling a unit circle gives the long oval of the head. Legs, torso and head all run
    // clockwise, so under the default winding rule their overlaps stay filled and one fill covers
    // the whole body.
    cairo_scale(cr, 0.55 * u, 0.8 * u);
    cairo_arc(cr, 0, 0, 1, 0, 2 * pi);
    cairo_restore(cr);
    cairo_set_source_rgb(cr, 0.005, 0.005, 0.006);
    cairo_fill(cr);
    // arms to below the knees, fingers like branches
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    // The side is -1 or 1 and mirrors the same arm. The hand ends 2.2 units above the ground, well
    // below the hips at 4.8.
    for (int side : {-1, 1}) {
        cairo_set_line_width(cr, 0.38 * u);
        cairo_move_to(cr, side * 0.9 * u, -8.1 * u);
        cairo_curve_to(cr, side * 1.9 * u, -6.5 * u, side * 1.6 * u, -4.0 * u, side * 1.9 * u, -2.2 * u);
        cairo_stroke(cr);
        cairo_set_line_width(cr, 0.09 * u);
        for (int f = -2; f <= 2; ++f) {
            cairo_move_to(cr, side * 1.9 * u, -2.2 * u);
            // The fingers spread out by 0.12 units each; the middle one ends 1.0 unit above the
            // ground and the outer ones hang lower, at 0.7.
            cairo_line_to(cr, side * (1.9 + 0.12 * f) * u, -1.0 * u + std::abs(f) * 0.15 * u);
            cairo_stroke(cr);
        }
    }
    // With a glow of 0 the figure has no eyes and stays a plain silhouette. The eyes are centred
    // on the bent head, 0.25 units to the right of the body.
    if (eyeGlow > 0.0) {
        for (int side : {-1, 1}) {
            Glow(cr, 0.25 * u + side * 0.22 * u, -9.2 * u, 0.5 * u, Rgb{0.9, 0.85, 0.75}, eyeGlow);
            cairo_arc(cr, 0.25 * u + side * 0.22 * u, -9.2 * u, 0.05 * u, 0, 2 * pi);
            cairo_set_source_rgba(cr, 1, 0.95, 0.9, eyeGlow);
            cairo_fill(cr);
        }
    }
    // Also undoes the round line ends set for the arms, so later strokes are not affected.
    cairo_restore(cr);
}

void BarredWindow(cairo_t* cr, double x, double y, double w, double h) {
    cairo_rectangle(cr, x, y, w, h);
    cairo_pattern_t* sky = cairo_pattern_create_linear(0, y, 0, y + h);
    cairo_pattern_add_color_stop_rgb(sky, 0, 0.16, 0.21, 0.27);
    cairo_pattern_add_color_stop_rgb(sky, 1, 0.06, 0.08, 0.11);
    cairo_set_source(cr, sky);
    cairo_fill(cr);
    cairo_pattern_destroy(sky);
    // The moon and its glow are painted before the bars and the frame, which therefore stand out
    // dark against them. At 300 by 260 the glow has a radius of 75 and stays inside the opening.
    Glow(cr, x + w * 0.7, y + h * 0.3, w * 0.25, moonLight, 0.6);
    cairo_arc(cr, x + w * 0.7, y + h * 0.3, w * 0.06, 0, 2 * pi);
    cairo_set_source_rgba(cr, 0.85, 0.9, 0.92, 0.9);
    cairo_fill(cr);
    cairo_set_source_rgb(cr, 0.02, 0.02, 0.025);
    cairo_set_line_width(cr, 6);
    for (int i = 1; i < 5; ++i) {
        cairo_move_to(cr, x + w * i / 5, y);
        cairo_line_to(cr, x + w * i / 5, y + h);
    }
    cairo_move_to(cr, x, y + h * 0.5);
    cairo_line_to(cr, x + w, y + h * 0.5);
    cairo_stroke(cr);
    cairo_set_line_width(cr, 14);
    cairo_rectangle(cr, x, y, w, h);
    cairo_stroke(cr);
}

void LightBeam(cairo_t* cr, double x0, double x1, double y0, double bx0, double bx1, double by, Rgb c, double alpha) {
    // The lower corners are passed right before left so that the outline goes around the beam
    // instead of crossing itself. The light fades to a quarter of its strength at the lower edge.
    Quad(cr, x0, y0, x1, y0, bx1, by, bx0, by);
    cairo_pattern_t* p = cairo_pattern_create_linear(0, y0, 0, by);
    cairo_pattern_add_color_stop_rgba(p, 0, c.r, c.g, c.b, alpha);
    cairo_pattern_add_color_stop_rgba(p, 1, c.r, c.g, c.b, alpha * 0.25);
    cairo_set_source(cr, p);
    cairo_fill(cr);
    cairo_pattern_destroy(p);
}

void Bed(cairo_t* cr, double x, double y, double w) {
    cairo_set_source_rgb(cr, 0.03, 0.035, 0.04);
    cairo_set_line_width(cr, 8);
    // The left post rises twice as far above the mattress as the right one, which makes it the
    // head end. Everything scales with the length w, and y is the height of the mattress.
    cairo_move_to(cr, x, y - 0.25 * w);
    cairo_line_to(cr, x, y + 0.22 * w);
    cairo_move_to(cr, x + w, y - 0.12 * w);
    cairo_line_to(cr, x + w, y + 0.22 * w);
    cairo_stroke(cr);
    cairo_rectangle(cr, x, y - 0.02 * w, w, 0.09 * w);
    cairo_fill(cr);
    // the sheet, pale in the moonlight
    cairo_move_to(cr, x + 0.02 * w, y - 0.02 * w);
    cairo_curve_to(cr, x + 0.3 * w, y - 0.09 * w, x + 0.7 * w, y - 0.05 * w, x + 0.98 * w, y - 0.04 * w);
    cairo_line_to(cr, x + 0.98 * w, y + 0.12 * w);
    cairo_curve_to(cr, x + 0.6 * w, y + 0.15 * w, x + 0.3 * w, y + 0.1 * w, x + 0.02 * w, y + 0.13 * w);
    cairo_close_path(cr);
    cairo_set_source_rgb(cr, 0.27, 0.31, 0.33);
    cairo_fill(cr);
}

void SittingPerson(cairo_t* cr, double x, double y, double s) {
    cairo_save(cr);
    cairo_translate(cr, x, y);
    cairo_scale(cr, s, s);
    // The origin is where the person sits, with y negative upwards. The top of the head is 160
    // units above it, so a scale of 1.15 gives a figure of 184 pixels.
    cairo_move_to(cr, -30, 0);
    cairo_curve_to(cr, -34, -60, -26, -110, 0, -118);
    cairo_curve_to(cr, 24, -112, 30, -60, 28, 0);
    cairo_close_path(cr);
    cairo_arc(cr, 2, -140, 20, 0, 2 * pi);
    cairo_set_source_rgb(cr, 0.015, 0.018, 0.02);
    cairo_fill(cr);
    cairo_restore(cr);
}

void Text(cairo_t* cr, const char* text, double x, double y, double size, Rgb c, double alpha) {
    cairo_select_font_face(cr, "DejaVu Sans", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_BOLD);
    cairo_set_font_size(cr, size);
    cairo_text_extents_t e;
    cairo_text_extents(cr, text, &e);
    // Centred on x by the visible ink, but y is the baseline, so the text stands on that height
    // and is not centred on it.
    cairo_move_to(cr, x - e.width / 2 - e.x_bearing, y);
    Fill(cr, c, alpha);
    cairo_show_text(cr, text);
}

void DoubleDoor(cairo_t* cr, double x, double y, double w, double h, double openGap, bool chained) {
    // The frame sticks out 16 pixels at the sides and the top but ends level with the door at the
    // bottom, where the floor begins.
    cairo_rectangle(cr, x - 16, y - 16, w + 32, h + 16);
    cairo_set_source_rgb(cr, 0.04, 0.045, 0.05);
    cairo_fill(cr);
    // A gap of 0 means closed. The beam starts at the foot of the gap and widens to eight times
    // its width at the bottom of the picture.
    if (openGap > 0) {
        cairo_rectangle(cr, x + w / 2 - openGap / 2, y, openGap, h);
        Fill(cr, Rgb{0.85, 0.9, 0.95}, 0.9);
        cairo_fill(cr);
        LightBeam(cr, x + w / 2 - openGap / 2, x + w / 2 + openGap / 2, y + h, x + w / 2 - openGap * 4,
                  x + w / 2 + openGap * 4, H, Rgb{0.8, 0.86, 0.9}, 0.25);
    }
    for (int leaf = 0; leaf < 2; ++leaf) {
        // The leaves share what the gap leaves over. For a door at 440, 400 wide with a gap of 70,
        // they are 165 wide each and start at 440 and 675, so the light shows from 605 to 675.
        const double lx = leaf == 0 ? x : x + w / 2 + openGap / 2;
        const double lw = w / 2 - openGap / 2;
        cairo_rectangle(cr, lx, y, lw, h);
        cairo_pattern_t* p = cairo_pattern_create_linear(lx, 0, lx + lw, 0);
        cairo_pattern_add_color_stop_rgb(p, 0, 0.11, 0.13, 0.13);
        cairo_pattern_add_color_stop_rgb(p, 1, 0.07, 0.085, 0.085);
        cairo_set_source(cr, p);
        cairo_fill(cr);
        cairo_pattern_destroy(p);
        cairo_rectangle(cr, lx + lw * 0.2, y + h * 0.12, lw * 0.6, h * 0.28);
        cairo_set_source_rgba(cr, 0.15, 0.2, 0.22, 0.8);
        cairo_fill(cr);
    }
    if (chained) {
        cairo_set_line_width(cr, 5);
        cairo_set_source_rgb(cr, 0.22, 0.22, 0.2);
        for (int i = 0; i < 9; ++i) {
            cairo_save(cr);
            // Nine links go from 30 to 70 percent of the door's width, and the sine lets them hang
            // unevenly.
            cairo_translate(cr, x + w * 0.3 + i * w * 0.05, y + h * 0.52 + std::sin(i * 0.7) * 6);
            // Every other link is flattened to look turned on its side. The restore comes before
            // the stroke so that the line keeps its full thickness.
            cairo_scale(cr, 1.0, i % 2 == 0 ? 0.5 : 1.0);
            cairo_arc(cr, 0, 0, 12, 0, 2 * pi);
            cairo_restore(cr);
            cairo_stroke(cr);
        }
        // Drawn after the chain so that the lock covers the links at the middle.
        cairo_rectangle(cr, x + w / 2 - 18, y + h * 0.55, 36, 40);
        cairo_set_source_rgb(cr, 0.3, 0.28, 0.2);
        cairo_fill(cr);
    }
}

void Key(cairo_t* cr, double x, double y, double s, double angle) {
    cairo_save(cr);
    cairo_translate(cr, x, y);
    cairo_rotate(cr, angle);
    cairo_scale(cr, s, s);
    // The even-odd rule turns the smaller circle into a hole in the key's bow. The save and
    // restore around the function keep the rule from reaching later fills.
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
    cairo_arc(cr, 0, 0, 30, 0, 2 * pi);
    cairo_arc(cr, 0, 0, 14, 0, 2 * pi);
    cairo_rectangle(cr, 28, -7, 120, 14);
    cairo_rectangle(cr, 118, 7, 10, 18);
    cairo_rectangle(cr, 134, 7, 10, 26);
    // The gradient is set up in the key's own coordinates, so the shine turns with the key.
    cairo_pattern_t* p = cairo_pattern_create_linear(0, -30, 0, 30);
    cairo_pattern_add_color_stop_rgb(p, 0, 0.8, 0.7, 0.45);
    cairo_pattern_add_color_stop_rgb(p, 1, 0.35, 0.28, 0.15);
    cairo_set_source(cr, p);
    cairo_fill(cr);
    cairo_pattern_destroy(p);
    cairo_restore(cr);
}

void Cabinet(cairo_t* cr, double x, double y, double w, double h, double open) {
    // Painted from back to front: the body, the dark opening, the note, then the sliding door over
    // them and the lower panel.
    cairo_rectangle(cr, x, y, w, h);
    cairo_set_source_rgb(cr, 0.16, 0.15, 0.12);
    cairo_fill(cr);
    cairo_rectangle(cr, x + w * 0.06, y + h * 0.1, w * 0.88, h * 0.3);
    cairo_set_source_rgb(cr, 0.03, 0.03, 0.025);
    cairo_fill(cr);
    // the note inside, pale in the flashlight
    cairo_save(cr);
    cairo_translate(cr, x + w * 0.5, y + h * 0.28);
    cairo_rotate(cr, -0.12);
    cairo_rectangle(cr, -w * 0.18, -h * 0.1, w * 0.36, h * 0.16);
    cairo_set_source_rgb(cr, 0.75, 0.72, 0.62);
    cairo_fill(cr);
    cairo_set_source_rgba(cr, 0.1, 0.1, 0.2, 0.7);
    cairo_set_line_width(cr, 2);
    for (int i = 0; i < 4; ++i) {
        // Every second line of writing is shorter, so the strokes read as text rather than a grid.
        cairo_move_to(cr, -w * 0.15, -h * 0.07 + i * h * 0.03);
        cairo_line_to(cr, w * 0.13 - (i % 2) * w * 0.05, -h * 0.07 + i * h * 0.03);
    }
    cairo_stroke(cr);
    cairo_restore(cr);
    // the sliding door pulled aside
    cairo_rectangle(cr, x + w * (0.06 + 0.6 * open), y + h * 0.08, w * 0.88, h * 0.34);
    cairo_set_source_rgb(cr, 0.2, 0.19, 0.15);
    cairo_fill(cr);
    cairo_rectangle(cr, x + w * 0.06, y + h * 0.5, w * 0.88, h * 0.42);
    cairo_set_source_rgb(cr, 0.12, 0.115, 0.09);
    cairo_fill(cr);
}

void Flashlight(cairo_t* cr, double x, double y, double r, double alpha) {
    Glow(cr, x, y, r, Rgb{0.9, 0.88, 0.75}, alpha);
}

void Building(cairo_t* cr, Rng& rng) {
    VerticalGradient(cr, 0, H, Rgb{0.07, 0.09, 0.13}, Rgb{0.02, 0.025, 0.03});
    Glow(cr, 1020, 130, 160, moonLight, 0.35);
    cairo_arc(cr, 1020, 130, 34, 0, 2 * pi);
    cairo_set_source_rgb(cr, 0.8, 0.85, 0.88);
    cairo_fill(cr);
    // The stars come before the building, so the block hides those that fall behind it.
    for (int i = 0; i < 120; ++i) {
        cairo_arc(cr, rng.Range(0, W), rng.Range(0, H * 0.45), rng.Range(0.5, 1.4), 0, 2 * pi);
        cairo_set_source_rgba(cr, 0.8, 0.85, 0.9, rng.Range(0.15, 0.6));
        cairo_fill(cr);
    }
    // four floors of windows on a dark block; only one is lit
    const double bx = 260, by = 230, bw = 760, bh = 400;
    cairo_rectangle(cr, bx, by, bw, bh);
    cairo_set_source_rgb(cr, 0.035, 0.04, 0.045);
    cairo_fill(cr);
    cairo_rectangle(cr, bx + bw * 0.42, by - 60, bw * 0.16, 60);
    cairo_fill(cr);
    for (int floor = 0; floor < 4; ++floor) {
        for (int i = 0; i < 12; ++i) {
            // The windows start at 288 and the last ends at 991, inside the block's right edge at
            // 1020. The lowest row ends at 588, above the foot of the block at 630.
            const double wx = bx + 28 + i * 61, wy = by + 30 + floor * 92;
            cairo_rectangle(cr, wx, wy, 32, 52);
            // The lit window is the ninth in the second row from the top. It takes no random
            // number, so lighting another one would also change the look of everything drawn from
            // the generator after it.
            const bool lit = floor == 1 && i == 8;
            if (lit) {
                Fill(cr, lampLight, 0.85);
            } else {
                cairo_set_source_rgba(cr, 0.08, 0.1, 0.12, rng.Range(0.6, 1.0));
            }
            cairo_fill(cr);
        }
    }
    // Repeats the position of the lit window by hand: its centre is (792, 378). Both places have
    // to change together.
    Glow(cr, bx + 28 + 8 * 61 + 16, by + 30 + 92 + 26, 90, lampLight, 0.25);
    // bare trees and the fence
    cairo_set_source_rgb(cr, 0.005, 0.006, 0.008);
    cairo_rectangle(cr, 0, 620, W, 100);
    cairo_fill(cr);
    cairo_set_line_width(cr, 3);
    for (int i = 0; i < 64; ++i) {
        const double x = i * 20 + 5;
        // The posts start at 625, just inside the ground that begins at 620, so no gap shows at
        // their feet.
        cairo_move_to(cr, x, 625);
        cairo_line_to(cr, x, 560);
    }
    cairo_move_to(cr, 0, 575);
    cairo_line_to(cr, W, 575);
    cairo_stroke(cr);
    for (double tx : {110.0, 1170.0}) {
        cairo_set_line_width(cr, 12);
        cairo_move_to(cr, tx, 630);
        cairo_line_to(cr, tx + 10, 380);
        cairo_stroke(cr);
        for (int b = 0; b < 7; ++b) {
            cairo_set_line_width(cr, 4);
            const double y0 = 400 + b * 30;
            cairo_move_to(cr, tx + 8, y0);
            // Branches leave the trunk left and right in turn and always point upwards, since the
            // random rise is subtracted.
            cairo_line_to(cr, tx + 8 + (b % 2 == 0 ? -1 : 1) * rng.Range(50, 110), y0 - rng.Range(30, 80));
            cairo_stroke(cr);
        }
    }
}

}  // namespace

// The caller's loop over slide numbers has to stay within this range: a false result leaves the
// slide unsaved and counts as a failure.
bool SlideArt::Draw(int number, Canvas& canvas) {
    if (number < 1 || number > 10) {
        return false;
    }
    cairo_t* cr = canvas.Cr();
    // Each slide has its own generator, so changing the random draws in one leaves the others as
    // they are.
    Rng rng(0x51D3ull * static_cast<std::uint64_t>(number));
    switch (number) {
        case 1: {  // the awakening: a ward at night, someone sitting up in bed
            VerticalGradient(cr, 0, H, Rgb{0.07, 0.085, 0.09}, Rgb{0.025, 0.03, 0.03});
            cairo_rectangle(cr, 0, 500, W, 220);
            cairo_set_source_rgb(cr, 0.05, 0.055, 0.055);
            cairo_fill(cr);
            BarredWindow(cr, 760, 120, 300, 260);
            // Starts exactly at the window's lower edge, 760 to 1060 at y = 380, and falls to the
            // left across the place of the bed. The bed and the person come later and stand in
            // front of it.
            LightBeam(cr, 760, 1060, 380, 380, 980, H, moonLight, 0.16);
            Bed(cr, 380, 520, 480);
            SittingPerson(cr, 470, 505, 1.15);
            // an IV stand beside the bed
            cairo_set_source_rgb(cr, 0.02, 0.02, 0.025);
            cairo_set_line_width(cr, 5);
            cairo_move_to(cr, 300, 630);
            cairo_line_to(cr, 300, 230);
            cairo_move_to(cr, 270, 240);
            cairo_line_to(cr, 330, 240);
            cairo_stroke(cr);
            cairo_rectangle(cr, 312, 250, 26, 50);
            cairo_set_source_rgba(cr, 0.3, 0.35, 0.35, 0.5);
            cairo_fill(cr);
            Fog(cr, 450, H, wallMid, 0.25);
            break;
        }
        case 2: {  // the hospital: the corridor, most lamps dead
            // The first and third lamps are lit; the vanishing point is centred, slightly above
            // the middle.
            Corridor(cr, Perspective{W * 0.5, H * 0.47}, 6.0, 0b00101, rng);
            Fog(cr, 250, H, Rgb{0.12, 0.14, 0.13}, 0.2);
            break;
        }
        case 3: {  // the creature at the end of the corridor
            Corridor(cr, Perspective{W * 0.55, H * 0.46}, 6.0, 0b00001, rng);
            // Stands at the x of the vanishing point, so it is in the middle of the corridor. Only
            // the nearest lamp is lit, and the fog drawn afterwards veils the legs.
            Creature(cr, W * 0.55, H * 0.63, 250, 0.8);
            Fog(cr, 300, H, Rgb{0.1, 0.12, 0.11}, 0.25);
            break;
        }
        case 4: {  // the way out: the chained exit
            VerticalGradient(cr, 0, H, Rgb{0.06, 0.07, 0.07}, Rgb{0.02, 0.02, 0.02});
            cairo_rectangle(cr, 0, 600, W, 120);
            cairo_set_source_rgb(cr, 0.05, 0.05, 0.045);
            cairo_fill(cr);
            // The door reaches from 210 to 600, exactly to the start of the floor.
            DoubleDoor(cr, 440, 210, 400, 390, 0, true);
            // The glow is painted first so that the dark sign panel covers its centre and the
            // letters stay readable.
            Glow(cr, 640, 160, 200, bloodRed, 0.35);
            cairo_rectangle(cr, 575, 135, 130, 48);
            cairo_set_source_rgb(cr, 0.1, 0.02, 0.02);
            cairo_fill(cr);
            Text(cr, "EXIT", 640, 172, 34, Rgb{1.0, 0.25, 0.2}, 0.95);
            Flashlight(cr, 640, 450, 380, 0.18);
            Fog(cr, 400, H, wallMid, 0.2);
            break;
        }
        case 5: {  // the key found in the flashlight's circle
            VerticalGradient(cr, 0, H, Rgb{0.02, 0.022, 0.024}, Rgb{0.05, 0.055, 0.05});
            Flashlight(cr, 640, 420, 420, 0.4);
            for (int i = 0; i < 9; ++i) {  // floor tile joints
                // The joints are slightly slanted, as if seen from a tilted head: the first falls
                // from 260 to 230, the last runs almost level. Both sets are gathered in one path
                // and stroked once, after the light, so they darken the lit floor.
                cairo_move_to(cr, 0, 260 + i * 60);
                cairo_line_to(cr, W, 230 + i * 64);
                cairo_move_to(cr, 60 + i * 150, H);
                cairo_line_to(cr, 200 + i * 120, 200);
            }
            cairo_set_source_rgba(cr, 0, 0, 0, 0.35);
            cairo_set_line_width(cr, 2);
            cairo_stroke(cr);
            // The negative angle turns the shaft upwards to the right.
            Key(cr, 560, 420, 1.4, -0.3);
            for (int i = 0; i < 14; ++i) {  // dried blood drops
                cairo_arc(cr, 720 + rng.Range(-140, 200), 470 + rng.Range(-60, 90), rng.Range(3, 14), 0, 2 * pi);
                cairo_set_source_rgba(cr, 0.3, 0.02, 0.02, 0.8);
                cairo_fill(cr);
            }
            break;
        }
        case 6: {  // the exit opens: light through the gap
            VerticalGradient(cr, 0, H, Rgb{0.05, 0.06, 0.06}, Rgb{0.015, 0.015, 0.015});
            cairo_rectangle(cr, 0, 600, W, 120);
            cairo_set_source_rgb(cr, 0.04, 0.04, 0.04);
            cairo_fill(cr);
            DoubleDoor(cr, 440, 210, 400, 390, 70, false);
            // Laid over the finished doors so that the light from the gap spills onto both leaves.
            Glow(cr, 640, 400, 300, Rgb{0.85, 0.9, 0.95}, 0.3);
            Fog(cr, 420, H, Rgb{0.3, 0.34, 0.36}, 0.15);
            break;
        }
        case 7: {  // the final room: the cabinet with the last note
            VerticalGradient(cr, 0, H, Rgb{0.045, 0.05, 0.05}, Rgb{0.02, 0.02, 0.02});
            cairo_rectangle(cr, 0, 560, W, 160);
            cairo_set_source_rgb(cr, 0.035, 0.035, 0.03);
            cairo_fill(cr);
            Cabinet(cr, 470, 250, 340, 330, 1.0);
            // Comes after the cabinet, since the light is a pale layer that brightens what is
            // already painted.
            Flashlight(cr, 640, 330, 300, 0.28);
            Fog(cr, 420, H, wallMid, 0.18);
            break;
        }
        case 8: {  // behind the door: it was waiting
            VerticalGradient(cr, 0, H, Rgb{0.04, 0.045, 0.045}, Rgb{0.01, 0.01, 0.01});
            cairo_rectangle(cr, 420, 90, 440, 630);
            cairo_set_source_rgb(cr, 0.0, 0.0, 0.0);
            cairo_fill(cr);
            // A unit is 72 here, so the eyes are at about y = 98, just below the top of the
            // doorway at 90, and the feet at 760 fall below its lower edge at 720.
            Creature(cr, 640, 760, 720, 1.0);
            // the door leaf thrown open, seen edge-on
            Quad(cr, 860, 90, 1010, 40, 1010, 720, 860, 720);
            cairo_set_source_rgb(cr, 0.1, 0.11, 0.11);
            cairo_fill(cr);
            Flashlight(cr, 640, 300, 380, 0.12);
            break;
        }
        case 9: {  // darkness, and the eyes
            cairo_set_source_rgb(cr, 0.005, 0.005, 0.006);
            cairo_paint(cr);
            for (int i = 0; i < 2; ++i) {
                // The eyes are at 590 and 690, evenly around x = 640.
                const double x = 590 + i * 100;
                Glow(cr, x, 340, 70, Rgb{0.9, 0.8, 0.7}, 0.45);
                cairo_arc(cr, x, 340, 6, 0, 2 * pi);
                cairo_set_source_rgba(cr, 1, 0.95, 0.9, 0.95);
                cairo_fill(cr);
            }
            for (int i = 0; i < 5; ++i) {  // scratches across the dark
                cairo_move_to(cr, 160 + i * 28, 120 + i * 12);
                // Each scratch starts further right and lower than the one before; the five end at
                // the same height, and one stroke draws them all.
                cairo_curve_to(cr, 260 + i * 30, 300, 300 + i * 25, 450, 330 + i * 30, 640);
            }
            cairo_set_source_rgba(cr, 0.35, 0.04, 0.03, 0.6);
            cairo_set_line_width(cr, 6);
            cairo_stroke(cr);
            break;
        }
        case 10: {  // the end: the hospital from outside, one window still lit
            Building(cr, rng);
            Fog(cr, 480, H, Rgb{0.2, 0.24, 0.27}, 0.3);
            break;
        }
        // The range check above already turns other numbers away; a number allowed there without a
        // case of its own would end here.
        default: return false;
    }
    // Grain goes on after the vignette, so the darkened edges get the same noise as the middle. It
    // has its own seed and does not depend on how many random numbers the slide used.
    canvas.Vignette(0.85);
    canvas.Grain(0xF11Aull + static_cast<std::uint64_t>(number), 3);
    return true;
}

}  // namespace tools
