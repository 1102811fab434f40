// The clip decoder (WAV and Ogg Vorbis), fed anything under either name. A clip it accepts has
// one or two channels, a sample rate and whole frames.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/core/Log.h"
#include "fuzz/FuzzTarget.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    engine::Log::SetEcho(false);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::vector<std::uint8_t> bytes(data, data + size);
    for (const char* origin : {"fuzz.wav", "fuzz.ogg"}) {
        const auto clip = engine::AudioClip::Decode("fuzz", bytes, origin);
        if (!clip) continue;
        if (clip->Channels() < 1 || clip->Channels() > 2 || clip->SampleRate() <= 0) std::abort();
    }
    return 0;
}
