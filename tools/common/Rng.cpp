#include "tools/common/Rng.h"

#include "engine/core/Fnv1a.h"

namespace tools {

// Shifts and xors keep a zero state at zero forever, so a zero seed is replaced.
Rng::Rng(std::uint64_t seed) : state(seed ? seed : 0x9E3779B97F4A7C15ull) {}

namespace {

// FNV-1a from an offset basis one digit short of the published one: every clip and picture was
// first made from these seeds, and keeping it keeps them as they are.
using NameHash = engine::BasicFnv1a<std::uint64_t, 1469598103934665603ull, 1099511628211ull>;

}  // namespace

Rng Rng::FromName(std::string_view name) { return Rng(SeedFromName(name)); }

std::uint64_t Rng::SeedFromName(std::string_view name) { return NameHash::Of(name); }

std::uint64_t Rng::Next() {
    state ^= state >> 12;
    state ^= state << 25;
    state ^= state >> 27;
    return state * 2685821657736338717ull;
}

// The top 53 bits divided by 2^53 fit a double exactly, so 1.0 is never reached.
double Rng::Uniform() { return static_cast<double>(Next() >> 11) * (1.0 / 9007199254740992.0); }

double Rng::Range(double lo, double hi) { return lo + (hi - lo) * Uniform(); }

float Rng::Noise() { return static_cast<float>(Uniform() * 2.0 - 1.0); }

}  // namespace tools
