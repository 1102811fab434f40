#pragma once

#include <vector>

#include "tools/audio/Biquad.h"
#include "tools/audio/Signal.h"
#include "tools/common/Rng.h"

namespace tools {

// The instruments every clip is built from. All return mono signals unless they say otherwise;
// frequencies in Hz, times in seconds, levels as linear gains.
class Synth {
public:
    // Sine whose frequency glides exponentially from f0 to f1, with an exponential decay
    // (`decay` = seconds to fall by 60 dB) after a short attack. Thumps, kicks, hearts.
    static Signal Thump(double f0, double f1, double seconds, double decay, double attack = 0.004);
    // White noise shaped by attack/decay, through a filter of the given kind.
    static Signal NoiseBurst(Rng& rng, double seconds, double attack, double decay, Biquad::Kind kind, double frequency,
                             double q);
    // Inharmonic partials (ratios to `f`, each with its own decay): bells, metal, keys.
    struct Partial {
        double ratio;
        double gain;
        double decay;
    };
    static Signal Metal(double f, const std::vector<Partial>& partials, double seconds);
    // A plucked-and-struck string with soft hammer: the music's piano-like voice.
    static Signal Piano(double f, double seconds, double velocity);
    // Band-limited saws, three detuned voices per note, low-passed at `cutoff`, with a slow attack and
    // release: the pads and drones.
    static Signal Pad(const std::vector<double>& frequencies, double seconds, double attack, double release,
                      double detuneCents, double cutoff, Rng& rng);
    // Friction: a train of stick-slip impulses whose rate follows `rates` (Hz, interpolated over
    // the length) into resonances `modes`: creaking hinges and drawers.
    static Signal Creak(Rng& rng, double seconds, const std::vector<double>& rates, const std::vector<double>& modes,
                        double roughness);

    // Runs `signal` through a filter in place.
    static void Filter(Signal& signal, Biquad::Kind kind, double frequency, double q, double gainDb = 0.0);
    // Sweeps a filter's frequency exponentially from f0 to f1 over the signal.
    static void Sweep(Signal& signal, Biquad::Kind kind, double f0, double f1, double q);
    // Multiplies by 1 - depth + depth * (0.5 + 0.5 sin): tremolo and slow swells.
    static void Tremolo(Signal& signal, double rate, double depth, double phase = 0.0);
    // Reverses in time (reversed swells before a hit).
    static void Reverse(Signal& signal);

    static double Note(int midi);  // equal temperament, A4 = 69 = 440 Hz
};

}  // namespace tools
