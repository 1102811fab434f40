/*
 * Builds music tracks in code from synthesised pads, piano notes, metal hits, thumps and filtered
 * noise. A recipe sums its layers into one stereo mix, sends that through the Hall reverb, then
 * either closes it into a loop or trims it to a fixed length. One Rng is passed by reference
 * through a whole recipe, so adding or moving a call that draws from it changes the random values
 * that later layers receive. MusicRecipes::Add registers the recipes as callbacks, and nothing is
 * rendered until those are called.
 */
#include "tools/audio/MusicRecipes.h"

#include <cmath>

#include "tools/audio/Reverb.h"
#include "tools/audio/Synth.h"

namespace tools {

namespace {

using Kind = Biquad::Kind;

// One piano note, with times in seconds from the start of the mix. The recipes fill it by
// position, so {15.0, 45, 5.0, 0.35} is note 45 at 15 s, held for 5 s at velocity 0.35; reordering
// the fields would silently change the melodies.
struct NoteEvent {
    double time;
    int midi;
    double length;
    double velocity;
};

// Damping and dry level are fixed here so the tracks share one room character, and recipes vary
// only size and wetness. They all pass a tail of 0 and set the final length themselves afterwards.
Signal Hall(const Signal& dry, float size, float wet, double tail) {
    Reverb::Settings s;
    s.roomSize = size;
    s.damping = 0.45f;
    s.wet = wet;
    s.dry = 0.8f;
    s.tailSeconds = tail;
    return Reverb::Apply(dry, s);
}

// Two pads of the same chord, one per side, with their own detuning: wide and slowly beating.
void AddPad(Signal& mix, Rng& rng, const std::vector<int>& notes, double at, double seconds, double cutoff, float gain,
            double attack, double release) {
    std::vector<double> f;
    for (int n : notes) {
        f.push_back(Synth::Note(n));
    }
    mix.Mix(Synth::Pad(f, seconds, attack, release, 9, cutoff, rng), at, gain, -0.6f);
    mix.Mix(Synth::Pad(f, seconds, attack, release, 13, cutoff, rng), at, gain, 0.6f);
}

// Each note gets its own small random pan, which costs one draw from rng per note, in list order.
void AddPiano(Signal& mix, Rng& rng, const std::vector<NoteEvent>& notes, float gain) {
    for (const auto& n : notes) {
        mix.Mix(Synth::Piano(Synth::Note(n.midi), n.length, n.velocity), n.time, gain,
                static_cast<float>(rng.Range(-0.35, 0.35)));
    }
}

// A small music box: bright, quickly fading, slightly out of tune, like an old toy.
Signal MusicBox(double f, double seconds) {
    // The factor 1.004 puts every note about 7 cents sharp, so the box sounds out of tune against
    // the pads while its own intervals stay true.
    Signal s = Synth::Metal(f * 1.004, {{1.0, 0.8, 1.4}, {3.91, 0.25, 0.5}, {8.6, 0.1, 0.2}, {2.0, 0.1, 0.8}}, seconds);
    s.FadeOut(0.05);
    return s;
}

// Mono noise through a band-pass whose centre drifts on a sine between 0.5 and 1.5 times center:
// 420 gives 210 to 630 Hz. rate is in cycles per second, so 2.0 / loop completes two whole drifts
// per loop and the filter is back at its starting point at the seam.
Signal Wind(Rng& rng, double seconds, double center, double rate) {
    Signal s(1, seconds);
    auto& out = s.Channel(0);
    Biquad band(Kind::BandPass, center, 2.0);
    for (std::size_t i = 0; i < out.size(); ++i) {
        // Retuning once per 64 samples avoids computing a sine and new coefficients for every
        // sample; the drift is slow enough for such small steps.
        if (i % 64 == 0) {
            const double t = static_cast<double>(i) / Signal::SampleRate;
            band.Set(Kind::BandPass, center * (1.0 + 0.5 * std::sin(6.2831853 * rate * t)), 2.0);
        }
        out[i] = band.Process(rng.Noise());
    }
    return s;
}

Signal Ambient(Rng& rng) {
    // The mix is rendered fade seconds longer than the loop, 52 s for 48, and MakeLoop is given
    // both lengths. Sustained layers must therefore span total, not loop.
    const double loop = 48.0, fade = 4.0, total = loop + fade;
    Signal mix(2, total);
    AddPad(mix, rng, {33, 40}, 0.0, total, 320, 0.9f, 0.01, 0.01);
    // Built in its own signal so that the tremolo touches this layer and not the low pad already
    // in the mix. The rate 3 / 48 fits three whole swells into the loop, which keeps the
    // modulation in step at the seam.
    Signal eerie(2, total);
    AddPad(eerie, rng, {69, 70}, 0.0, total, 1400, 0.12f, 0.01, 0.01);
    Synth::Tremolo(eerie, 3.0 / loop, 0.9);
    mix.Mix(eerie, 0.0);
    Signal wind = Wind(rng, total, 420, 2.0 / loop);
    Synth::Tremolo(wind, 1.0 / loop, 0.7);
    mix.Mix(wind, 0.0, 0.12f, -0.3f);
    // Far-off metal: pipes knocking somewhere in the building.
    const double hits[] = {7.0, 23.5, 39.0};
    for (double t : hits) {
        Signal m = Synth::Metal(rng.Range(95, 130), {{1.0, 0.5, 3.0}, {2.76, 0.3, 2.0}, {5.4, 0.15, 1.2}}, 4.0);
        Synth::Filter(m, Kind::LowPass, 1500, 0.7);
        mix.Mix(m, t, 0.35f, static_cast<float>(rng.Range(-0.8, 0.8)));
    }
    AddPiano(mix, rng, {{15.0, 45, 5.0, 0.35}, {31.0, 41, 5.0, 0.3}, {32.5, 52, 4.0, 0.2}}, 0.5f);
    // Reverb comes before MakeLoop so that the echoes are part of the material being looped.
    Signal out = Hall(mix, 0.9f, 0.35f, 0.0);
    out.MakeLoop(loop, fade);
    return out;
}

Signal Morgue(Rng& rng) {
    const double loop = 40.0, fade = 4.0, total = loop + fade;
    Signal mix(2, total);
    // The cold rooms' machinery: a mains hum with its harmonics.
    Signal hum = Synth::Metal(50.0, {{1.0, 0.5, 1e4}, {2.0, 0.3, 1e4}, {3.0, 0.2, 1e4}, {5.0, 0.08, 1e4}}, total);
    Synth::Tremolo(hum, 2.0 / loop, 0.4);
    mix.Mix(hum, 0.0, 0.25f);
    AddPad(mix, rng, {50, 56}, 0.0, total, 900, 0.35f, 0.01, 0.01);
    Signal low(2, total);
    AddPad(low, rng, {26}, 0.0, total, 200, 0.6f, 0.01, 0.01);
    Synth::Tremolo(low, 3.0 / loop, 0.6);
    mix.Mix(low, 0.0);
    // Dripping water on tiles.
    for (int i = 0; i < 14; ++i) {
        // Drops start no later than the loop length, so none begins in the extra fade seconds.
        const double t = rng.Range(0.5, loop);
        Signal drop = Synth::Thump(rng.Range(1500, 2100), rng.Range(900, 1200), 0.08, 0.05, 0.001);
        mix.Mix(drop, t, static_cast<float>(rng.Range(0.1, 0.22)), static_cast<float>(rng.Range(-0.9, 0.9)));
    }
    Signal out = Hall(mix, 0.93f, 0.4f, 0.0);
    out.MakeLoop(loop, fade);
    return out;
}

Signal MonsterIntro(Rng& rng) {
    const double length = 1.2;
    Signal mix(2, length);
    Signal cluster(1, length);
    // Notes 38 and 39, and 44 and 45, are a semitone apart, which makes the chord harsh. It sits
    // in its own signal so that the filter sweep leaves the thump alone.
    cluster.Mix(Synth::Pad({Synth::Note(38), Synth::Note(39), Synth::Note(44), Synth::Note(45), Synth::Note(50)},
                           length, 0.03, 0.1, 20, 1000, rng),
                0.0);
    Synth::Sweep(cluster, Kind::LowPass, 300, 5000, 0.9);
    mix.Mix(cluster, 0.0, 1.3f);
    mix.Mix(Synth::Thump(65, 34, 1.2, 0.9, 0.002), 0.0, 1.0f);
    Signal screech = Synth::NoiseBurst(rng, length, 0.4, 5.0, Kind::BandPass, 1500, 25.0);
    Synth::Sweep(screech, Kind::BandPass, 1500, 3200, 25.0);
    mix.Mix(screech, 0.0, 0.8f, 0.3f);
    Signal out = Hall(mix, 0.8f, 0.3f, 0.0);
    // Resize fixes the length first, so the fade that follows ends exactly at the cut.
    out.Resize(length);
    out.FadeOut(0.08);
    return out;
}

Signal MonsterTrack(Rng& rng) {
    const double beat = 0.4, loop = 32 * beat, fade = 2.0, total = loop + fade;
    Signal mix(2, total);
    // Beats run on past the 32 of the loop to cover the fade. The pattern repeats every 16 beats,
    // so beat 32 matches beat 0 and the extra part agrees with the opening; a new loop length
    // should stay a multiple of 16 beats.
    for (int b = 0; b * beat < total; ++b) {
        const double t = b * beat;
        if (b % 4 == 0 || b % 4 == 2) {
            mix.Mix(Synth::Thump(62, 34, 0.4, 0.3, 0.003), t, 0.9f);
        }
        // An extra, lighter thump half a beat after every second kick.
        if (b % 4 == 2) {
            mix.Mix(Synth::Thump(72, 40, 0.3, 0.2, 0.003), t + 0.2, 0.6f);
        }
        // Driving low ostinato on eighth notes, rising a semitone every second bar.
        const int root = (b / 8) % 2 == 0 ? 38 : 39;
        for (int half = 0; half < 2; ++half) {
            // The second half of each odd beat jumps an octave: beat 3 plays 38 at 1.2 s and 50 at
            // 1.4 s. In beats 8 to 15 the same figure starts from 39.
            mix.Mix(Synth::Piano(Synth::Note(root + (half == 1 && b % 2 == 1 ? 12 : 0)), 0.25, 0.6), t + half * 0.2,
                    0.55f, -0.2f);
        }
        if (b % 8 == 0) {
            Signal m = Synth::Metal(rng.Range(160, 200), {{1.0, 0.5, 1.2}, {2.76, 0.3, 0.8}, {5.4, 0.2, 0.5}}, 1.5);
            mix.Mix(m, t, 0.3f, static_cast<float>(rng.Range(-0.7, 0.7)));
        }
    }
    Signal strings(2, total);
    AddPad(strings, rng, {50, 56}, 0.0, total, 1800, 0.35f, 0.01, 0.01);
    Synth::Tremolo(strings, 10.0, 0.7);
    mix.Mix(strings, 0.0);
    Signal high(2, total);
    AddPad(high, rng, {86, 87}, 0.0, total, 4000, 0.05f, 0.01, 0.01);
    Synth::Tremolo(high, 2.0 / loop, 1.0);
    mix.Mix(high, 0.0);
    Signal out = Hall(mix, 0.75f, 0.25f, 0.0);
    out.MakeLoop(loop, fade);
    return out;
}

// D minor, slow: the way out, with the thing still somewhere behind.
Signal FinalTheme(Rng& rng) {
    const double chord = 8.0, loop = 4 * chord, fade = 4.0, total = loop + fade;
    Signal mix(2, total);
    const std::vector<std::vector<int>> chords = {{50, 53, 57}, {46, 50, 53}, {43, 46, 50}, {45, 49, 52}};
    // Five pads for four chords: the fifth wraps to the first chord and starts at 31 s, so the
    // fade region from 32 s carries the harmony the loop opens with. Each pad starts 1 s early and
    // is 10.5 s long, overlapping the next by 2.5 s, the same as its release. The first start is
    // at -1 s, so its attack is already under way at time 0.
    for (int i = 0; i < 5; ++i) {
        AddPad(mix, rng, chords[static_cast<std::size_t>(i % 4)], i * chord - 1.0, chord + 2.5, 1100, 0.45f, 2.0, 2.5);
    }
    AddPad(mix, rng, {26}, 0.0, total, 180, 0.5f, 0.01, 0.01);
    AddPiano(mix, rng,
             {{1.0, 69, 3.0, 0.4},
              {3.0, 67, 2.0, 0.3},
              {5.0, 65, 3.0, 0.35},
              {9.0, 65, 3.0, 0.4},
              {11.0, 62, 3.0, 0.3},
              {17.0, 62, 2.5, 0.4},
              {19.0, 58, 3.0, 0.3},
              {25.0, 61, 3.0, 0.35},
              {27.0, 64, 2.0, 0.3},
              {29.0, 57, 4.0, 0.3}},
             0.6f);
    Signal out = Hall(mix, 0.88f, 0.35f, 0.0);
    out.MakeLoop(loop, fade);
    return out;
}

Signal Titles(Rng& rng) {
    // Eight chords of 6.5 s make exactly 52 s, two passes through the progression; change these
    // numbers together.
    const double chord = 6.5, length = 52.0;
    Signal mix(2, length);
    const std::vector<std::vector<int>> chords = {{50, 53, 57}, {46, 50, 53}, {48, 52, 55}, {45, 49, 52}};
    for (int i = 0; i < 8; ++i) {
        AddPad(mix, rng, chords[static_cast<std::size_t>(i % 4)], i * chord - 0.5, chord + 2.0, 1300, 0.4f, 1.5, 2.0);
    }
    std::vector<NoteEvent> melody;
    const int line[] = {62, 65, 69, 67, 65, 64, 62, 61, 62, 65, 70, 69, 67, 65, 64, 65, 69, 72, 70, 69, 67, 65, 64, 62};
    for (int i = 0; i < 24; ++i) {
        // Notes start 1.95 s apart but last 2.6 s, so they ring into each other. The last begins
        // at 45.85 s, before the 5 s fade-out starts at 47 s.
        const double t = 1.0 + i * 1.95;
        melody.push_back({t, line[i], 2.6, 0.35 + 0.1 * std::sin(i * 0.7)});
        // Every third note is doubled an octave lower and more softly or equally softly, as 62
        // with 50 at the start, to give the line a bass.
        if (i % 3 == 0) {
            melody.push_back({t, line[i] - 12, 2.6, 0.25});
        }
    }
    AddPiano(mix, rng, melody, 0.65f);
    Signal out = Hall(mix, 0.9f, 0.38f, 0.0);
    out.Resize(length);
    out.FadeIn(1.5);
    out.FadeOut(5.0);
    return out;
}

// A lullaby on a worn music box: the menu's invitation into the dark.
Signal MenuTheme(Rng& rng) {
    const double beat = 0.6, loop = 64 * beat, fade = 3.0, total = loop + fade;
    Signal mix(2, total);
    const int tune[] = {69, 72, 76, 74, 72, 71, 72, 69, 68, 71, 74, 72, 71, 69, 68, 64,
                        69, 72, 76, 77, 76, 74, 72, 74, 71, 68, 71, 74, 72, 71, 69, -1};
    for (int i = 0; i < 32; ++i) {
        // A negative entry is a rest. It must be skipped before the octave shift below, which
        // would turn -1 into the valid note 11.
        if (tune[i] < 0) {
            continue;
        }
        // One note every two beats, 1.2 s, so 32 entries fill the 38.4 s loop exactly. The last
        // sounding note runs from 36.0 to 38.0 s, and the closing rest leaves a gap before the
        // tune returns.
        mix.Mix(MusicBox(Synth::Note(tune[i] + 12), 2.0), i * 2 * beat, 0.3f, 0.25f);
    }
    AddPad(mix, rng, {45, 52}, 0.0, total, 500, 0.35f, 0.01, 0.01);
    Signal wind = Wind(rng, total, 600, 2.0 / loop);
    mix.Mix(wind, 0.0, 0.05f, -0.4f);
    Signal out = Hall(mix, 0.9f, 0.4f, 0.0);
    out.MakeLoop(loop, fade);
    return out;
}

Signal SlideshowStart(Rng& rng) {
    const double length = 46.0;
    Signal mix(2, length);
    AddPad(mix, rng, {38, 45}, 0.0, length, 380, 0.8f, 6.0, 6.0);
    AddPad(mix, rng, {62, 63}, 10.0, 30.0, 1500, 0.1f, 8.0, 8.0);
    // A slow heartbeat under the story.
    for (double t = 2.0; t < length - 4.0; t += 1.6) {
        mix.Mix(Synth::Thump(70, 40, 0.3, 0.18, 0.006), t, 0.5f);
        mix.Mix(Synth::Thump(80, 45, 0.25, 0.14, 0.006), t + 0.27, 0.35f);
    }
    AddPiano(mix, rng, {{6.0, 50, 5.0, 0.3}, {14.0, 53, 5.0, 0.3}, {22.0, 52, 5.0, 0.3}, {30.0, 49, 6.0, 0.35}}, 0.5f);
    Signal out = Hall(mix, 0.9f, 0.35f, 0.0);
    out.Resize(length);
    out.FadeIn(2.0);
    out.FadeOut(5.0);
    return out;
}

Signal SlideshowFinal(Rng& rng) {
    const double chord = 7.0, length = 56.0;
    Signal mix(2, length);
    const std::vector<std::vector<int>> chords = {{45, 48, 52}, {41, 45, 48}, {43, 47, 50}, {40, 44, 47}};
    // Eight chords of 7 s fill the 56 s, with each 9 s pad overlapping the next by 2 s.
    for (int i = 0; i < 8; ++i) {
        AddPad(mix, rng, chords[static_cast<std::size_t>(i % 4)], i * chord - 0.5, chord + 2.0, 1000, 0.45f, 2.0, 2.5);
    }
    std::vector<NoteEvent> melody;
    const int line[] = {64, 72, 71, 69, 65, 64, 62, 64, 67, 71, 72, 71, 69, 68, 69, 64};
    for (int i = 0; i < 16; ++i) {
        // The last of the 16 notes starts at 51.5 s and ends at 55 s, inside the final 6 s
        // fade-out.
        melody.push_back({2.0 + i * 3.3, line[i], 3.5, 0.3});
    }
    AddPiano(mix, rng, melody, 0.6f);
    Signal out = Hall(mix, 0.92f, 0.4f, 0.0);
    out.Resize(length);
    out.FadeIn(2.0);
    out.FadeOut(6.0);
    return out;
}

}  // namespace

void MusicRecipes::Add(std::vector<SoundEntry>& e) {
    auto add = [&e](const char* path, const char* group, Signal (*make)(Rng&)) {
        // The stored callback captures make by value, so it stays valid after this helper is gone.
        // The recipes need only the Rng, so the SoundContext goes unused.
        e.push_back({path, group, 0.7f, 0.12f, [make](Rng& rng, SoundContext&) { return make(rng); }});
    };
    add("Audio/Music/ambient_02", "music-a", Ambient);
    add("Audio/Music/morgue_theme", "music-a", Morgue);
    add("Audio/Music/Monster/monster_intro", "music-b", MonsterIntro);
    add("Audio/Music/Monster/monster_track", "music-b", MonsterTrack);
    add("Audio/Music/final_theme", "music-b", FinalTheme);
    add("Audio/Music/titles-theme-1", "music-c", Titles);
    add("Audio/Music/menu_theme", "music-c", MenuTheme);
    add("Audio/Music/slideshow_start", "music-d", SlideshowStart);
    add("Audio/Music/slideshow_final", "music-d", SlideshowFinal);
}

}  // namespace tools
