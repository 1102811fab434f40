/*
 * Registers the spoken clips and builds them from synthesized speech. Add only stores closures;
 * the speech program runs later, when the generator calls an entry's `make`. Every recipe gets its
 * words through Say, bends them by resampling and a wandering delay, filters them and ends in a
 * shared reverb step that returns mono. When speech fails, the reason is left in the context and
 * an empty signal travels up, so each recipe must check for frames before it touches a channel.
 */
#include "tools/audio/VoiceRecipes.h"

#include <cmath>
#include <string>

#include "tools/audio/Reverb.h"
#include "tools/audio/SpeechSource.h"
#include "tools/audio/Synth.h"

namespace tools {

namespace {

using Kind = Biquad::Kind;

// The reason goes into the context because the recipes return nothing but a signal; the generator
// prints it beside the clip's path.
Signal Say(SoundContext& ctx, const std::string& voice, const std::string& text, int wpm, int pitch) {
    if (ctx.speechProgram.empty()) {
        ctx.error = "no speech program given (--speech)";
        return {};
    }
    std::string error;
    Signal s = SpeechSource::Speak(ctx.speechProgram, {voice, text, wpm, pitch, 100}, error);
    if (s.Frames() == 0) {
        ctx.error = error;
    }
    return s;
}

// A slowly wandering delay: the voice's pitch drifts as if it came from something not quite human.
Signal Warble(const Signal& in, double rate, double depthSeconds) {
    // The delay swings between 0 and twice `depthSeconds`, so the output is longer by that much
    // and the last words are not cut.
    Signal out(1, in.Seconds() + depthSeconds * 2);
    const auto& src = in.Channel(0);
    auto& dst = out.Channel(0);
    for (std::size_t i = 0; i < dst.size(); ++i) {
        const double t = static_cast<double>(i) / Signal::SampleRate;
        // With a depth of 0.004 s the read position lags by 0 to about 353 samples. The pitch
        // shift follows from how fast the lag changes: at 0.7 Hz it peaks near 1.8%, about 30
        // cents.
        const double pos =
            static_cast<double>(i) - depthSeconds * Signal::SampleRate * (1.0 + std::sin(6.2831853 * rate * t));
        if (pos < 0.0) {
            continue;
        }
        const auto j = static_cast<std::size_t>(pos);
        // Interpolation needs the next sample as well; past the end of the source the output stays
        // silent.
        if (j + 1 >= src.size()) {
            continue;
        }
        const float frac = static_cast<float>(pos - static_cast<double>(j));
        dst[i] = src[j] + (src[j + 1] - src[j]) * frac;
    }
    return out;
}

// Folds the room back to mono and fades the end, so the remaining tail does not stop abruptly. A
// tail shorter than 0.4 s is faded over its own length.
Signal Space(const Signal& dry, float size, float wet, double tail) {
    Reverb::Settings s;
    s.roomSize = size;
    s.damping = 0.5f;
    s.wet = wet;
    s.tailSeconds = tail;
    Signal out = Reverb::Apply(dry, s).ToMono();
    out.FadeOut(std::min(0.4, tail));
    return out;
}

// A `ratio` below 1 makes the voice deeper and slower at once: 0.9 lowers it by nearly two
// semitones. The filters come before the room, so the reverb only gets the narrowed voice.
Signal Whisper(SoundContext& ctx, const std::string& voice, const std::string& text, int pitch, double ratio) {
    Signal s = Say(ctx, voice, text, 105, pitch);
    if (s.Frames() == 0) {
        return s;
    }
    s = s.Resampled(ratio);
    Synth::Filter(s, Kind::HighPass, 250, 0.7);
    Synth::Filter(s, Kind::LowPass, 6500, 0.7);
    s = Warble(s, 0.7, 0.004);
    return Space(s, 0.8f, 0.45f, 1.2);
}

Signal DarkWhispers(SoundContext& ctx) {
    struct Line {
        const char* voice;
        const char* text;
        int pitch;
        double ratio;
        double at;
        bool reversed;
    };
    const Line lines[] = {
        {"en+whisper", "come to us", 25, 0.9, 0.0, false},
        {"ru+whisperf", "ты останешься здесь", 40, 1.0, 0.7, false},
        {"en+whisperf", "we are still here", 35, 0.95, 1.6, true},
        {"ru+whisper", "иди к нам", 20, 0.85, 2.3, false},
    };
    Signal mix(1, 4.5);
    for (const auto& l : lines) {
        Signal s = Say(ctx, l.voice, l.text, 100, l.pitch);
        // One failed line gives up the whole clip rather than leaving a gap in the mix.
        if (s.Frames() == 0) {
            return {};
        }
        // The drift rate grows with the start time, from 0.5 Hz for the first line to 0.96 Hz for
        // the last, so overlapping voices do not waver together.
        s = Warble(s.Resampled(l.ratio), 0.5 + l.at * 0.2, 0.005);
        if (l.reversed) {
            Synth::Reverse(s);
        }
        Synth::Filter(s, Kind::HighPass, 300, 0.7);
        mix.Mix(s, l.at, l.reversed ? 0.6f : 1.0f);
    }
    return Space(mix, 0.88f, 0.55f, 1.5);
}

// A laugh built from single syllables, each at its own pitch, falling away like a real one.
Signal Laugh(SoundContext& ctx, Rng& rng, const std::string& voice, const std::vector<int>& pitches, double ratio,
             double gap) {
    Signal mix(1, 0.1);
    double t = 0.05;
    for (int p : pitches) {
        Signal s = Say(ctx, voice, "hah", 260, p);
        if (s.Frames() == 0) {
            return {};
        }
        // Only the voiced core of the syllable: the speech engine pads every utterance with silence.
        const auto& d = s.Channel(0);
        // Both ends are trimmed up to the first and last sample that reach 0.01, while quiet
        // moments inside the syllable stay.
        std::size_t first = 0, last = d.size();
        while (first < d.size() && std::fabs(d[first]) < 0.01f) ++first;
        while (last > first && std::fabs(d[last - 1]) < 0.01f) --last;
        Signal core(1, static_cast<double>(last - first) / Signal::SampleRate);
        std::copy(d.begin() + static_cast<std::ptrdiff_t>(first), d.begin() + static_cast<std::ptrdiff_t>(last),
                  core.Channel(0).begin());
        core.FadeOut(0.03);
        // Up to 3% of random variation in speed and pitch, so that the syllables do not sound like
        // copies.
        core = core.Resampled(ratio * rng.Range(0.97, 1.03));
        mix.Mix(core, t, static_cast<float>(rng.Range(0.75, 1.0)));
        // The step follows the resampled length. A syllable of 0.2 s with a gap of 0.11 puts the
        // next one 0.228 to 0.272 s later; with a small gap and long syllables they overlap.
        t += core.Seconds() * 0.7 + gap * rng.Range(0.8, 1.2);
    }
    // The delay runs over the finished row of syllables, so its fast 4.5 Hz waver carries on
    // across them instead of starting anew in each.
    Signal s = Warble(mix, 4.5, 0.0015);
    Synth::Filter(s, Kind::HighPass, 180, 0.7);
    return Space(s, 0.9f, 0.5f, 1.6);
}

}  // namespace

void VoiceRecipes::Add(std::vector<SoundEntry>& e) {
    // The stored closure outlives this call, so it copies its values. The texts are held as
    // pointers, which is fine for string literals but not for temporary strings.
    auto whisper = [&e](const char* path, const char* voice, const char* text, int pitch, double ratio) {
        e.push_back({path, "voices", 0.85f, 0.2f, [voice, text, pitch, ratio](Rng&, SoundContext& ctx) {
                         return Whisper(ctx, voice, text, pitch, ratio);
                     }});
    };
    whisper("Audio/Sounds/voice_back/behind_you", "en+whisperf", "behind you", 30, 0.92);
    whisper("Audio/Sounds/voice_back/turn_around", "en+whisper", "turn around", 20, 0.88);
    whisper("Audio/Sounds/voice_back/dont_turn", "ru+whisperf", "не оборачивайся", 35, 0.95);
    whisper("Audio/Sounds/voice_back/we_see_you", "ru+whisper", "мы тебя видим", 25, 0.9);
    e.push_back({"Audio/Sounds/dark_whispers", "voices", 0.85f, 0.2f,
                 [](Rng&, SoundContext& ctx) { return DarkWhispers(ctx); }});
    auto laugh = [&e](const char* path, const char* voice, std::vector<int> pitches, double ratio, double gap) {
        // The pitch list is copied into the closure. Unlike the whispers, a laugh draws from the
        // Rng, so its timing and levels depend on the entry's path.
        e.push_back({path, "voices", 0.85f, 0.2f, [voice, pitches, ratio, gap](Rng& rng, SoundContext& ctx) {
                         return Laugh(ctx, rng, voice, pitches, ratio, gap);
                     }});
    };
    laugh("Audio/Sounds/woman_laught/laugh_1", "en+f4", {88, 82, 76, 70, 62, 55}, 1.0, 0.11);
    laugh("Audio/Sounds/woman_laught/laugh_2", "en+f3", {70, 75, 68, 60, 52}, 0.95, 0.16);
    laugh("Audio/Sounds/woman_laught/laugh_3", "en+whisperf", {90, 85, 80, 72, 66, 58, 50}, 1.05, 0.09);
}

}  // namespace tools
