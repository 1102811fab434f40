#include "tools/images/SurfaceArt.h"

#include <algorithm>
#include <cmath>

#include "tools/common/Rng.h"
#include "tools/images/TileNoise.h"

namespace tools {

namespace {

constexpr int size = 512;

struct Color3 {
    double r, g, b;
};

// Fills every pixel from `shade(x, y)`; the shaders only use periodic noise and tile counts that
// divide the size, so each texture repeats without a seam.
template <typename Shader>
bool Shade(Canvas& c, Shader shade) {
    c.Flush();
    std::uint32_t* px = c.Pixels();
    const int stride = c.Stride();
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            const Color3 v = shade(x, y);
            auto q = [](double t) { return static_cast<std::uint32_t>(std::clamp(t, 0.0, 1.0) * 255.0 + 0.5); };
            px[y * stride + x] = 0xff000000u | q(v.r) << 16 | q(v.g) << 8 | q(v.b);
        }
    }
    c.MarkDirty();
    return true;
}

Color3 Mix(Color3 a, Color3 b, double t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
}

Color3 Scale(Color3 a, double k) { return {a.r * k, a.g * k, a.b * k}; }

bool Plaster(Canvas& c) {
    const TileNoise grime(size, 3, 11), detail(size, 32, 12), peel(size, 6, 13);
    const Color3 paint{0.56, 0.62, 0.57}, bare{0.7, 0.66, 0.58};
    return Shade(c, [&](int x, int y) {
        const double g = grime.Sample(x, y, 5), d = detail.Sample(x, y, 2), p = peel.Sample(x, y, 5);
        Color3 col = p > 0.68 ? Scale(bare, 0.95 + 0.1 * d) : paint;
        if (p > 0.66 && p <= 0.68) {
            col = Scale(paint, 0.6);  // the edge of the peeled patch
        }
        return Scale(col, 0.75 + 0.2 * d - 0.45 * std::max(0.0, g - 0.5));
    });
}

bool MonsterSkin(Canvas& c) {
    // Dead, grey-yellow skin stretched thin: bruised blotches, dark veins branching under it and
    // grime in the creases.
    const TileNoise blotch(size, 5, 31), vein(size, 8, 32), veinFine(size, 20, 33), pore(size, 96, 34),
        grime(size, 3, 35);
    const Color3 skin{0.58, 0.55, 0.46}, bruise{0.34, 0.27, 0.3}, veinColor{0.2, 0.17, 0.2};
    return Shade(c, [&](int x, int y) {
        const double b = blotch.Sample(x, y, 4), p = pore.Sample(x, y, 2), g = grime.Sample(x, y, 4);
        Color3 col = Mix(skin, bruise, std::clamp((b - 0.5) * 2.4, 0.0, 0.85));
        // Veins: where the noise crosses its middle, a thin dark line.
        const double v = std::abs(vein.Sample(x, y, 3) - 0.5), vf = std::abs(veinFine.Sample(x, y, 2) - 0.5);
        if (v < 0.018)
            col = Mix(col, veinColor, 1.0 - v / 0.018);
        else if (vf < 0.01)
            col = Mix(col, veinColor, 0.6 * (1.0 - vf / 0.01));
        return Scale(col, 0.8 + 0.25 * p - 0.5 * std::max(0.0, g - 0.45));
    });
}

bool HospitalFloor(Canvas& c) {
    // Large linoleum tiles, four to a texture, with flecks and worn dirt.
    const TileNoise dirt(size, 4, 21), fleck(size, 128, 22), tone(size, 4, 23);
    const Color3 base{0.55, 0.56, 0.5};
    return Shade(c, [&](int x, int y) {
        const int tx = x / 128, ty = y / 128;
        const int gx = x % 128, gy = y % 128;
        if (gx < 2 || gy < 2) {
            return Color3{0.16, 0.16, 0.14};
        }
        const double f = fleck.Sample(x, y, 1);
        Color3 col = Scale(base, 0.92 + 0.08 * ((tx * 7 + ty * 3) % 4) / 3.0);
        if (f > 0.78) {
            col = Scale(col, 0.7);
        } else if (f < 0.2) {
            col = Scale(col, 1.1);
        }
        const double d = dirt.Sample(x, y, 5);
        return Scale(Mix(col, Color3{0.3, 0.27, 0.2}, std::max(0.0, d - 0.45) * 1.4), 0.9 + 0.1 * tone.Sample(x, y, 3));
    });
}

