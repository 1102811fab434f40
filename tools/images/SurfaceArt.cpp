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
    const TileNoise blotch(size, 5, 31), vein(size, 8, 32), veinFine(size, 20, 33), pore(size, 96, 34), grime(size, 3, 35);
    const Color3 skin{0.58, 0.55, 0.46}, bruise{0.34, 0.27, 0.3}, veinColor{0.2, 0.17, 0.2};
    return Shade(c, [&](int x, int y) {
        const double b = blotch.Sample(x, y, 4), p = pore.Sample(x, y, 2), g = grime.Sample(x, y, 4);
        Color3 col = Mix(skin, bruise, std::clamp((b - 0.5) * 2.4, 0.0, 0.85));
        // Veins: where the noise crosses its middle, a thin dark line.
        const double v = std::abs(vein.Sample(x, y, 3) - 0.5), vf = std::abs(veinFine.Sample(x, y, 2) - 0.5);
        if (v < 0.018) col = Mix(col, veinColor, 1.0 - v / 0.018);
        else if (vf < 0.01) col = Mix(col, veinColor, 0.6 * (1.0 - vf / 0.01));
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

}  // namespace

void SurfaceArt::Add(std::vector<ImageEntry>& e) {
    e.push_back({"Textures/plaster", "textures", size, size, false, Plaster});
    e.push_back({"Textures/hospital_floor", "textures", size, size, false, HospitalFloor});
    e.push_back({"Textures/morgue_tiles", "textures", size, size, false, MorgueTiles});
    e.push_back({"Textures/door", "textures", size, size, false, DoorSurface});
    e.push_back({"Textures/metal", "textures", size, size, false, Metal});
    e.push_back({"Textures/Monster/skin", "textures", size, size, false, MonsterSkin});
}

}  // namespace tools
