/*
 * Draws its numbers from one generator created on first use, so results depend on the seed and on
 * the order of calls.
 */
#include "engine/core/Random.h"

#include <random>

namespace engine {

namespace {

std::mt19937_64& Generator() {
    static std::mt19937_64 generator{Random::DEFAULT_SEED};
    return generator;
}

}  // namespace

void Random::Seed(std::uint64_t seed) { Generator().seed(seed); }

int Random::Range(int minInclusive, int maxExclusive) {
    // An empty range returns without drawing, so it leaves the sequence where it was.
    if (maxExclusive <= minInclusive) return minInclusive;
    // The distribution includes both its ends, hence the minus one: Range(0, 3) gives 0, 1 or 2.
    std::uniform_int_distribution<int> distribution(minInclusive, maxExclusive - 1);
    return distribution(Generator());
}

float Random::Value() {
    // 24 random bits over 2^24 - 1 reaches 1.0 exactly, so both ends are included.
    const auto bits = static_cast<std::uint32_t>(Generator()() >> 40);
    return static_cast<float>(bits) / static_cast<float>((1u << 24) - 1u);
}

float Random::Range(float minInclusive, float maxInclusive) {
    return minInclusive + (maxInclusive - minInclusive) * Value();
}

}  // namespace engine
