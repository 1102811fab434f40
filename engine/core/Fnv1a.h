#pragma once

#include <cstdint>
#include <string_view>

namespace engine {

// FNV-1a, 64 or 32 bits wide: a hash that is the same on every machine and in every run, unlike
// std::hash. The baked navigation mesh carries one as its checksum, and the generators derive each
// clip's and picture's seed from its resource path with one. Units are mixed in one at a time:
// the bytes of a text, or whole words where a caller hashes numbers.
template <class Value, Value OFFSET_BASIS, Value PRIME>
class BasicFnv1a {
public:
    constexpr BasicFnv1a& Add(Value unit) {
        value = (value ^ unit) * PRIME;
        return *this;
    }
    constexpr BasicFnv1a& Add(std::string_view bytes) {
        for (const char c : bytes) Add(static_cast<unsigned char>(c));
        return *this;
    }
    constexpr Value Result() const { return value; }

    static constexpr Value Of(std::string_view bytes) { return BasicFnv1a().Add(bytes).Result(); }

private:
    Value value = OFFSET_BASIS;
};

using Fnv1a64 = BasicFnv1a<std::uint64_t, 14695981039346656037ull, 1099511628211ull>;
using Fnv1a32 = BasicFnv1a<std::uint32_t, 2166136261u, 16777619u>;

// The published test values, so a slip in the constants cannot pass unseen.
static_assert(Fnv1a64::Of("") == 0xcbf29ce484222325ull);
static_assert(Fnv1a64::Of("a") == 0xaf63dc4c8601ec8cull);
static_assert(Fnv1a32::Of("a") == 0xe40c292cu);

}  // namespace engine
