#pragma once

#include <cstdint>
#include <vector>

namespace tools {

// Value noise that repeats every `period` pixels in both directions, summed over octaves: the
// grime and wear of the textures, which must tile without a seam.
class TileNoise {
public:
    TileNoise(int period, int cells, std::uint64_t seed);

    // In [0, 1] roughly; `octaves` halves the cell size each step.
    double Sample(double x, double y, int octaves) const;

private:
    double Lattice(int octave, int ix, int iy) const;
    int period;
    int cells;
    std::vector<std::vector<float>> grids;
};

}  // namespace tools
