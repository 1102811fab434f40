/*
 * Renders the basic sounds sample by sample and offers in-place processing for finished signals.
 * The generators share one pattern: an oscillator, noise or click source is multiplied by an
 * envelope and, for some, sent through a filter. Decays are applied as a constant factor per
 * sample, and the struck sounds are sums of decaying sines. Nothing is stored between calls;
 * randomness comes from the caller's Rng, so the order of draws is part of the result, and adding
 * or moving one changes every clip that uses it.
 */
#include "tools/audio/Synth.h"

#include <algorithm>
#include <cmath>

namespace tools {

namespace {

constexpr double twoPi = 6.283185307179586;

// Gain per sample for a fall of 60 dB in `seconds`.
double DecayFactor(double seconds) {
    // A fall of 60 dB is a factor of 0.001, spread evenly over the samples: one second gives about
    // 0.999843 per sample. The lower bound keeps a decay of zero from dividing by zero.
    return std::exp(std::log(0.001) / (std::max(seconds, 1e-4) * Signal::SampleRate));
}

// Adds a decaying sine by the two-term recurrence (one multiply per sample instead of a sin()).
void AddPartial(std::vector<float>& out, double freq, double gain, double decay, double phase,
                std::size_t attackFrames) {
    // Partials above 19845 Hz are dropped, because close to half the sample rate and beyond they
    // would be inaudible or fold back as false tones.
    if (freq <= 0.0 || freq > Signal::SampleRate * 0.45) {
        return;
    }
    const double w = twoPi * freq / Signal::SampleRate;
    const double c2 = 2.0 * std::cos(w);
    // Seeds the two samples before the start, so the first value computed, 2 cos(w) sin(phase - w)
    // - sin(phase - 2w), is exactly sin(phase).
    double y1 = std::sin(phase - w), y2 = std::sin(phase - 2.0 * w);
    const double k = DecayFactor(decay);
    double env = gain;
    for (std::size_t i = 0; i < out.size(); ++i) {
        const double y = c2 * y1 - y2;
        y2 = y1;
        y1 = y;
        const double a = i < attackFrames ? static_cast<double>(i) / static_cast<double>(attackFrames) : 1.0;
        out[i] += static_cast<float>(y * env * a);
        env *= k;
        // Stops at -120 dB. A partial with gain 1 gets there after twice its decay time, which
        // saves work on long signals.
        if (env < 1e-6) {
            break;
        }
    }
}

}  // namespace

double Synth::Note(int midi) { return 440.0 * std::pow(2.0, (midi - 69) / 12.0); }

// The glide is a constant ratio per unit of time: from 120 to 30 Hz it passes 60 Hz halfway. Both
// frequencies must be above zero for the ratio to make sense.
Signal Synth::Thump(double f0, double f1, double seconds, double decay, double attack) {
    Signal s(1, seconds);
    auto& out = s.Channel(0);
    const double k = DecayFactor(decay);
    // At least one attack frame, so the first sample is multiplied by 0 and the sound starts from
    // silence.
    const std::size_t attackFrames = std::max<std::size_t>(1, Signal::FramesFor(attack));
    double phase = 0.0, env = 1.0;
    for (std::size_t i = 0; i < out.size(); ++i) {
        const double t = static_cast<double>(i) / static_cast<double>(out.size());
        const double f = f0 * std::pow(f1 / f0, t);
        // The phase is accumulated rather than computed from the time, so the changing frequency
        // bends the wave without jumps.
        phase += twoPi * f / Signal::SampleRate;
        const double a = i < attackFrames ? static_cast<double>(i) / attackFrames : 1.0;
        out[i] = static_cast<float>(std::sin(phase) * env * a);
        env *= k;
    }
    return s;
}

Signal Synth::NoiseBurst(Rng& rng, double seconds, double attack, double decay, Biquad::Kind kind, double frequency,
                         double q) {
    Signal s(1, seconds);
    auto& out = s.Channel(0);
    Biquad filter(kind, frequency, q);
    const double k = DecayFactor(decay);
    const std::size_t attackFrames = std::max<std::size_t>(1, Signal::FramesFor(attack));
    double env = 1.0;
    for (std::size_t i = 0; i < out.size(); ++i) {
        const double a = i < attackFrames ? static_cast<double>(i) / attackFrames : 1.0;
        out[i] = filter.Process(rng.Noise()) * static_cast<float>(env * a);
        // The decay waits for the attack to end, so even a slow attack reaches full level. Thump,
        // in contrast, decays from its first sample.
        if (i >= attackFrames) {
            env *= k;
        }
    }
    return s;
}

Signal Synth::Metal(double f, const std::vector<Partial>& partials, double seconds) {
    Signal s(1, seconds);
    for (const auto& p : partials) {
        // A ramp of 40 frames, about 0.9 ms, takes the click off the start but keeps the strike
        // hard.
        AddPartial(s.Channel(0), f * p.ratio, p.gain, p.decay, 0.0, 40);
    }
    return s;
}

Signal Synth::Piano(double f, double seconds, double velocity) {
    Signal s(1, seconds);
    auto& out = s.Channel(0);
    const double inharmonicity = 0.0004;
    for (int n = 1; n <= 12; ++n) {
        // Stiff strings sound their overtones sharp: for n = 10 the root is about 1.02, so the
        // partial lies at 10.2 times `f` instead of 10. The frequencies rise with n, so the first
        // one over the limit ends the loop.
        const double freq = f * n * std::sqrt(1.0 + inharmonicity * n * n);
        if (freq > 12000.0) {
            break;
        }
        const double gain = velocity / (n * (1.0 + 0.4 * n));
        // Higher notes and higher partials die sooner. At 220 Hz the first partial takes 6 s and
        // the second about 4.3 s; at 440 Hz the first takes 3 s.
        const double decay = std::clamp(6.0 * 220.0 / f / (0.6 + 0.4 * n), 0.4, 9.0);
        // Two slightly detuned strings per note give the slow beating of a real piano.
        AddPartial(out, freq, gain * 0.5, decay, 0.0, 90);
        // At 440 Hz the two strings differ by about 0.3 Hz, one beat in roughly three seconds.
        AddPartial(out, freq * 1.0007, gain * 0.5, decay * 1.1, 0.0, 90);
    }
    // The fade takes at most 30% of the length, so a short note keeps its attack.
    s.FadeOut(std::min(0.25, seconds * 0.3));
    Filter(s, Biquad::Kind::LowPass, 2500.0 + 2500.0 * velocity, 0.7);
    return s;
}

Signal Synth::Pad(const std::vector<double>& frequencies, double seconds, double attack, double release,
                  double detuneCents, double cutoff, Rng& rng) {
    Signal s(1, seconds);
    auto& out = s.Channel(0);
    // Divides by the number of notes, so a large chord is not louder than a single tone. The guard
    // covers an empty list.
    const float norm = 0.35f / static_cast<float>(std::max<std::size_t>(1, frequencies.size()));
    for (double f : frequencies) {
        for (int voice = 0; voice < 3; ++voice) {
            // The voices sit at minus, zero and plus `detuneCents`, each off by up to 2 cents more
            // so that their beating does not repeat evenly.
            const double cents = (voice - 1) * detuneCents + rng.Range(-2.0, 2.0);
            const double dt = f * std::pow(2.0, cents / 1200.0) / Signal::SampleRate;
            double phase = rng.Uniform();
            for (float& x : out) {
                // Saw with a polynomial band-limit step at the wrap: no aliasing whine.
                double v = 2.0 * phase - 1.0;
                // Right at the wrap the raw saw is -1 and the correction lifts it to 0, the middle
                // of the jump. The branch below brings the end of the cycle from 1 down to 0, so
                // the step is spread over one sample on each side.
                if (phase < dt) {
                    const double t = phase / dt;
                    v -= t + t - t * t - 1.0;
                } else if (phase > 1.0 - dt) {
                    const double t = (phase - 1.0) / dt;
                    v -= t * t + t + t + 1.0;
                }
                x += static_cast<float>(v) * norm;
                phase += dt;
                if (phase >= 1.0) {
                    phase -= 1.0;
                }
            }
        }
    }
    Filter(s, Biquad::Kind::LowPass, cutoff, 0.6);
    Filter(s, Biquad::Kind::LowPass, cutoff * 1.5, 0.6);
    // The fades come after the filters, so the filters' own settling is faded too.
    s.FadeIn(attack);
    s.FadeOut(release);
    return s;
}

// `rates` needs at least two entries, since each sample interpolates between neighbours.
Signal Synth::Creak(Rng& rng, double seconds, const std::vector<double>& rates, const std::vector<double>& modes,
                    double roughness) {
    Signal excitation(1, seconds);
    auto& ex = excitation.Channel(0);
    double phase = 0.0;
    for (std::size_t i = 0; i < ex.size(); ++i) {
        const double t = static_cast<double>(i) / static_cast<double>(ex.size()) * (rates.size() - 1);
        // With three rates, `t` runs from 0 towards 2 and the segments are 0 and 1. The limit
        // keeps `j + 1` inside the list.
        const std::size_t j = std::min(static_cast<std::size_t>(t), rates.size() - 2);
        const double frac = t - static_cast<double>(j);
        const double rate = rates[j] + (rates[j + 1] - rates[j]) * frac;
        // The jitter changes the spacing of the clicks; at 100 Hz and zero roughness one comes
        // every 441 samples.
        phase += rate * (1.0 + roughness * rng.Noise()) / Signal::SampleRate;
        if (phase >= 1.0) {
            phase -= 1.0;
            ex[i] = static_cast<float>(0.6 + 0.4 * rng.Uniform());
        }
    }
    Signal out(1, seconds);
    for (std::size_t m = 0; m < modes.size(); ++m) {
        Biquad resonance(Biquad::Kind::BandPass, modes[m], 18.0);
        auto& dst = out.Channel(0);
        // Narrow resonances pass little of a click train's energy: lift them to a usable level.
        const float g = 8.0f / static_cast<float>(m + 1);
        // Every mode filters the same click train and the results are added, with falling weights
        // of 8, 4, 2.67 and so on.
        for (std::size_t i = 0; i < ex.size(); ++i) {
            dst[i] += resonance.Process(ex[i]) * g;
        }
    }
    return out;
}

void Synth::Filter(Signal& signal, Biquad::Kind kind, double frequency, double q, double gainDb) {
    for (int ch = 0; ch < signal.Channels(); ++ch) {
        // A fresh filter per channel, so one side's history does not leak into the other.
        Biquad f(kind, frequency, q, gainDb);
        for (float& x : signal.Channel(ch)) {
            x = f.Process(x);
        }
    }
}

void Synth::Sweep(Signal& signal, Biquad::Kind kind, double f0, double f1, double q) {
    for (int ch = 0; ch < signal.Channels(); ++ch) {
        Biquad f(kind, f0, q);
        auto& data = signal.Channel(ch);
        for (std::size_t i = 0; i < data.size(); ++i) {
            // Retuning every 64 samples, about 1.5 ms, is fine enough for a smooth glide and
            // avoids computing new coefficients for each sample.
            if (i % 64 == 0) {
                const double t = static_cast<double>(i) / static_cast<double>(data.size());
                f.Set(kind, f0 * std::pow(f1 / f0, t), q);
            }
            data[i] = f.Process(data[i]);
        }
    }
}

// The gain moves between 1 - depth and 1, so it never amplifies. `phase` is in radians, and all
// channels swing together.
void Synth::Tremolo(Signal& signal, double rate, double depth, double phase) {
    for (int ch = 0; ch < signal.Channels(); ++ch) {
        auto& data = signal.Channel(ch);
        for (std::size_t i = 0; i < data.size(); ++i) {
            const double t = static_cast<double>(i) / Signal::SampleRate;
            const double lfo = 0.5 + 0.5 * std::sin(twoPi * rate * t + phase);
            data[i] *= static_cast<float>(1.0 - depth + depth * lfo);
        }
    }
}

void Synth::Reverse(Signal& signal) {
    for (int ch = 0; ch < signal.Channels(); ++ch) {
        std::reverse(signal.Channel(ch).begin(), signal.Channel(ch).end());
    }
}

}  // namespace tools
