/*
 * Builds repeating value noise from seeded random grids, one per octave, each twice as fine as the
 * one before. The constructor fills the grids once; Sample then blends the four grid values round
 * a point and averages the octaves by weight. Lattice wraps its indexes, which makes the pattern
 * repeat after one period.
 */
#include "tools/images/TileNoise.h"

#include <cmath>

#include "tools/common/Rng.h"

namespace tools {

namespace {
constexpr int maxOctaves = 7;
}

TileNoise::TileNoise(int p, int c, std::uint64_t seed) : period(p), cells(c) {
    Rng rng(seed);
    for (int o = 0; o < maxOctaves; ++o) {
        const int n = cells << o;
        std::vector<float> g(static_cast<std::size_t>(n) * static_cast<std::size_t>(n));
        for (float& v : g) {
            v = static_cast<float>(rng.Uniform());
        }
        grids.push_back(std::move(g));
    }
}

double TileNoise::Lattice(int octave, int ix, int iy) const {
    const int n = cells << octave;
    // The second remainder lifts negative indexes into range: with n = 4, -1 gives -1, then 3.
    ix = ((ix % n) + n) % n;
    iy = ((iy % n) + n) % n;
    return grids[static_cast<std::size_t>(octave)][static_cast<std::size_t>(iy * n + ix)];
}

double TileNoise::Sample(double x, double y, int octaves) const {
    double sum = 0.0, weight = 0.5, norm = 0.0;
    for (int o = 0; o < octaves && o < maxOctaves; ++o) {
        const double scale = static_cast<double>(cells << o) / period;
        const double fx = x * scale, fy = y * scale;
        const int ix = static_cast<int>(std::floor(fx)), iy = static_cast<int>(std::floor(fy));
        double tx = fx - ix, ty = fy - iy;
        // Smoothstep levels the slope at grid points, so cell borders leave no crease.
        tx = tx * tx * (3 - 2 * tx);
        ty = ty * ty * (3 - 2 * ty);
        const double a = Lattice(o, ix, iy), b = Lattice(o, ix + 1, iy);
        const double c = Lattice(o, ix, iy + 1), d = Lattice(o, ix + 1, iy + 1);
        sum += weight * (a + (b - a) * tx + (c - a) * ty + (a - b - c + d) * tx * ty);
        norm += weight;
        weight *= 0.5;
    }
    return sum / norm;
}

}  // namespace tools
