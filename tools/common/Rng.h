#pragma once

#include <cstdint>
#include <string_view>

namespace tools {

// Small deterministic generator (xorshift64*). Every clip seeds its own from its resource path, so
// a clip sounds the same whichever group or order it is made in.
class Rng {
public:
    explicit Rng(std::uint64_t seed);
    static Rng FromName(std::string_view name);
    // The seed a name gives: what FromName starts from, for the generators that take a seed.
    static std::uint64_t SeedFromName(std::string_view name);

    std::uint64_t Next();
    // Uniform in [0, 1).
    double Uniform();
    // Uniform in [lo, hi).
    double Range(double lo, double hi);
    // Uniform in [-1, 1): white noise sample.
    float Noise();

private:
    std::uint64_t state;
};

}  // namespace tools
