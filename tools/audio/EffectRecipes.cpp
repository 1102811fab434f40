/*
 * Synthesises the game's sound effects from code and registers each under its asset path. Add only
 * stores a path, a group, a peak and a function; the recipe runs when that function is called with
 * a random generator. A typical recipe mixes short layers (thumps, noise bursts, ringing partials,
 * creaks) into a dry buffer at onsets given in seconds, then passes the sum through Room. All
 * random draws come from the one generator handed in, so adding, removing or reordering a noisy
 * layer changes what the later layers of that recipe get.
 */
#include "tools/audio/EffectRecipes.h"

#include <cmath>

#include "tools/audio/Reverb.h"
#include "tools/audio/Synth.h"

namespace tools {

namespace {

using Kind = Biquad::Kind;
using P = Synth::Partial;

// Effects stay mono: the game places most of them in the world, and a positioned source needs one
// channel. The room is folded back to mono after the reverb.
Signal Room(const Signal& dry, float size, float damping, float wet, double tail) {
    // Settings are filled by name because the float arguments are easy to swap: size, damping and
    // wet come first, the tail in seconds last.
    Reverb::Settings s;
    s.roomSize = size;
    s.damping = damping;
    s.wet = wet;
    s.tailSeconds = tail;
    Signal out = Reverb::Apply(dry, s).ToMono();
    // The closing fade is never longer than the tail asked for: a tail of 1.3 s gets a 0.3 s fade,
    // PadlockSpin's 0.15 s tail a fade of 0.15 s.
    out.FadeOut(std::min(0.3, tail));
    return out;
}

// A small latch or tumbler. The partials are not whole multiples of f, so it sounds like metal and
// not like a note: 2300 Hz brings 3749 and 6233 Hz along, each higher one given a shorter decay.
Signal Click(Rng& rng, double f, double decay) {
    Signal s = Synth::Metal(f, {{1.0, 1.0, decay}, {1.63, 0.6, decay * 0.7}, {2.71, 0.35, decay * 0.5}}, decay * 2);
    // The burst keeps its 0.03 s whatever the decay. The shortest decay used here, 0.018, still
    // gives a tone of 0.036 s, so the noise ends within it.
    s.Mix(Synth::NoiseBurst(rng, 0.03, 0.0005, 0.01, Kind::HighPass, 2500, 0.7), 0.0, 0.6f);
    return s;
}

// Body, surface noise and a faint knock, with every length derived from decay. DoorSlam's 48 Hz
// and 0.45 give a thump between 76.8 and 48 Hz lasting 0.72 s, a noise of 0.54 s and a knock at
// about 110 Hz. The noise band stays at 900 Hz for every f.
Signal WoodThud(Rng& rng, double f, double decay) {
    Signal s = Synth::Thump(f * 1.6, f, decay * 1.6, decay);
    s.Mix(Synth::NoiseBurst(rng, decay * 1.2, 0.001, decay * 0.5, Kind::LowPass, 900, 0.7), 0.0, 0.9f);
    s.Mix(Synth::Metal(f * 2.3, {{1.0, 0.25, decay * 0.6}, {2.37, 0.1, decay * 0.4}}, decay), 0.0);
    return s;
}

// The heel is three layers: a low thump for the weight, a middle band for the sole and a little
// high grit 4 ms later. The longest layer takes 0.25 s, so the step ends inside the 0.3 s buffer.
Signal FootstepConcrete(Rng& rng) {
    Signal s(1, 0.3);
    s.Mix(Synth::Thump(120, 65, 0.25, 0.11), 0.0, 0.7f);
    s.Mix(Synth::NoiseBurst(rng, 0.22, 0.002, 0.07, Kind::BandPass, 950, 0.8), 0.0, 1.1f);
    s.Mix(Synth::NoiseBurst(rng, 0.12, 0.001, 0.03, Kind::HighPass, 3200, 0.7), 0.004, 0.25f);
    // The toe follows the heel: a softer second contact.
    s.Mix(Synth::NoiseBurst(rng, 0.12, 0.003, 0.04, Kind::BandPass, 1400, 1.0), 0.055, 0.45f);
    return Room(s, 0.45f, 0.5f, 0.12f, 0.25);
}

Signal FootstepTile(Rng& rng) {
    Signal s(1, 0.25);
    s.Mix(Synth::Thump(170, 95, 0.15, 0.06), 0.0, 0.5f);
    s.Mix(Synth::NoiseBurst(rng, 0.08, 0.0005, 0.022, Kind::BandPass, 2600, 1.4), 0.0, 1.2f);
    // Partials at 1850, about 2720 and about 3940 Hz die within hundredths of a second, which
    // gives the tile its hard tick without a lasting ring.
    s.Mix(Synth::Metal(1850, {{1.0, 0.25, 0.07}, {1.47, 0.15, 0.05}, {2.13, 0.1, 0.04}}, 0.12), 0.0);
    s.Mix(Synth::NoiseBurst(rng, 0.06, 0.0005, 0.015, Kind::BandPass, 3300, 1.6), 0.05, 0.5f);
    // Hard walls and tiles: a brighter, longer room than the wards.
    return Room(s, 0.78f, 0.2f, 0.28f, 0.5);
}

// Two beats, the second 0.27 s after the first and softer. It ends by about 0.52 s and the rest of
// the 0.8 s stays silent, the pause before a repeat. There is no Room here, so the length stays as
// set.
Signal Heartbeat(Rng& rng) {
    Signal s(1, 0.8);
    Signal lub = Synth::Thump(95, 42, 0.3, 0.16, 0.008);
    lub.Mix(Synth::NoiseBurst(rng, 0.12, 0.004, 0.05, Kind::LowPass, 260, 0.9), 0.0, 0.8f);
    Signal dub = Synth::Thump(115, 52, 0.25, 0.12, 0.006);
    dub.Mix(Synth::NoiseBurst(rng, 0.1, 0.003, 0.04, Kind::LowPass, 320, 0.9), 0.0, 0.7f);
    s.Mix(lub, 0.0, 1.0f);
    s.Mix(dub, 0.27, 0.75f);
    // Filtering comes before saturation on purpose: the distortion adds overtones above 400 Hz,
    // and a low-pass placed after it would take them away again.
    Synth::Filter(s, Kind::LowPass, 400, 0.7);
    // Played at a fraction of a percent of full volume: make it dense so it still reads.
    s.Saturate(2.2f);
    // Without Room's closing fade the recipe has to bring its own end down to zero.
    s.FadeOut(0.05);
    return s;
}

// The latch clicks first, then the leaf starts to move at 0.08 s. The creak's first list sets how
// fast it ticks, rising from 12 to 150 and slowing to 15, as a door that gathers speed and comes
// to rest; the second list sets its resonances.
Signal DoorOpening(Rng& rng) {
    Signal s(1, 1.3);
    s.Mix(Click(rng, 2300, 0.04), 0.0, 0.7f);
    Signal creak = Synth::Creak(rng, 1.05, {12, 55, 150, 110, 70, 35, 15}, {520, 1130, 1870, 2950}, 0.35);
    creak.FadeIn(0.15);
    creak.FadeOut(0.3);
    s.Mix(creak, 0.08, 1.0f);
    Signal groan = Synth::NoiseBurst(rng, 1.0, 0.3, 0.9, Kind::LowPass, 300, 1.0);
    s.Mix(groan, 0.1, 0.25f);
    return Room(s, 0.6f, 0.4f, 0.18f, 0.6);
}

Signal DoorClosing(Rng& rng) {
    Signal s(1, 1.3);
    Signal creak = Synth::Creak(rng, 0.9, {25, 95, 60, 25}, {480, 1060, 1790}, 0.3);
    creak.FadeIn(0.1);
    creak.FadeOut(0.25);
    s.Mix(creak, 0.0, 0.7f);
    // Timed against the creak, which lasts 0.9 s: the leaf meets the frame at 0.93 s and the latch
    // snaps in at 0.97 s. Change the creak's length and both have to move with it.
    s.Mix(WoodThud(rng, 62, 0.22), 0.93, 1.0f);
    s.Mix(Click(rng, 2100, 0.035), 0.97, 0.6f);
    return Room(s, 0.62f, 0.4f, 0.2f, 0.7);
}

Signal DoorSlam(Rng& rng) {
    Signal s(1, 1.0);
    // The air rushes for 0.22 s and the blow lands at 0.2 s, so the two overlap slightly and no
    // gap opens before the impact.
    Signal whoosh = Synth::NoiseBurst(rng, 0.22, 0.18, 0.1, Kind::BandPass, 500, 0.8);
    Synth::Sweep(whoosh, Kind::BandPass, 300, 1400, 0.9);
    s.Mix(whoosh, 0.0, 0.35f);
    s.Mix(WoodThud(rng, 48, 0.45), 0.2, 1.0f);
    s.Mix(Synth::NoiseBurst(rng, 0.5, 0.001, 0.2, Kind::LowPass, 1600, 0.7), 0.2, 0.7f);
    // The frame and its glass panel rattle after the blow.
    for (int i = 0; i < 5; ++i) {
        // Five rattles 45 ms apart, from 0.23 to 0.41 s, at random pitches and falling gains: 0.6,
        // 0.3, 0.2, 0.15, 0.12.
        s.Mix(Synth::Metal(rng.Range(600, 900), {{1.0, 0.3, 0.06}, {2.2, 0.2, 0.04}, {3.9, 0.1, 0.03}}, 0.1),
              0.23 + 0.045 * i, static_cast<float>(0.6 / (1 + i)));
    }
    s.Mix(Click(rng, 1900, 0.05), 0.21, 0.7f);
    Signal out = Room(s, 0.88f, 0.3f, 0.35f, 1.3);
    // Saturating after the reverb lifts the quiet tail against the blow, so the slam seems to fill
    // the corridor.
    out.Saturate(1.6f);
    return out;
}

Signal DoorNeedKey(Rng& rng) {
    Signal s(1, 0.7);
    // The gaps are uneven (0.09, 0.12, 0.09, 0.12 s) and each pull gets its own pitch and
    // strength, so it sounds like a hand and not a machine.
    const double times[] = {0.0, 0.09, 0.21, 0.3, 0.42};
    for (double t : times) {
        const double f = rng.Range(1150, 1450);
        s.Mix(Synth::Metal(f, {{1.0, 0.6, 0.05}, {1.73, 0.4, 0.04}, {2.9, 0.3, 0.03}, {4.1, 0.2, 0.02}}, 0.1), t,
              static_cast<float>(rng.Range(0.6, 1.0)));
        s.Mix(Synth::NoiseBurst(rng, 0.05, 0.0005, 0.015, Kind::BandPass, 2000, 1.0), t, 0.6f);
        // The leaf knocks against its frame each time the handle is pulled.
        s.Mix(Synth::Thump(140, 85, 0.1, 0.05), t + 0.01, 0.5f);
    }
    return Room(s, 0.5f, 0.4f, 0.15f, 0.35);
}

Signal KeyUnlock(Rng& rng) {
    Signal s(1, 0.9);
    Signal scrape = Synth::NoiseBurst(rng, 0.28, 0.05, 0.25, Kind::BandPass, 3800, 4.0);
    // The burst is already band-limited when it arrives; this second, moving band slides from 3000
    // to 5200 Hz, which makes the steady hiss sound like a key pushed in.
    Synth::Sweep(scrape, Kind::BandPass, 3000, 5200, 5.0);
    s.Mix(scrape, 0.0, 0.6f);
    // The scrape is over at 0.28 s, a tumbler clicks at 0.38 s and the bolt falls at 0.55 s; the
    // silences between them keep the three stages apart.
    s.Mix(Click(rng, 3100, 0.03), 0.38, 0.7f);
    s.Mix(Synth::Metal(1450, {{1.0, 0.7, 0.12}, {2.05, 0.4, 0.08}, {3.3, 0.2, 0.05}}, 0.25), 0.55, 1.0f);
    s.Mix(Synth::Thump(220, 130, 0.12, 0.06), 0.55, 0.7f);
    return Room(s, 0.5f, 0.4f, 0.15f, 0.4);
}

// Shared by both directions, with the layers scaled by seconds. The buffer has 0.3 s to spare,
// enough for the closing thud, which begins at 0.5 s of a 0.55 s slide and lasts 0.19 s.
Signal DrawerSlide(Rng& rng, double seconds, bool closing) {
    Signal s(1, seconds + 0.3);
    Signal slide = Synth::NoiseBurst(rng, seconds, seconds * 0.3, seconds * 2.0, Kind::LowPass, 750, 1.0);
    Synth::Tremolo(slide, 37.0, 0.6);
    slide.FadeOut(seconds * 0.35);
    s.Mix(slide, 0.0, 0.9f);
    Signal creak = Synth::Creak(rng, seconds * 0.8, {30, 85, 40}, {820, 1610, 2450}, 0.4);
    creak.FadeIn(0.1);
    creak.FadeOut(0.2);
    s.Mix(creak, 0.05, 0.45f);
    // Closing ends in a full, deeper knock (95 Hz, gain 1.0); opening only bumps its stop (130 Hz,
    // gain 0.4).
    s.Mix(WoodThud(rng, closing ? 95 : 130, closing ? 0.12 : 0.06), seconds - 0.05, closing ? 1.0f : 0.4f);
    return Room(s, 0.4f, 0.5f, 0.12f, 0.3);
}

Signal Death(Rng& rng) {
    // Two channels, unlike the other recipes. For the same reason it calls Reverb directly below:
    // Room would fold the result to mono.
    Signal s(2, 4.0);
    Signal fall = Synth::Thump(70, 33, 1.0, 0.7, 0.01);
    fall.Mix(Synth::NoiseBurst(rng, 0.6, 0.002, 0.25, Kind::LowPass, 700, 0.7), 0.0, 0.8f);
    s.Mix(fall, 0.05, 1.0f);
    Signal boom = Synth::Pad({36.7, 38.9, 55.0}, 3.5, 0.02, 2.8, 18, 420, rng);
    s.Mix(boom, 0.05, 1.3f);
    // Fading consciousness: a thin ringing that rises out of the blow.
    Signal ring = Synth::Metal(3150, {{1.0, 0.08, 30.0}}, 3.4);
    // With a decay of 30 s the tone hardly falls in its 3.4 s, so these two fades alone give it
    // its shape. Mixed in at 0.5 s it ends at 3.9 s, just inside the buffer.
    ring.FadeIn(1.2);
    ring.FadeOut(1.4);
    s.Mix(ring, 0.5, 1.0f);
    Reverb::Settings r;
    r.roomSize = 0.9f;
    r.wet = 0.35f;
    r.tailSeconds = 1.0;
    Signal out = Reverb::Apply(s, r);
    out.FadeOut(0.8);
    return out;
}

Signal Pickup(Rng& rng) {
    Signal s(1, 0.6);
    // Onset, pitch and strength are all drawn afresh for each clink, so the seven scatter over the
    // first 0.32 s without a rhythm.
    for (int i = 0; i < 7; ++i) {
        const double t = rng.Range(0.0, 0.32);
        s.Mix(Synth::Metal(rng.Range(2700, 4300),
                           {{1.0, 0.5, 0.22}, {2.32, 0.3, 0.14}, {4.25, 0.2, 0.09}, {6.63, 0.1, 0.06}}, 0.35),
              t, static_cast<float>(rng.Range(0.4, 1.0)));
    }
    s.Mix(Synth::NoiseBurst(rng, 0.3, 0.01, 0.15, Kind::HighPass, 4000, 0.7), 0.0, 0.25f);
    return Room(s, 0.4f, 0.4f, 0.12f, 0.3);
}

// One rustle: band-limited noise under a half-sine swell, with random single-sample spikes as
// crackle. The length and the density are what tell one sheet movement from another.
Signal Paper(Rng& rng, double seconds, double density) {
    Signal s(1, seconds);
    auto& out = s.Channel(0);
    Biquad band(Kind::BandPass, 3200, 0.8);
    // Despite its name this is a high-pass: it strips what lies below 900 Hz from noise and
    // crackle alike.
    Biquad low(Kind::HighPass, 900, 0.7);
    double env = 0.0;
    for (std::size_t i = 0; i < out.size(); ++i) {
        const double t = static_cast<double>(i) / static_cast<double>(out.size());
        const double shape = std::sin(3.14159 * t);
        // Follows the swell with a lag of about 500 samples, or 11 ms, so the noise level starts
        // from zero and moves without steps.
        env += (shape - env) * 0.002;
        float x = band.Process(rng.Noise()) * static_cast<float>(0.35 * env);
        // The chance is per sample, so dividing by the sample rate makes it independent of that
        // rate: at the top of the swell a density of 0.35 gives about 350 crackles a second. The
        // swell governs how often they come, not how loud they are.
        if (rng.Uniform() < density * shape / Signal::SampleRate * 1000.0) {
            x += static_cast<float>(rng.Range(-1.0, 1.0));  // crackle
        }
        out[i] = low.Process(x);
    }
    Synth::Tremolo(s, 17.0, 0.5);
    return s;
}

Signal OpenNote(Rng& rng) {
    Signal s(1, 0.7);
    // The sheet unfolds for 0.55 s, and a shorter, denser flick begins at 0.35 s, before the first
    // has died away.
    s.Mix(Paper(rng, 0.55, 0.35), 0.0, 1.0f);
    s.Mix(Paper(rng, 0.25, 0.6), 0.35, 0.7f);
    return Room(s, 0.35f, 0.5f, 0.08f, 0.2);
}

Signal CloseNote(Rng& rng) {
    Signal s(1, 0.45);
    s.Mix(Paper(rng, 0.2, 0.8), 0.0, 1.0f);
    s.Mix(Paper(rng, 0.18, 0.9), 0.16, 0.9f);
    Signal out = Room(s, 0.35f, 0.5f, 0.08f, 0.15);
    // Played at 5 % volume: dense enough to be heard.
    out.Saturate(2.0f);
    return out;
}

// A lower depth makes a bigger lock: 0.85 brings the ring from 880 down to 748 Hz, and the click
// and thump fall with it. The loose rattle afterwards keeps its own pitch range, and no length
// changes.
Signal ShacklePop(Rng& rng, double depth) {
    Signal s(1, 0.8);
    s.Mix(Click(rng, 2600 * depth, 0.03), 0.0, 0.8f);
    s.Mix(Synth::Metal(880 * depth, {{1.0, 0.8, 0.3}, {2.11, 0.5, 0.2}, {3.72, 0.3, 0.12}, {5.3, 0.15, 0.08}}, 0.5),
          0.06, 1.0f);
    s.Mix(Synth::Thump(190 * depth, 120 * depth, 0.12, 0.07), 0.06, 0.8f);
    for (int i = 0; i < 3; ++i) {
        s.Mix(Synth::Metal(rng.Range(1800, 2400), {{1.0, 0.3, 0.04}, {1.9, 0.2, 0.03}}, 0.08), 0.15 + 0.07 * i,
              static_cast<float>(0.5 / (1 + i)));
    }
    return Room(s, 0.5f, 0.3f, 0.15f, 0.3);
}

Signal PadlockSpin(Rng& rng) {
    Signal s(1, 0.25);
    for (int i = 0; i < 4; ++i) {
        // Each notch is lower and softer than the last: 3400, 3250, 3100 and 2950 Hz at gains 1.0,
        // 0.82, 0.64 and 0.46, as a wheel that runs down.
        s.Mix(Click(rng, 3400 - 150 * i, 0.018), 0.045 * i, static_cast<float>(1.0 - 0.18 * i));
    }
    return Room(s, 0.3f, 0.4f, 0.1f, 0.15);
}

Signal PadlockInteract(Rng& rng) {
    Signal s(1, 0.7);
    const double times[] = {0.0, 0.12, 0.3};
    for (double t : times) {
        // Each ring lasts 0.45 s, longer than the gaps of 0.12 and 0.18 s, so the knocks run into
        // one another like a lock swinging on its hasp.
        s.Mix(Synth::Metal(rng.Range(620, 1050), {{1.0, 0.6, 0.3}, {2.45, 0.4, 0.18}, {4.1, 0.2, 0.1}}, 0.45), t,
              static_cast<float>(rng.Range(0.6, 1.0)));
        s.Mix(Synth::NoiseBurst(rng, 0.06, 0.0005, 0.02, Kind::BandPass, 2500, 1.0), t, 0.5f);
    }
    return Room(s, 0.45f, 0.4f, 0.15f, 0.35);
}

Signal MonsterStep(Rng& rng) {
    Signal s(1, 0.6);
    s.Mix(Synth::Thump(58, 31, 0.5, 0.32, 0.01), 0.0, 1.0f);
    s.Mix(Synth::NoiseBurst(rng, 0.35, 0.004, 0.18, Kind::LowPass, 520, 0.8), 0.0, 0.8f);
    Signal squelch = Synth::NoiseBurst(rng, 0.14, 0.01, 0.1, Kind::BandPass, 300, 3.0);
    // A narrow band gliding up from 280 to 950 Hz is what turns plain noise into something wet.
    Synth::Sweep(squelch, Kind::BandPass, 280, 950, 4.0);
    s.Mix(squelch, 0.02, 0.5f);
    // Something drags behind each footfall.
    Signal drag = Synth::NoiseBurst(rng, 0.35, 0.15, 0.4, Kind::BandPass, 1200, 2.0);
    drag.FadeOut(0.15);
    s.Mix(drag, 0.12, 0.22f);
    // The monster replays this every 0.8 s on one source: the whole step, tail included, must
    // end before the next one restarts it.
    Signal out = Room(s, 0.6f, 0.5f, 0.2f, 0.15);
    // The 0.6 s step and its 0.15 s tail make 0.75 s, which leaves 0.05 s before the next. The
    // fade comes after the cut so that the new end falls to zero.
    out.Resize(0.75);
    out.FadeOut(0.12);
    return out;
}

// A throat that rattles: a low buzz of glottal pulses (a creak train through low resonances)
// under breath noise, both shaped by `envelope` seconds of swell.
Signal ThroatRattle(Rng& rng, double seconds, double rateFrom, double rateTo, double formant) {
    // The pulse rate goes from rateFrom to rateTo and back to 0.9 of rateFrom: 27, 19, then 24.3.
    // The resonances and the breath all hang on formant, so 300 gives 135, 300 and 690 Hz with air
    // around 480 Hz.
    Signal s(1, seconds);
    Signal buzz =
        Synth::Creak(rng, seconds, {rateFrom, rateTo, rateFrom * 0.9}, {formant * 0.45, formant, formant * 2.3}, 0.6);
    s.Mix(buzz, 0.0, 0.9f);
    Signal air = Synth::NoiseBurst(rng, seconds, seconds * 0.35, seconds * 0.9, Kind::BandPass, formant * 1.6, 1.2);
    Synth::Tremolo(air, rateFrom * 0.5, 0.55);
    s.Mix(air, 0.0, 0.7f);
    // The fades take 30 % and 40 % of the length, so a rattle of 1.8 s swells for 0.54 s, holds
    // for 0.54 s and dies over 0.72 s.
    s.FadeIn(seconds * 0.3);
    s.FadeOut(seconds * 0.4);
    return s;
}

// The monster's breathing while it hunts: a long wet inhale through the teeth, then a rattling
// exhale, looped. Heard before the monster is seen, so it carries low and rough.
Signal MonsterBreath(Rng& rng) {
    const double loop = 3.4;
    Signal s(1, loop + 0.3);
    Signal inhale = Synth::NoiseBurst(rng, 1.3, 0.9, 0.5, Kind::BandPass, 1900, 1.6);
    Synth::Sweep(inhale, Kind::BandPass, 900, 2600, 2.0);
    Synth::Tremolo(inhale, 19.0, 0.35);
    s.Mix(inhale, 0.05, 0.55f);
    // A faint rattle lies under the inhale and ends with it at 1.35 s. The exhale starts at 1.45
    // s, so the breath catches for a tenth of a second between them.
    s.Mix(ThroatRattle(rng, 1.2, 34, 26, 380), 0.15, 0.35f);
    s.Mix(ThroatRattle(rng, 1.8, 27, 19, 300), 1.45, 1.0f);
    Signal exhale = Synth::NoiseBurst(rng, 1.7, 0.08, 1.2, Kind::LowPass, 700, 0.9);
    s.Mix(exhale, 1.45, 0.6f);
    s.Saturate(1.6f);
    s = Room(s, 0.5f, 0.5f, 0.18f, 0.3);
    // Room's tail changes the length, so it is set back to the loop plus the 0.3 s overlap that
    // MakeLoop is given. The three figures belong together: change the overlap in one place and it
    // must change in the others.
    s.Resize(loop + 0.3);
    s.MakeLoop(loop, 0.3);
    return s;
}

// A growl as it closes in and as it strikes: the rattle pitched up into a snarl and down again.
Signal MonsterGrowl(Rng& rng, double pitch) {
    // Pitch scales the pulse rate, the resonances, the sweep, the tremolo and the thump but no
    // duration, so 0.82 sounds like a larger throat and not like a slower growl.
    Signal s(1, 2.0);
    s.Mix(ThroatRattle(rng, 1.6, 42 * pitch, 24 * pitch, 420 * pitch), 0.0, 1.0f);
    Signal snarl = Synth::NoiseBurst(rng, 1.2, 0.15, 0.9, Kind::BandPass, 800, 3.0);
    Synth::Sweep(snarl, Kind::BandPass, 500 * pitch, 1500 * pitch, 4.0);
    Synth::Tremolo(snarl, 31.0 * pitch, 0.85);
    s.Mix(snarl, 0.1, 0.6f);
    s.Mix(Synth::Thump(70 * pitch, 38 * pitch, 1.2, 0.9, 0.08), 0.05, 0.5f);
    s.Saturate(2.4f);
    return Room(s, 0.6f, 0.45f, 0.22f, 0.4);
}

// The swing takes 0.16 s and the blow lands at 0.15 s, with the tearing 10 ms behind it. Pitch
// moves blow and tear together, while sweepTo alone sets how high the swing rises.
Signal MonsterHit(Rng& rng, double pitch, double sweepTo) {
    Signal s(1, 0.7);
    Signal whoosh = Synth::NoiseBurst(rng, 0.16, 0.12, 0.05, Kind::BandPass, 600, 1.0);
    Synth::Sweep(whoosh, Kind::BandPass, 400, sweepTo, 1.5);
    s.Mix(whoosh, 0.0, 0.5f);
    s.Mix(Synth::Thump(100 * pitch, 45 * pitch, 0.4, 0.22, 0.002), 0.15, 1.0f);
    s.Mix(Synth::NoiseBurst(rng, 0.3, 0.001, 0.11, Kind::BandPass, 750 * pitch, 0.8), 0.15, 0.9f);
    // Tearing: bursts through a wandering band.
    Signal tear = Synth::NoiseBurst(rng, 0.25, 0.005, 0.16, Kind::BandPass, 1500, 2.0);
    // Falls while the whoosh rises: at pitch 0.8 the band goes from 1920 down to 720 Hz.
    Synth::Sweep(tear, Kind::BandPass, 2400 * pitch, 900 * pitch, 3.0);
    Synth::Tremolo(tear, 45.0 * pitch, 0.8);
    s.Mix(tear, 0.16, 0.6f);
    Signal out = Room(s, 0.5f, 0.5f, 0.15f, 0.3);
    out.Saturate(1.8f);
    return out;
}

// Left without Room: a reverb tail would outlast the 0.08 s click and smear quick presses in a
// menu.
Signal UiClick(Rng& rng) {
    Signal s(1, 0.08);
    s.Mix(Synth::NoiseBurst(rng, 0.05, 0.0005, 0.012, Kind::BandPass, 2800, 1.3), 0.0, 1.0f);
    s.Mix(Synth::Thump(1100, 800, 0.05, 0.02, 0.0005), 0.0, 0.35f);
    s.FadeOut(0.01);
    return s;
}

Signal UiSelect(Rng& rng) {
    Signal s(1, 0.35);
    s.Mix(Synth::Metal(392, {{1.0, 1.0, 0.22}, {2.0, 0.3, 0.12}, {3.01, 0.12, 0.08}}, 0.3), 0.0, 1.0f);
    // The second tone is a fifth above the first (587.3 / 392 is about 1.5) and enters 45 ms
    // later, so the ear hears a small rising step.
    s.Mix(Synth::Metal(587.3, {{1.0, 0.6, 0.2}, {2.0, 0.2, 0.1}}, 0.3), 0.045, 0.7f);
    s.Mix(Synth::NoiseBurst(rng, 0.02, 0.0005, 0.006, Kind::BandPass, 3000, 1.0), 0.0, 0.2f);
    return Room(s, 0.4f, 0.5f, 0.12f, 0.2);
}

Signal MorgueKnife(Rng& rng) {
    Signal s(1, 2.2);
    const double strokes[] = {0.15, 0.95};
    for (double t : strokes) {
        Signal stroke = Synth::NoiseBurst(rng, 0.5, 0.2, 0.6, Kind::BandPass, 4000, 5.0);
        Synth::Sweep(stroke, Kind::BandPass, 3000, 6500, 7.0);
        stroke.FadeOut(0.12);
        s.Mix(stroke, t, 1.0f);
        // The blade rings 0.45 s into each stroke, while the stroke is fading out, as if it had
        // just left the stone.
        s.Mix(Synth::Metal(2950, {{1.0, 0.3, 0.9}, {2.41, 0.15, 0.6}, {3.93, 0.08, 0.4}}, 1.0), t + 0.45, 0.5f);
    }
    s.Mix(Synth::Metal(1320, {{1.0, 0.5, 0.5}, {2.76, 0.3, 0.3}, {5.4, 0.15, 0.2}}, 0.6), 1.75, 0.8f);
    return Room(s, 0.82f, 0.2f, 0.3f, 1.0);
}

Signal DoorKnock(Rng& rng) {
    Signal s(1, 1.4);
    const double times[] = {0.0, 0.27, 0.54, 1.05};
    for (std::size_t i = 0; i < 4; ++i) {
        // Three knocks 0.27 s apart, then a pause of 0.51 s and a last one that is lower, longer
        // and louder.
        s.Mix(WoodThud(rng, i == 3 ? 120 : 150, i == 3 ? 0.14 : 0.09), times[i], i == 3 ? 1.0f : 0.8f);
    }
    // Heard through the door: the highs are gone.
    Synth::Filter(s, Kind::LowPass, 1300, 0.7);
    return Room(s, 0.6f, 0.5f, 0.18f, 0.6);
}

Signal ClawScrape(Rng& rng) {
    Signal s(1, 2.0);
    const double bands[][2] = {{2200, 2650}, {3150, 2800}, {4300, 4750}};
    for (const auto& b : bands) {
        Signal screech = Synth::NoiseBurst(rng, 1.5, 0.2, 2.5, Kind::BandPass, b[0], 30.0);
        // Very narrow bands make the noise whistle. Two glide up and the middle one glides down,
        // and each has its own tremolo rate and start, so they never move as one tone.
        Synth::Sweep(screech, Kind::BandPass, b[0], b[1], 35.0);
        Synth::Tremolo(screech, rng.Range(19, 27), 0.7);
        screech.FadeOut(0.4);
        s.Mix(screech, rng.Range(0.0, 0.1), 1.0f);
    }
    Signal scrape = Synth::NoiseBurst(rng, 1.4, 0.1, 2.0, Kind::BandPass, 1800, 1.0);
    scrape.FadeOut(0.4);
    s.Mix(scrape, 0.0, 0.2f);
    return Room(s, 0.85f, 0.3f, 0.3f, 1.0);
}

Signal MetalBang(Rng& rng) {
    Signal s(1, 3.0);
    // The ratios are those of a freely ringing bar. On 140 Hz they reach about 1868 Hz, so the
    // low-pass at 2200 Hz below dulls the noise far more than the ring.
    s.Mix(Synth::Metal(140, {{1.0, 0.8, 2.2}, {2.76, 0.5, 1.5}, {5.4, 0.3, 0.9}, {8.93, 0.2, 0.5}, {13.34, 0.1, 0.3}},
                       3.0),
          0.0, 1.0f);
    s.Mix(Synth::Thump(80, 45, 0.6, 0.4), 0.0, 0.8f);
    s.Mix(Synth::NoiseBurst(rng, 0.2, 0.001, 0.08, Kind::BandPass, 1500, 0.8), 0.0, 0.5f);
    // Far away down a corridor: dull and mostly room.
    Synth::Filter(s, Kind::LowPass, 2200, 0.7);
    return Room(s, 0.92f, 0.35f, 0.45f, 1.6);
}

Signal Growl(Rng& rng) {
    Signal s(1, 2.0);
    auto& out = s.Channel(0);
    double phase = 0.0;
    double wobble = 0.0;
    for (std::size_t i = 0; i < out.size(); ++i) {
        const double t = static_cast<double>(i) / Signal::SampleRate;
        // Noise smoothed over about 1000 samples, or 23 ms, becomes a slow drift that keeps the
        // pitch from sounding mechanical.
        wobble += (rng.Noise() * 0.5 - wobble) * 0.001;
        const double f = 68.0 + 10.0 * std::sin(t * 2.1) + 25.0 * wobble;
        // The phase is summed step by step because f changes all the time; computing it from t
        // directly would make the wave jump. The wrap to [0, 1) lets the line below map it to a
        // sawtooth from -1 to 1.
        phase += f / Signal::SampleRate;
        phase -= std::floor(phase);
        out[i] = static_cast<float>(2.0 * phase - 1.0) * 0.6f + rng.Noise() * 0.25f;
    }
    // Two formants give it a throat.
    Signal a = s, b = s;
    Synth::Filter(a, Kind::BandPass, 480, 4.0);
    Synth::Filter(b, Kind::BandPass, 950, 5.0);
    Signal voiced(1, 2.0);
    voiced.Mix(a, 0.0, 1.0f);
    voiced.Mix(b, 0.0, 0.7f);
    voiced.FadeIn(0.25);
    voiced.FadeOut(0.7);
    return Room(voiced, 0.8f, 0.4f, 0.3f, 1.0);
}

Signal Sting(Rng& rng) {
    Signal s(1, 2.4);
    // Notes 48 and 49, and 54 and 55, are neighbours and rub against each other, which is where
    // the harshness comes from.
    s.Mix(Synth::Pad({Synth::Note(48), Synth::Note(49), Synth::Note(54), Synth::Note(55), Synth::Note(61)}, 2.2, 0.01,
                     1.8, 14, 3200, rng),
          0.0, 1.4f);
    s.Mix(Synth::Thump(65, 35, 0.9, 0.6), 0.0, 0.8f);
    return Room(s, 0.85f, 0.3f, 0.35f, 1.3);
}

Signal SomethingScary(Rng& rng) {
    Signal s(1, 3.6);
    // A reversed room swell that pulls into a low dissonant hit.
    Signal swell = Room(Synth::NoiseBurst(rng, 0.3, 0.001, 0.2, Kind::BandPass, 900, 0.8), 0.9f, 0.3f, 1.0f, 1.4);
    // Turned round, the dying reverb becomes a rise, and Room's closing fade becomes a soft start.
    Synth::Reverse(swell);
    s.Mix(swell, 0.0, 0.8f);
    // Read from the swell itself, so the hit lands exactly where the rise stops even if the room's
    // tail is changed.
    const double hit = swell.Seconds();
    s.Mix(Synth::Pad({Synth::Note(33), Synth::Note(34), Synth::Note(40)}, 1.8, 0.01, 1.5, 20, 600, rng), hit, 1.2f);
    s.Mix(Synth::Metal(220, {{1.0, 0.3, 1.6}, {2.76, 0.2, 1.1}, {5.4, 0.1, 0.7}}, 1.8), hit, 1.0f);
    return Room(s, 0.85f, 0.35f, 0.3f, 1.0);
}

Signal EnterIntoHorror(Rng& rng) {
    Signal s(1, 3.0);
    s.Mix(Synth::Thump(55, 30, 2.4, 1.6, 0.01), 0.0, 1.0f);
    Signal whoosh = Synth::NoiseBurst(rng, 2.0, 0.05, 1.8, Kind::BandPass, 2000, 1.2);
    // Falls from 3000 to 180 Hz over two seconds, drawing the ear down into the low pad and thump
    // that start with it.
    Synth::Sweep(whoosh, Kind::BandPass, 3000, 180, 1.5);
    s.Mix(whoosh, 0.0, 0.8f);
    s.Mix(Synth::Pad({Synth::Note(36), Synth::Note(37), Synth::Note(43)}, 2.6, 0.02, 2.0, 22, 900, rng), 0.0, 1.0f);
    Signal out = Room(s, 0.85f, 0.35f, 0.3f, 0.6);
    // The game plays this at 2 % volume: squeeze it loud.
    out.Saturate(3.0f);
    return out;
}

Signal FinalSound(Rng& rng) {
    Signal s(1, 3.5);
    // The high cluster and the low pair of the next pad lie three octaves apart; the screech
    // sweeps through from 2100 to 3600 Hz on top of them.
    s.Mix(Synth::Pad({Synth::Note(72), Synth::Note(73), Synth::Note(78), Synth::Note(79), Synth::Note(84)}, 2.6, 0.004,
                     2.2, 25, 6500, rng),
          0.0, 1.2f);
    s.Mix(Synth::Pad({Synth::Note(36), Synth::Note(42)}, 3.0, 0.005, 2.6, 12, 500, rng), 0.0, 1.3f);
    s.Mix(Synth::Thump(70, 32, 1.2, 0.9, 0.002), 0.0, 1.0f);
    Signal screech = Synth::NoiseBurst(rng, 2.2, 0.01, 3.0, Kind::BandPass, 2000, 20.0);
    Synth::Sweep(screech, Kind::BandPass, 2100, 3600, 25.0);
    Synth::Tremolo(screech, 11.0, 0.5);
    screech.FadeOut(0.9);
    s.Mix(screech, 0.0, 1.0f);
    Signal out = Room(s, 0.9f, 0.3f, 0.35f, 1.2);
    out.Saturate(2.0f);
    return out;
}

}  // namespace

// Appends to the list without clearing it, and synthesises nothing itself.
void EffectRecipes::Add(std::vector<SoundEntry>& e) {
    auto add = [&e](const char* path, const char* group, float peak, Signal (*make)(Rng&)) {
        // The stored function copies only the recipe's pointer, so it stays valid after Add
        // returns. The sound context is ignored: these recipes need nothing but the generator.
        e.push_back({path, group, peak, 0.2f, [make](Rng& rng, SoundContext&) { return make(rng); }});
    };
    // Peaks: clips the game plays at a few percent of full volume are at full peak and dense;
    // the ones it plays at full volume leave headroom.
    add("Audio/Sounds/Footstep Sounds/footstep", "effects-a", 0.95f, FootstepConcrete);
    add("Audio/Sounds/Footstep Sounds/tile-step", "effects-a", 0.95f, FootstepTile);
    add("Audio/Sounds/heartbeat", "effects-a", 0.95f, Heartbeat);
    add("Audio/Sounds/Door_sounds/sound_door_opening", "effects-a", 0.92f, DoorOpening);
    add("Audio/Sounds/Door_sounds/sound_door_closing", "effects-a", 0.92f, DoorClosing);
    add("Audio/Sounds/Door_sounds/sound_door_fastClose", "effects-a", 0.9f, DoorSlam);
    add("Audio/Sounds/Door_sounds/sound_door_needKey", "effects-a", 0.92f, DoorNeedKey);
    add("Audio/Sounds/Door_sounds/sound_door_key_unlock", "effects-a", 0.92f, KeyUnlock);
    // Recipes with extra parameters are wrapped in lambdas that capture nothing, since only those
    // convert to the plain function pointer that add takes; the values have to be written inside.
    add("Audio/Sounds/commode-door-open", "effects-a", 0.85f, [](Rng& rng) { return DrawerSlide(rng, 0.7, false); });
    add("Audio/Sounds/commode-door-close", "effects-a", 0.85f, [](Rng& rng) { return DrawerSlide(rng, 0.55, true); });
    add("Audio/Sounds/death", "effects-b", 0.8f, Death);
    add("Audio/Sounds/Interaction_sounds/sound_pickup", "effects-b", 0.7f, Pickup);
    add("Audio/Sounds/Interaction_sounds/open_note", "effects-b", 0.9f, OpenNote);
    add("Audio/Sounds/Interaction_sounds/close_note", "effects-b", 0.95f, CloseNote);
    add("Audio/Sounds/Interaction_sounds/padlock_unlock", "effects-b", 0.85f,
        [](Rng& rng) { return ShacklePop(rng, 1.0); });
    add("Audio/Sounds/Padlock/padlock_unlock", "effects-b", 0.85f, [](Rng& rng) { return ShacklePop(rng, 0.85); });
    add("Audio/Sounds/Padlock/padlock_spin", "effects-b", 0.9f, PadlockSpin);
    add("Audio/Sounds/Padlock/padlock_interact", "effects-b", 0.9f, PadlockInteract);
    add("Audio/Sounds/monster-step", "effects-b", 0.9f, MonsterStep);
    add("Audio/Sounds/Monster/monster-breath", "effects-c", 0.9f, MonsterBreath);
    // One recipe, three throats: the pitch alone sets the variants apart, along with their random
    // draws.
    add("Audio/Sounds/Monster/monster-growl_1", "effects-c", 0.9f, [](Rng& rng) { return MonsterGrowl(rng, 1.0); });
    add("Audio/Sounds/Monster/monster-growl_2", "effects-c", 0.9f, [](Rng& rng) { return MonsterGrowl(rng, 0.82); });
    add("Audio/Sounds/Monster/monster-growl_3", "effects-c", 0.9f, [](Rng& rng) { return MonsterGrowl(rng, 1.2); });
    add("Audio/Sounds/Monster-hit-sounds/monster_hit_1", "effects-b", 0.9f,
        [](Rng& rng) { return MonsterHit(rng, 1.0, 2600); });
    add("Audio/Sounds/Monster-hit-sounds/monster_hit_2", "effects-b", 0.9f,
        [](Rng& rng) { return MonsterHit(rng, 0.8, 1900); });
    add("Audio/Sounds/Monster-hit-sounds/monster_hit_3", "effects-b", 0.9f,
        [](Rng& rng) { return MonsterHit(rng, 1.2, 3400); });
    add("Audio/Sounds/button-click", "effects-b", 0.6f, UiClick);
    add("Audio/Sounds/select", "effects-b", 0.5f, UiSelect);
    add("Audio/Sounds/Level/morgue_knife", "effects-c", 0.85f, MorgueKnife);
    add("Audio/Sounds/Level/door_knock", "effects-c", 0.9f, DoorKnock);
    add("Audio/Sounds/random_oneshotes/slayclaw_1", "effects-c", 0.8f, ClawScrape);
    add("Audio/Sounds/random_oneshotes/metal_bang", "effects-c", 0.85f, MetalBang);
    add("Audio/Sounds/random_oneshotes/growl", "effects-c", 0.85f, Growl);
    add("Audio/Sounds/random_oneshotes/sting", "effects-c", 0.85f, Sting);
    add("Audio/Sounds/misc/something-scary", "effects-c", 0.9f, SomethingScary);
    add("Audio/Sounds/misc/enter_into_horror", "effects-c", 0.95f, EnterIntoHorror);
    add("Audio/Sounds/final_sound", "effects-c", 0.85f, FinalSound);
}

}  // namespace tools
