/*
 * Holds a four-channel float colour as a plain value that can be built, compared, scaled and
 * blended in constant expressions. The constructors and scaling store what they compute without
 * clamping it.
 */
#pragma once

namespace engine {

// Linear RGBA, each channel in [0, 1].
struct Color {
    float r = 1.0f;
    float g = 1.0f;
    float b = 1.0f;
    float a = 1.0f;

    constexpr Color() = default;
    constexpr Color(float r_, float g_, float b_, float a_ = 1.0f) : r(r_), g(g_), b(b_), a(a_) {}

    static constexpr Color White() { return {1, 1, 1, 1}; }
    static constexpr Color Black() { return {0, 0, 0, 1}; }
    static constexpr Color Clear() { return {0, 0, 0, 0}; }
    static constexpr Color Red() { return {1, 0, 0, 1}; }

    constexpr bool operator==(const Color&) const = default;
    // Alpha is scaled along with the colour: half of opaque red is (0.5, 0, 0, 0.5).
    constexpr Color operator*(float s) const { return {r * s, g * s, b * s, a * s}; }

    // Channel-wise blend with t clamped to [0, 1].
    static constexpr Color Lerp(Color x, Color y, float t) {
        t = t < 0 ? 0 : (t > 1 ? 1 : t);
        return {x.r + (y.r - x.r) * t, x.g + (y.g - x.g) * t, x.b + (y.b - x.b) * t, x.a + (y.a - x.a) * t};
    }
};

}  // namespace engine
