/*
 * Supplies repeatable pseudo-random numbers from one 64-bit state that each draw advances.
 */
#include "tools/common/Rng.h"

namespace tools {

// Shifts and xors keep a zero state at zero forever, so a zero seed is replaced.
Rng::Rng(std::uint64_t seed) : state(seed ? seed : 0x9E3779B97F4A7C15ull) {}

Rng Rng::FromName(std::string_view name) {
    // FNV-1a: stable across runs and machines, unlike std::hash.
    std::uint64_t h = 1469598103934665603ull;
    for (char c : name) {
        h ^= static_cast<unsigned char>(c);
        h *= 1099511628211ull;
    }
    return Rng(h);
}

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
