// Makes the game's sound clips: nightward_soundgen --out DIR --group NAME [--speech PATH] [--stamp FILE]
// Each clip goes to DIR/<resource path>.ogg. `--list` prints every resource path with its group.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tools/audio/EffectRecipes.h"
#include "tools/audio/MusicRecipes.h"
#include "tools/audio/OggVorbisReader.h"
#include "tools/audio/OggVorbisWriter.h"
#include "tools/audio/VoiceRecipes.h"

namespace {

std::uint32_t SerialFor(const std::string& path) {
    std::uint32_t h = 2166136261u;
    for (char c : path) {
        h = (h ^ static_cast<unsigned char>(c)) * 16777619u;
    }
    return h;
}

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
    std::string out, group, speech, stamp;
    bool list = false;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        auto value = [&](std::string& target) {
            if (i + 1 < argc) {
                target = argv[++i];
            } else {
                std::fprintf(stderr, "soundgen: %s needs a value\n", arg.c_str());
            }
        };
        if (arg == "--out") value(out);
        else if (arg == "--group") value(group);
        else if (arg == "--speech") value(speech);
        else if (arg == "--stamp") value(stamp);
        else if (arg == "--list") list = true;
        else std::fprintf(stderr, "soundgen: unknown argument %s (ignored)\n", arg.c_str());
    }

    std::vector<tools::SoundEntry> entries;
    tools::EffectRecipes::Add(entries);
    tools::MusicRecipes::Add(entries);
    tools::VoiceRecipes::Add(entries);

    if (list) {
        for (const auto& e : entries) {
            std::printf("%s\t%s\n", e.group.c_str(), e.path.c_str());
        }
        return 0;
    }
    if (out.empty() || group.empty()) {
        std::fprintf(stderr, "usage: nightward_soundgen --out DIR --group NAME [--speech PATH] [--stamp FILE]\n");
        return 2;
    }

    int made = 0, failed = 0;
    for (const auto& e : entries) {
        if (e.group != group && group != "all") {
            continue;
        }
        tools::Rng rng = tools::Rng::FromName(e.path);
        tools::SoundContext context{speech, {}};
        tools::Signal signal = e.make(rng, context);
        if (signal.Frames() == 0 || !Finite(signal) || signal.Peak() < 1e-6f) {
            std::fprintf(stderr, "soundgen: %s not made: %s\n", e.path.c_str(),
                         context.error.empty() ? "the recipe gave no usable sound" : context.error.c_str());
            ++failed;
            continue;
        }
        signal.NormalizePeak(e.peak);
        const std::filesystem::path file = std::filesystem::path(out) / (e.path + ".ogg");
        std::error_code ec;
        std::filesystem::create_directories(file.parent_path(), ec);
        // Lossy coding moves peaks (dense low clips overshoot, sharp clicks lose height): encode,
        // measure the decoded peak and correct until it sits at the target, never above 0.97.
        std::string error;
        bool ok = false;
        for (int attempt = 0; attempt < 4; ++attempt) {
            if (!tools::OggVorbisWriter::Write(file.string(), signal, e.quality, SerialFor(e.path), error)) {
                break;
            }
            const float decoded = tools::OggVorbisReader::Read(file.string(), error).Peak();
            if (decoded <= 0.0f) {
                break;
            }
            const float target = std::min(e.peak, 0.97f);
            ok = decoded <= 0.97f;
            if (ok && std::fabs(decoded - target) < 0.02f) {
                break;
            }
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
    if (made == 0 && failed == 0) {
        std::fprintf(stderr, "soundgen: group \"%s\" has no clips\n", group.c_str());
        return 1;
    }
    if (failed > 0) {
        return 1;
    }
    if (!stamp.empty()) {
        std::ofstream(stamp) << made << " clips\n";
    }
    return 0;
}