bool MorgueTiles(Canvas& c) {
    // Small glazed tiles, eight to a side, dirty grout, rust-brown stains.
    Rng rng(31);
    double tileTone[8][8];
    for (auto& row : tileTone) {
        for (double& v : row) {
            v = rng.Range(0.88, 1.0);
        }
    }
    const TileNoise stain(size, 4, 32), glaze(size, 64, 33);
    const Color3 tile{0.74, 0.79, 0.78}, grout{0.22, 0.22, 0.2}, rust{0.35, 0.2, 0.1};
    return Shade(c, [&](int x, int y) {
        const int gx = x % 64, gy = y % 64;
        const double s = stain.Sample(x, y, 5);
        if (gx < 3 || gy < 3) {
            return Mix(grout, Color3{0.1, 0.08, 0.05}, s);
        }
        // a soft bevel at the tile edge catches the light
        const double bevel = (gx < 6 || gy < 6) ? 1.08 : (gx > 60 || gy > 60) ? 0.9 : 1.0;
        Color3 col = Scale(tile, tileTone[y / 64][x / 64] * bevel * (0.96 + 0.06 * glaze.Sample(x, y, 2)));
        return Mix(col, rust, std::max(0.0, s - 0.55) * 1.6);
    });
}

bool DoorSurface(Canvas& c) {
    // Painted wood: grain runs vertically, chipped paint shows the wood beneath.
    const TileNoise grain(size, 8, 41), chip(size, 8, 42), dirt(size, 3, 43);
    const Color3 paint{0.62, 0.64, 0.6}, wood{0.36, 0.25, 0.15};
    return Shade(c, [&](int x, int y) {
        const double gv = grain.Sample(x * 8.0, y, 4);
        const double stripes = 0.5 + 0.5 * std::sin((x + 30.0 * gv) * 2.0 * 3.14159265 * 16.0 / size);
        const double ch = chip.Sample(x, y, 6);
        Color3 col = ch > 0.7 ? Scale(wood, 0.8 + 0.3 * stripes) : Scale(paint, 0.9 + 0.06 * stripes);
        return Scale(col, 1.0 - 0.4 * std::max(0.0, dirt.Sample(x, y, 4) - 0.5));
    });
}

bool Metal(Canvas& c) {
    // Brushed steel, horizontal strokes, rust blooming from the noise.
    const TileNoise brush(size, 4, 51), rust(size, 5, 52), pit(size, 128, 53);
    const Color3 steel{0.5, 0.52, 0.54}, rustC{0.42, 0.22, 0.1};
    return Shade(c, [&](int x, int y) {
        const double b = brush.Sample(x, y * 8.0, 4);
        const double r = rust.Sample(x, y, 6);
        const double p = pit.Sample(x, y, 1);
        Color3 col = Scale(steel, 0.85 + 0.25 * b);
        col = Mix(col, Scale(rustC, 0.8 + 0.4 * p), std::clamp((r - 0.55) * 3.0, 0.0, 1.0));
        return p > 0.85 ? Scale(col, 0.7) : col;
    });
}

