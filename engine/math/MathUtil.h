#pragma once

#include <algorithm>
#include <cmath>

namespace engine {

inline constexpr float PI = 3.14159265358979323846f;
inline constexpr float DEG_TO_RAD = PI / 180.0f;
inline constexpr float RAD_TO_DEG = 180.0f / PI;

constexpr float Clamp(float value, float low, float high) { return value < low ? low : (value > high ? high : value); }
constexpr int Clamp(int value, int low, int high) { return value < low ? low : (value > high ? high : value); }
constexpr float Clamp01(float value) { return Clamp(value, 0.0f, 1.0f); }
// Blend from a to b with t clamped to [0, 1].
constexpr float Lerp(float a, float b, float t) { return a + (b - a) * Clamp01(t); }
constexpr float LerpUnclamped(float a, float b, float t) { return a + (b - a) * t; }
// Where value lies between a and b, clamped to [0, 1]; 0 when a == b.
constexpr float InverseLerp(float a, float b, float value) { return a == b ? 0.0f : Clamp01((value - a) / (b - a)); }
// Moves current towards target by at most maxDelta.
constexpr float MoveTowards(float current, float target, float maxDelta) {
    if (target - current <= maxDelta && current - target <= maxDelta) return target;
    return current + (target > current ? maxDelta : -maxDelta);
}
// An angle in degrees folded into [0, 360).
inline float Repeat360(float degrees) {
    float folded = std::fmod(degrees, 360.0f);
    if (folded < 0.0f) folded += 360.0f;
    if (folded >= 360.0f) folded -= 360.0f;
    return folded;
}
// The shortest signed difference from one angle to another, in (-180, 180].
inline float DeltaAngle(float from, float to) {
    float delta = Repeat360(to - from);
    if (delta > 180.0f) delta -= 360.0f;
    return delta;
}
inline bool Approximately(float a, float b) {
    return std::fabs(a - b) <= std::max(1e-6f * std::max(std::fabs(a), std::fabs(b)), 1e-5f);
}

}  // namespace engine
