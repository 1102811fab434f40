// The save decoder, fed anything. What it accepts must survive a write and a read unchanged.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>

#include "engine/core/Log.h"
#include "fuzz/FuzzTarget.h"
#include "game/persistence/SavedDataFile.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    engine::Log::SetEcho(false);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using game::SavedDataFile;
    const SavedDataFile::DecodeResult decoded = SavedDataFile::Decode(std::span(data, size));
    if (decoded.Ok() == !decoded.Error.empty()) std::abort();  // accepted xor refused with a reason
    if (!decoded.Ok()) return 0;
    const auto written = SavedDataFile::Encode(*decoded.Data, SavedDataFile::DefaultLibraryName());
    const SavedDataFile::DecodeResult again = SavedDataFile::Decode(written);
    if (!again.Ok() || *again.Data != *decoded.Data) std::abort();
    return 0;
}