bool Concrete(Canvas& c) {
    // Poured concrete: a mottled grey, the pits of air bubbles, pale grit, and the dark streaks
    // where water has run down it for years.
    const TileNoise mottle(size, 6, 61), grit(size, 128, 62), streak(size, 4, 63), stain(size, 3, 64);
    const Color3 grey{0.68, 0.67, 0.64}, wet{0.36, 0.34, 0.3};
    return Shade(c, [&](int x, int y) {
        const double m = mottle.Sample(x, y, 4), g = grit.Sample(x, y, 1);
        Color3 col = Scale(grey, 0.82 + 0.28 * m);
        if (g > 0.86) {
            col = Scale(col, 0.62);
        } else if (g < 0.12) {
            col = Scale(col, 1.1);
        }
        // Streaks: fast across, slow down the wall.
        const double s = streak.Sample(x * 8.0, y, 3);
        col = Mix(col, wet, std::clamp((s - 0.6) * 2.2, 0.0, 0.5));
        return Scale(col, 1.0 - 0.35 * std::max(0.0, stain.Sample(x, y, 4) - 0.55));
    });
}

bool Curtain(Canvas& c) {
    // A hospital curtain: soft vertical folds, the weave of the cloth, and old yellowed stains
    // near the hem.
    const TileNoise fold(size, 4, 71), stain(size, 4, 72), weave(size, 128, 73);
    const Color3 cloth{0.82, 0.84, 0.82}, yellowed{0.68, 0.6, 0.38};
    return Shade(c, [&](int x, int y) {
        const double folds = 0.5 + 0.5 * std::sin((x + 40.0 * fold.Sample(x, y, 2)) * 2.0 * 3.14159265 * 8.0 / size);
        const double thread = ((x / 2 + y / 2) % 2 != 0 ? 1.03 : 0.97) * (0.94 + 0.08 * weave.Sample(x, y, 1));
        const Color3 col = Scale(cloth, (0.66 + 0.36 * folds) * thread);
        const double s = stain.Sample(x, y, 4);
        return Mix(col, Scale(yellowed, 0.7 + 0.3 * folds), std::clamp((s - 0.56) * 2.5, 0.0, 0.7));
    });
}

bool Wallpaper(Canvas& c) {
    // Old wallpaper: a faded diamond motif between thin stripes, brown water stains, and torn
    // patches showing the plaster under it.
    const TileNoise stain(size, 4, 81), tear(size, 6, 82), fibre(size, 64, 83);
    const Color3 paper{0.8, 0.74, 0.66}, motif{0.58, 0.48, 0.42}, stripe{0.5, 0.42, 0.38}, under{0.86, 0.84, 0.78};
    return Shade(c, [&](int x, int y) {
        const int cell = 64;
        const double u = static_cast<double>(x % cell) / cell - 0.5, v = static_cast<double>(y % cell) / cell - 0.5;
        const double d = std::abs(u) + std::abs(v * 0.8);
        Color3 col = paper;
        if ((d > 0.17 && d < 0.21) || d < 0.05) col = motif;
        if (x % cell < 3 || (x + cell / 2) % cell == 0) col = stripe;
        col = Scale(col, 0.88 + 0.14 * fibre.Sample(x, y, 2));
        const double t = tear.Sample(x, y, 5);
        if (t > 0.74) col = Scale(under, 0.9 + 0.1 * fibre.Sample(x, y, 1));
        if (t > 0.72 && t <= 0.74) col = Scale(paper, 0.55);  // the torn edge
        return Mix(col, Color3{0.42, 0.32, 0.18}, std::clamp((stain.Sample(x, y, 4) - 0.55) * 2.0, 0.0, 0.6));
    });
}

