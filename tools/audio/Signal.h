#pragma once

#include <cstddef>
#include <vector>

namespace tools {

// A clip being made: one or two channels of float samples at 44.1 kHz, full scale = 1.
class Signal {
public:
    static constexpr int SampleRate = 44100;

    Signal() = default;
    Signal(int channels, double seconds);

    static std::size_t FramesFor(double seconds);

    int Channels() const { return static_cast<int>(data.size()); }
    std::size_t Frames() const { return data.empty() ? 0 : data[0].size(); }
    double Seconds() const { return static_cast<double>(Frames()) / SampleRate; }
    std::vector<float>& Channel(int ch) { return data[static_cast<std::size_t>(ch)]; }
    const std::vector<float>& Channel(int ch) const { return data[static_cast<std::size_t>(ch)]; }

    // Adds `src` starting at `atSeconds`, growing this signal when needed. A mono source mixed into
    // a stereo signal is panned by `pan` in [-1, 1] (equal power); stereo into mono is summed.
    void Mix(const Signal& src, double atSeconds, float gain = 1.0f, float pan = 0.0f);
    void Gain(float gain);
    // Sets the length, cutting or padding with silence.
    void Resize(double seconds);
    void FadeIn(double seconds);
    void FadeOut(double seconds);

    float Peak() const;
    double Rms() const;
    // Scales so that the highest absolute sample is `target`; a silent signal is left alone.
    void NormalizePeak(float target);
    // tanh saturation with the given drive, then back to the previous peak: raises loudness of
    // clips the game plays very quietly without hard clipping.
    void Saturate(float drive);

    // Varispeed copy: ratio 2 plays twice as fast and an octave higher.
    Signal Resampled(double ratio) const;
    // Mono to stereo by copying; a stereo signal is returned unchanged.
    Signal ToStereo() const;
    Signal ToMono() const;

    // Turns a signal rendered `loopSeconds + fadeSeconds` long into a seamless loop of
    // `loopSeconds`: the overhang is cross-faded into the start, so the last sample runs straight
    // on into the first.
    void MakeLoop(double loopSeconds, double fadeSeconds);

private:
    std::vector<std::vector<float>> data;
};

}  // namespace tools
