#pragma once

#include <cstdint>

namespace engine {

// The game's random numbers: one seedable generator, so a headless run with a seed repeats.
class Random {
public:
    // The seed every run starts with unless it is given another.
    static constexpr std::uint64_t DEFAULT_SEED = 0x6e69676874776172ull;
    static void Seed(std::uint64_t seed);
    // An integer in [minInclusive, maxExclusive); minInclusive when the range is empty.
    static int Range(int minInclusive, int maxExclusive);
    // A float in [minInclusive, maxInclusive], both ends included.
    static float Range(float minInclusive, float maxInclusive);
    // A float in [0, 1].
    static float Value();
};

}  // namespace engine