bool Ceiling(Canvas& c) {
    // Suspended ceiling tiles, four to a side, in their grid of bars: pinholes, sagging brown
    // water marks, one tile darker where it was replaced.
    const TileNoise stain(size, 3, 91), pin(size, 128, 92), tone(size, 8, 93);
    const Color3 tile{0.8, 0.79, 0.75}, bar{0.5, 0.5, 0.48}, water{0.5, 0.4, 0.26};
    return Shade(c, [&](int x, int y) {
        const int gx = x % 128, gy = y % 128;
        if (gx < 4 || gy < 4) return Scale(bar, gx < 2 || gy < 2 ? 0.8 : 1.1);
        Color3 col = Scale(tile, 0.92 + 0.08 * tone.Sample(x, y, 2));
        if ((x / 128 + 3 * (y / 128)) % 7 == 2) col = Scale(col, 0.86);
        if (pin.Sample(x, y, 1) > 0.8) col = Scale(col, 0.8);
        const double s = stain.Sample(x, y, 4);
        // A water mark: a ring darker at its edge.
        if (s > 0.6) col = Mix(col, water, std::min(0.55, (s - 0.6) * 3.0) * (s < 0.64 ? 1.3 : 0.7));
        return col;
    });
}

bool Parquet(Canvas& c) {
    // Oak strips laid in courses, eight across a texture, each strip its own shade and grain,
    // dark seams, scuffed where feet went.
    Rng rng(101);
    double strip[8][4];
    for (auto& row : strip) {
        for (double& v : row) v = rng.Range(0.82, 1.08);
    }
    const TileNoise grain(size, 8, 102), scuff(size, 3, 103);
    const Color3 oak{0.72, 0.52, 0.34};
    return Shade(c, [&](int x, int y) {
        const int column = x / 64, course = ((y + (column % 2) * 64) % size) / 128;
        const int gx = x % 64, gy = (y + (column % 2) * 64) % 128;
        if (gx < 2 || gy < 2) return Color3{0.16, 0.11, 0.07};
        const double g = grain.Sample(x, y, 3);
        const double lines = 0.5 + 0.5 * std::sin((x + 24.0 * g) * 2.0 * 3.14159265 * 32.0 / size);
        const Color3 col = Scale(oak, strip[column][course] * (0.86 + 0.14 * lines));
        return Scale(col, 1.0 - 0.3 * std::max(0.0, scuff.Sample(x, y, 4) - 0.5));
    });
}

bool Cardboard(Canvas& c) {
    // Brown board with the ridges of its corrugation showing through, a strip of tape, damp marks.
    const TileNoise damp(size, 4, 111), fibre(size, 128, 112);
    const Color3 board{0.72, 0.56, 0.36}, tape{0.82, 0.74, 0.5};
    return Shade(c, [&](int x, int y) {
        const double ridge = 0.96 + 0.04 * std::sin(x * 2.0 * 3.14159265 * 64.0 / size);
        Color3 col = Scale(board, ridge * (0.9 + 0.12 * fibre.Sample(x, y, 1)));
        if (x % 256 > 110 && x % 256 < 146) col = Scale(tape, 0.95 + 0.05 * fibre.Sample(x, y, 2));
        return Scale(col, 1.0 - 0.35 * std::max(0.0, damp.Sample(x, y, 4) - 0.55));
    });
}

bool Photo(Canvas& c) {
    // A faded photograph of the staff on the hospital's steps: sepia, three figures with pale
    // faces, the corners gone brown. One print to a tile, so a frame shows it whole.
    const TileNoise grain(size, 64, 121), fade(size, 3, 122);
    const Color3 paper{0.74, 0.64, 0.48}, ink{0.24, 0.18, 0.12};
    return Shade(c, [&](int x, int y) {
        const double u = static_cast<double>(x) / size, v = static_cast<double>(y) / size;
        double dark = 0.25 + 0.2 * v;  // the steps darker towards the bottom
        for (const double cx : {0.3, 0.5, 0.7}) {
            const double head = std::hypot(u - cx, (v - 0.36) * 1.2), body = std::hypot((u - cx) * 1.6, v - 0.72);
            if (body < 0.2) dark = 0.85;
            if (head < 0.065) dark = 0.18;  // a pale face
        }
        const double edge = std::min({u, 1.0 - u, v, 1.0 - v});
        Color3 col = Mix(paper, ink, dark * (0.9 + 0.2 * grain.Sample(x, y, 1)));
        col = Mix(col, Color3{0.4, 0.3, 0.18}, std::clamp((0.12 - edge) * 6.0, 0.0, 0.8) + 0.25 * fade.Sample(x, y, 3));
        return col;
    });
}

