/*
 * Runs a second-order recursive filter over a stream of samples. Set turns a kind, frequency and q
 * into five coefficients, and Process applies them to the current input and to the last two inputs
 * and outputs. That history lives in the object, so one object serves one channel, fed in order.
 */
#include "tools/audio/Biquad.h"

#include <algorithm>
#include <cmath>

#include "tools/audio/Signal.h"

namespace tools {

Biquad::Biquad(Kind kind, double frequency, double q, double gainDb) { Set(kind, frequency, q, gainDb); }

void Biquad::Set(Kind kind, double frequency, double q, double gainDb) {
    // Keeps the frequency between 10 Hz and 19845 Hz, short of half the sample rate; the floor on
    // q keeps alpha finite when q is 0.
    const double f = std::clamp(frequency, 10.0, Signal::SampleRate * 0.45);
    const double w = 2.0 * 3.14159265358979 * f / Signal::SampleRate;
    const double cw = std::cos(w);
    const double alpha = std::sin(w) / (2.0 * std::max(q, 0.05));
    double nb0 = 1, nb1 = 0, nb2 = 0, na0 = 1, na1 = 0, na2 = 0;
    switch (kind) {
        case Kind::LowPass:
            nb0 = (1 - cw) / 2;
            nb1 = 1 - cw;
            nb2 = (1 - cw) / 2;
            na0 = 1 + alpha;
            na1 = -2 * cw;
            na2 = 1 - alpha;
            break;
        case Kind::HighPass:
            nb0 = (1 + cw) / 2;
            nb1 = -(1 + cw);
            nb2 = (1 + cw) / 2;
            na0 = 1 + alpha;
            na1 = -2 * cw;
            na2 = 1 - alpha;
            break;
        case Kind::BandPass:  // 0 dB peak gain
            nb0 = alpha;
            nb1 = 0;
            nb2 = -alpha;
            na0 = 1 + alpha;
            na1 = -2 * cw;
            na2 = 1 - alpha;
            break;
        case Kind::Peak: {
            // The gain at the centre is a squared: 6 dB gives a of about 1.41 and doubles the
            // level, while 0 dB gives a = 1 and changes nothing.
            const double a = std::pow(10.0, gainDb / 40.0);
            nb0 = 1 + alpha * a;
            nb1 = -2 * cw;
            nb2 = 1 - alpha * a;
            na0 = 1 + alpha / a;
            na1 = -2 * cw;
            na2 = 1 - alpha / a;
            break;
        }
    }
    // Dividing by na0 makes the leading feedback coefficient 1, so Process needs no a0.
    b0 = nb0 / na0;
    b1 = nb1 / na0;
    b2 = nb2 / na0;
    a1 = na1 / na0;
    a2 = na2 / na0;
}

float Biquad::Process(float x) {
    const double y = b0 * x + b1 * x1 + b2 * x2 - a1 * y1 - a2 * y2;
    // The older slot is filled first; the other way round both would hold the same sample.
    x2 = x1;
    x1 = x;
    y2 = y1;
    y1 = y;
    return static_cast<float>(y);
}

}  // namespace tools
