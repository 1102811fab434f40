/*
 * Stores a clip as one float vector per channel and edits it: mixing, level, length, fades,
 * resampling and looping. Times in seconds are turned into frames by FramesFor. Frames() looks at
 * channel 0 alone, so methods that change the length must resize the channels together. Resampled,
 * ToStereo and ToMono return new signals, while the other edits work in place.
 */
#include "tools/audio/Signal.h"

#include <algorithm>
#include <cmath>

namespace tools {

// A channel count below 1 becomes 1, so this constructor gives at least one channel, unlike the
// default one.
Signal::Signal(int channels, double seconds)
    : data(static_cast<std::size_t>(std::max(1, channels)), std::vector<float>(FramesFor(seconds), 0.0f)) {}

std::size_t Signal::FramesFor(double seconds) {
    return seconds <= 0.0 ? 0 : static_cast<std::size_t>(std::llround(seconds * SampleRate));
}

void Signal::Mix(const Signal& src, double atSeconds, float gain, float pan) {
    if (src.Channels() == 0 || data.empty()) {
        return;
    }
    // A negative start time is moved to 0 rather than cutting the beginning of the source.
    const std::size_t offset = FramesFor(std::max(0.0, atSeconds));
    const std::size_t needed = offset + src.Frames();
    if (needed > Frames()) {
        for (auto& ch : data) {
            ch.resize(needed, 0.0f);
        }
    }
    // Maps pan -1..1 to an angle of 0..90 degrees. At the centre cos and sin are both 0.707, and
    // the factor 1.414 below brings each side back to 1; hard left gives 1.414 and 0.
    const float angle = (std::clamp(pan, -1.0f, 1.0f) + 1.0f) * 0.25f * 3.14159265f;
    for (int ch = 0; ch < Channels(); ++ch) {
        auto& dst = Channel(ch);
        float g = gain;
        const std::vector<float>* in = nullptr;
        if (src.Channels() == Channels()) {
            in = &src.Channel(ch);
        } else if (src.Channels() == 1) {
            in = &src.Channel(0);
            if (Channels() == 2) {
                g *= (ch == 0 ? std::cos(angle) : std::sin(angle)) * 1.41421356f;
            }
        }
        if (in != nullptr) {
            for (std::size_t i = 0; i < in->size(); ++i) {
                dst[offset + i] += (*in)[i] * g;
            }
        } else {  // stereo into mono
            for (std::size_t i = 0; i < src.Frames(); ++i) {
                dst[offset + i] += 0.5f * (src.Channel(0)[i] + src.Channel(1)[i]) * g;
            }
        }
    }
}

void Signal::Gain(float gain) {
    for (auto& ch : data) {
        for (float& s : ch) {
            s *= gain;
        }
    }
}

void Signal::Resize(double seconds) {
    for (auto& ch : data) {
        ch.resize(FramesFor(seconds), 0.0f);
    }
}

void Signal::FadeIn(double seconds) {
    // Capped at the clip length, so a long fade on a short clip stays in range. With n at 0 the
    // loop below doesn't run and nothing is divided by zero.
    const std::size_t n = std::min(FramesFor(seconds), Frames());
    for (auto& ch : data) {
        for (std::size_t i = 0; i < n; ++i) {
            ch[i] *= static_cast<float>(i) / static_cast<float>(n);
        }
    }
}

void Signal::FadeOut(double seconds) {
    const std::size_t n = std::min(FramesFor(seconds), Frames());
    const std::size_t total = Frames();
    for (auto& ch : data) {
        for (std::size_t i = 0; i < n; ++i) {
            // Counts back from the end, so the last sample is multiplied by 0.
            ch[total - 1 - i] *= static_cast<float>(i) / static_cast<float>(n);
        }
    }
}

float Signal::Peak() const {
    float peak = 0.0f;
    for (const auto& ch : data) {
        for (float s : ch) {
            // A NaN compares false and is passed over here, so a clip with NaNs can still show a
            // normal peak.
            peak = std::max(peak, std::fabs(s));
        }
    }
    return peak;
}

double Signal::Rms() const {
    double sum = 0.0;
    std::size_t count = 0;
    for (const auto& ch : data) {
        for (float s : ch) {
            sum += static_cast<double>(s) * s;
        }
        count += ch.size();
    }
    return count == 0 ? 0.0 : std::sqrt(sum / static_cast<double>(count));
}

void Signal::NormalizePeak(float target) {
    const float peak = Peak();
    if (peak > 1e-9f) {
        Gain(target / peak);
    }
}

void Signal::Saturate(float drive) {
    const float peak = Peak();
    if (peak < 1e-9f) {
        return;
    }
    for (auto& ch : data) {
        for (float& s : ch) {
            // Dividing by the peak makes the drive act the same on quiet and loud clips. With
            // drive 2 the peak becomes 0.964 and a half-height sample 0.762, which ends up at 0.79
            // of the peak after NormalizePeak.
            s = std::tanh(s / peak * drive);
        }
    }
    NormalizePeak(peak);
}

Signal Signal::Resampled(double ratio) const {
    Signal out;
    if (ratio <= 0.0 || data.empty()) {
        return out;
    }
    const std::size_t frames = static_cast<std::size_t>(static_cast<double>(Frames()) / ratio);
    out.data.assign(data.size(), std::vector<float>(frames, 0.0f));
    for (std::size_t ch = 0; ch < data.size(); ++ch) {
        const auto& in = data[ch];
        for (std::size_t i = 0; i < frames; ++i) {
            // Linear interpolation: at ratio 0.5, output frame 3 reads position 1.5, halfway
            // between input samples 1 and 2.
            const double pos = static_cast<double>(i) * ratio;
            const std::size_t j = static_cast<std::size_t>(pos);
            const float frac = static_cast<float>(pos - static_cast<double>(j));
            const float a = in[std::min(j, in.size() - 1)];
            // The clamp repeats the last sample when the position falls beyond it.
            const float b = in[std::min(j + 1, in.size() - 1)];
            out.data[ch][i] = a + (b - a) * frac;
        }
    }
    return out;
}

Signal Signal::ToStereo() const {
    if (Channels() != 1) {
        return *this;
    }
    Signal out;
    out.data = {data[0], data[0]};
    return out;
}

Signal Signal::ToMono() const {
    if (Channels() != 2) {
        return *this;
    }
    Signal out;
    out.data = {std::vector<float>(Frames())};
    for (std::size_t i = 0; i < Frames(); ++i) {
        out.data[0][i] = 0.5f * (data[0][i] + data[1][i]);
    }
    return out;
}

void Signal::MakeLoop(double loopSeconds, double fadeSeconds) {
    const std::size_t loop = FramesFor(loopSeconds);
    // The fade can't exceed the loop, so the overhang blended below lies wholly after the samples
    // being overwritten.
    const std::size_t fade = std::min(FramesFor(fadeSeconds), loop);
    for (auto& ch : data) {
        ch.resize(loop + fade, 0.0f);
        for (std::size_t i = 0; i < fade; ++i) {
            // Sine and cosine keep the summed power constant through the fade. At its start the
            // result is almost wholly ch[loop], the sample that followed ch[loop - 1], so the wrap
            // joins up.
            const float t = (static_cast<float>(i) + 0.5f) / static_cast<float>(fade);
            const float fadeIn = std::sin(t * 1.5707963f);
            const float fadeOut = std::cos(t * 1.5707963f);
            ch[i] = ch[i] * fadeIn + ch[loop + i] * fadeOut;
        }
        ch.resize(loop);
    }
}

}  // namespace tools