// Marks laid once over a surface (MeshBucket::AddPicture), with clear edges around them.

// A dried red-brown colour, darker where the blood lay thick.
void BloodColour(cairo_t* cr, Rng& rng, double alpha, double thick) {
    const double k = rng.Range(0.85, 1.1) * (1.0 - 0.45 * thick);
    cairo_set_source_rgba(cr, 0.34 * k, 0.04 * k, 0.03 * k, alpha);
}

// An irregular pool of blood at (cx, cy): overlapping lobes, a thicker core, a darker rim.
void Splat(cairo_t* cr, Rng& rng, double cx, double cy, double radius, double squash) {
    for (int i = 0; i < 34; ++i) {
        const double a = rng.Range(0, 2 * 3.14159265), d = radius * std::sqrt(rng.Range(0.0, 1.0)) * 0.8;
        const double r = radius * rng.Range(0.12, 0.32);
        cairo_save(cr);
        cairo_translate(cr, cx + std::cos(a) * d, cy + std::sin(a) * d * squash);
        cairo_scale(cr, 1.0, rng.Range(0.6, 1.2));
        cairo_arc(cr, 0, 0, r, 0, 2 * 3.14159265);
        cairo_restore(cr);
        BloodColour(cr, rng, rng.Range(0.35, 0.6), d / radius < 0.4 ? 0.6 : 0.2);
        cairo_fill(cr);
    }
}

// Droplets thrown off round a splat, smaller further out.
void Spatter(cairo_t* cr, Rng& rng, double cx, double cy, double radius, int count) {
    for (int i = 0; i < count; ++i) {
        const double a = rng.Range(0, 2 * 3.14159265), d = radius * rng.Range(0.9, 1.8);
        cairo_arc(cr, cx + std::cos(a) * d, cy + std::sin(a) * d, rng.Range(1.0, 5.0) * (1.9 - d / radius), 0,
                  2 * 3.14159265);
        BloodColour(cr, rng, rng.Range(0.5, 0.85), 0.3);
        cairo_fill(cr);
    }
}

bool BloodStain(Canvas& c) {
    // Blood thrown against a wall: a splat, spatter round it and runs down the wall, each
    // narrowing as it goes and ending in a bead.
    cairo_t* cr = c.Cr();
    Rng rng(131);
    const double w = c.Width(), cx = w * 0.5, cy = w * 0.4;
    Splat(cr, rng, cx, cy, w * 0.2, 0.85);
    Spatter(cr, rng, cx, cy, w * 0.2, 60);
    for (int i = 0; i < 6; ++i) {
        const double x = cx + rng.Range(-0.16, 0.16) * w, top = cy + rng.Range(0.0, 0.1) * w;
        const double length = rng.Range(0.12, 0.45) * w, width = rng.Range(3.0, 8.0);
        cairo_move_to(cr, x - width, top);
        cairo_curve_to(cr, x - width * 0.7, top + length * 0.5, x - width * 0.4 + rng.Range(-3, 3), top + length * 0.8,
                       x - width * 0.3, top + length);
        cairo_line_to(cr, x + width * 0.3, top + length);
        cairo_curve_to(cr, x + width * 0.4, top + length * 0.8, x + width * 0.7, top + length * 0.5, x + width, top);
        cairo_close_path(cr);
        BloodColour(cr, rng, 0.8, 0.4);
        cairo_fill(cr);
        cairo_arc(cr, x, top + length, width * 0.55, 0, 2 * 3.14159265);
        cairo_fill(cr);
    }
    return true;
}

