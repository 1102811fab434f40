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
    if (maxExclusive <= minInclusive) return minInclusive;
    // Our own rule over the generator's bits rather than std::uniform_int_distribution, whose way
    // of drawing differs between standard libraries: one seed then plays the same run on the
    // desktop and in the browser. The rule is the multiply-and-shift one (Lemire's), which the
    // desktop's library used, so the runs of a seed stay those it always gave: the 64 random
    // bits times the span, whose upper half is the draw; a low half below 2^64 mod span is
    // drawn again, so every value is as likely as any other.
    __extension__ using Wide = unsigned __int128;
    const auto span = static_cast<std::uint64_t>(static_cast<std::int64_t>(maxExclusive) - minInclusive);
    Wide product = static_cast<Wide>(Generator()()) * span;
    if (static_cast<std::uint64_t>(product) < span) {
        const std::uint64_t threshold = (0 - span) % span;
        while (static_cast<std::uint64_t>(product) < threshold) product = static_cast<Wide>(Generator()()) * span;
    }
    return static_cast<int>(minInclusive + static_cast<std::int64_t>(product >> 64));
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
