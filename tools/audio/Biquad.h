#pragma once

namespace tools {

// Second-order filter (the usual audio cookbook forms). Frequencies in Hz at 44.1 kHz.
class Biquad {
public:
    enum class Kind { LowPass, HighPass, BandPass, Peak };

    Biquad() = default;
    Biquad(Kind kind, double frequency, double q, double gainDb = 0.0);

    // Changes the response and keeps the state, so a sweep has no clicks.
    void Set(Kind kind, double frequency, double q, double gainDb = 0.0);
    float Process(float x);

private:
    double b0 = 1.0, b1 = 0.0, b2 = 0.0, a1 = 0.0, a2 = 0.0;
    double x1 = 0.0, x2 = 0.0, y1 = 0.0, y2 = 0.0;
};

}  // namespace tools
