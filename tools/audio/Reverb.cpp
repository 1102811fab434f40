/*
 * Adds a room's echo by running a quiet copy of the clip through parallel combs, then through
 * allpasses in series. Apply pads the input so that echoes can ring on, and gives each output side
 * fresh filters, so no delay state passes from left to right.
 */
#include "tools/audio/Reverb.h"

#include <array>
#include <vector>

namespace tools {

namespace {

// A feedback delay line: the sample leaving the buffer is smoothed through `store`, scaled and
// added to the new input. More damping dulls each further pass round the loop.
struct Comb {
    std::vector<float> buffer;
    std::size_t index = 0;
    float store = 0.0f;
    float Process(float x, float feedback, float damp) {
        const float out = buffer[index];
        store = out * (1.0f - damp) + store * damp;
        buffer[index] = x + store * feedback;
        index = (index + 1) % buffer.size();
        return out;
    }
};

// Half of the delayed sample is fed back, which thickens the combs' echoes. The buffer must not be
// empty.
struct Allpass {
    std::vector<float> buffer;
    std::size_t index = 0;
    float Process(float x) {
        const float delayed = buffer[index];
        const float out = -x + delayed;
        buffer[index] = x + delayed * 0.5f;
        index = (index + 1) % buffer.size();
        return out;
    }
};

constexpr std::array<int, 8> combTuning{1116, 1188, 1277, 1356, 1422, 1491, 1557, 1617};
constexpr std::array<int, 4> allpassTuning{556, 441, 341, 225};
constexpr int stereoSpread = 23;

}  // namespace

Signal Reverb::Apply(const Signal& in, const Settings& s) {
    Signal padded = in;
    padded.Resize(in.Seconds() + s.tailSeconds);
    Signal out(2, padded.Seconds());
    // A room size of 0.8 gives 0.924; even 1 gives 0.98, below 1, so the echoes die away.
    const float feedback = 0.7f + 0.28f * s.roomSize;
    const float damp = s.damping * 0.4f;
    for (int side = 0; side < 2; ++side) {
        std::array<Comb, 8> combs;
        std::array<Allpass, 4> allpasses;
        for (std::size_t i = 0; i < combs.size(); ++i) {
            combs[i].buffer.assign(static_cast<std::size_t>(combTuning[i] + side * stereoSpread), 0.0f);
        }
        for (std::size_t i = 0; i < allpasses.size(); ++i) {
            allpasses[i].buffer.assign(static_cast<std::size_t>(allpassTuning[i] + side * stereoSpread), 0.0f);
        }
        const auto& src = padded.Channel(padded.Channels() == 2 ? side : 0);
        auto& dst = out.Channel(side);
        for (std::size_t i = 0; i < src.size(); ++i) {
            const float x = src[i] * 0.015f;
            float acc = 0.0f;
            for (auto& c : combs) {
                acc += c.Process(x, feedback, damp);
            }
            for (auto& a : allpasses) {
                acc = a.Process(acc);
            }
            dst[i] = src[i] * s.dry + acc * s.wet * 3.0f;
        }
    }
    return out;
}

}  // namespace tools