bool BloodPool(Canvas& c) {
    // A dried pool on the floor with a smear dragged out of it.
    cairo_t* cr = c.Cr();
    Rng rng(141);
    const double w = c.Width(), cx = w * 0.46, cy = w * 0.5;
    Splat(cr, rng, cx, cy, w * 0.26, 0.7);
    for (int i = 0; i < 5; ++i) {
        const double y = cy + rng.Range(-0.08, 0.08) * w;
        cairo_move_to(cr, cx, y);
        cairo_curve_to(cr, cx + w * 0.15, y + rng.Range(-10, 10), cx + w * 0.3, y + rng.Range(-20, 20),
                       cx + w * rng.Range(0.36, 0.46), y + rng.Range(-25, 25));
        cairo_set_line_width(cr, rng.Range(4.0, 14.0));
        cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
        BloodColour(cr, rng, rng.Range(0.3, 0.55), 0.1);
        cairo_stroke(cr);
    }
    Spatter(cr, rng, cx, cy, w * 0.26, 30);
    return true;
}

bool Scratches(Canvas& c) {
    // Claw marks gouged through the paint: three rakes of four grooves, each a dark cut with the
    // paler plaster torn up beside it.
    cairo_t* cr = c.Cr();
    Rng rng(151);
    const double w = c.Width();
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    for (int rake = 0; rake < 3; ++rake) {
        const double x0 = w * (0.28 + 0.2 * rake) + rng.Range(-12, 12), y0 = w * rng.Range(0.12, 0.25);
        const double slant = rng.Range(-0.25, 0.1), length = w * rng.Range(0.45, 0.65);
        for (int claw = 0; claw < 4; ++claw) {
            const double x = x0 + claw * w * 0.035, y = y0 + std::abs(claw - 1.5) * 8.0;
            for (const int pass : {0, 1}) {
                cairo_move_to(cr, x, y);
                cairo_curve_to(cr, x + slant * length * 0.3, y + length * 0.35, x + slant * length * 0.8,
                               y + length * 0.7, x + slant * length, y + length * rng.Range(0.85, 1.0));
                if (pass == 0) {
                    cairo_set_source_rgba(cr, 0.86, 0.84, 0.78, 0.55);
                    cairo_set_line_width(cr, 9.0);
                } else {
                    cairo_set_source_rgba(cr, 0.1, 0.08, 0.07, 0.9);
                    cairo_set_line_width(cr, 3.5);
                }
                cairo_stroke(cr);
            }
        }
    }
    return true;
}

}  // namespace

void SurfaceArt::Add(std::vector<ImageEntry>& e) {
    e.push_back({"Textures/plaster", "textures", size, size, false, Plaster});
    e.push_back({"Textures/hospital_floor", "textures", size, size, false, HospitalFloor});
    e.push_back({"Textures/morgue_tiles", "textures", size, size, false, MorgueTiles});
    e.push_back({"Textures/door", "textures", size, size, false, DoorSurface});
    e.push_back({"Textures/metal", "textures", size, size, false, Metal});
    e.push_back({"Textures/Monster/skin", "textures", size, size, false, MonsterSkin});
    e.push_back({"Textures/concrete", "textures", size, size, false, Concrete});
    e.push_back({"Textures/curtain", "textures", size, size, false, Curtain});
    e.push_back({"Textures/wallpaper", "textures", size, size, false, Wallpaper});
    e.push_back({"Textures/ceiling", "textures", size, size, false, Ceiling});
    e.push_back({"Textures/parquet", "textures", size, size, false, Parquet});
    e.push_back({"Textures/cardboard", "textures", size, size, false, Cardboard});
    e.push_back({"Textures/photo", "textures", size, size, false, Photo});
    e.push_back({"Textures/blood_stain", "textures", size, size, true, BloodStain});
    e.push_back({"Textures/blood_pool", "textures", size, size, true, BloodPool});
    e.push_back({"Textures/scratches", "textures", size, size, true, Scratches});
}

}  // namespace tools
