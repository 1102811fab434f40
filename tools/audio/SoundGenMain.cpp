// Makes the game's sound clips: nightward_soundgen --out DIR --group NAME [--speech PATH] [--stamp FILE]
// Each clip goes to DIR/<resource path>.ogg. `--list` prints every resource path with its group.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/Fnv1a.h"
#include "tools/audio/EffectRecipes.h"
#include "tools/audio/MusicRecipes.h"
#include "tools/audio/OggVorbisReader.h"
#include "tools/audio/OggVorbisWriter.h"
#include "tools/audio/VoiceRecipes.h"
#include "tools/common/GeneratorRun.h"

namespace {

// One NaN or infinite sample rejects the whole clip. The caller tests this before it looks at the
// peak, so scaling never starts from a broken number.
bool Finite(const tools::Signal& s) {
    for (int ch = 0; ch < s.Channels(); ++ch) {
        for (float x : s.Channel(ch)) {
            if (!std::isfinite(x)) {
                return false;
            }
        }
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    const tools::GeneratorArgs args = tools::GeneratorArgs::Parse(argc, argv, "soundgen", "--speech");

    std::vector<tools::SoundEntry> entries;
    tools::EffectRecipes::Add(entries);
    tools::MusicRecipes::Add(entries);
    tools::VoiceRecipes::Add(entries);

    // Listing comes before the check for --out and --group, so `--list` works without them.
    if (args.list) {
        tools::PrintEntries(entries);
        return 0;
    }
    if (args.out.empty() || args.group.empty()) {
        std::fprintf(stderr, "usage: nightward_soundgen --out DIR --group NAME [--speech PATH] [--stamp FILE]\n");
        return 2;
    }

    int made = 0, failed = 0;
    for (const auto& e : entries) {
        if (!args.Makes(e.group)) continue;
        // Each clip gets its own generator seeded from its path, so its random numbers depend
        // neither on the other clips nor on the chosen group. Renaming a path changes the clip's
        // random draws, and its stream serial as well.
        tools::Rng rng = tools::Rng::FromName(e.path);
        tools::SoundContext context{args.extra, {}};
        tools::Signal signal = e.make(rng, context);
        // A nearly silent clip counts as failed, since bringing it to the target peak would only
        // blow up residue.
        if (signal.Frames() == 0 || !Finite(signal) || signal.Peak() < 1e-6f) {
            std::fprintf(stderr, "soundgen: %s not made: %s\n", e.path.c_str(),
                         context.error.empty() ? "the recipe gave no usable sound" : context.error.c_str());
            ++failed;
            continue;
        }
        signal.NormalizePeak(e.peak);
        const std::filesystem::path file = std::filesystem::path(args.out) / (e.path + ".ogg");
        std::error_code ec;
        std::filesystem::create_directories(file.parent_path(), ec);
        // Lossy coding moves peaks (dense low clips overshoot, sharp clicks lose height): encode,
        // measure the decoded peak and correct until it sits at the target, never above 0.97.
        std::string error;
        bool ok = false;
        // Each round encodes the corrected float signal again, not the decoded file, so coding
        // losses do not pile up.
        for (int attempt = 0; attempt < 4; ++attempt) {
            if (!tools::OggVorbisWriter::Write(file.string(), signal, e.quality, engine::Fnv1a32::Of(e.path), error)) {
                break;
            }
            const float decoded = tools::OggVorbisReader::Read(file.string(), error).Peak();
            if (decoded <= 0.0f) {
                break;
            }
            const float target = std::min(e.peak, 0.97f);
            // `ok` covers only the ceiling: a clip still off its target after four rounds is kept
            // as long as it stays at or under 0.97.
            ok = decoded <= 0.97f;
            if (ok && std::fabs(decoded - target) < 0.02f) {
                break;
            }
            // With a target of 0.85 and a decoded peak of 0.92 the gain is 0.85 / 0.92, about
            // 0.924. The second term caps the expected peak just under the ceiling, at about
            // 0.965, which matters for targets close to 0.97.
            signal.Gain(std::min(target / decoded, 0.97f / decoded * 0.995f));
        }
        if (!ok) {
            std::fprintf(stderr, "soundgen: %s not made: %s\n", e.path.c_str(),
                         error.empty() ? "its peak could not be brought under 0.97" : error.c_str());
            ++failed;
            continue;
        }
        ++made;
    }
    return tools::FinishGeneration("soundgen", args, made, failed, "clips");
}
