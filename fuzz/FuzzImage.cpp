// The picture decoder (textures, sprites, slides), fed anything. A picture it accepts has the
// size its header gives and four bytes a pixel.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "engine/core/Log.h"
#include "engine/render/Image.h"
#include "fuzz/FuzzTarget.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    engine::Log::SetEcho(false);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    std::string failure;
    const engine::Image image = engine::Image::Decode(bytes, failure);
    if (image.IsEmpty()) {
        if (failure.empty()) std::abort();  // refused with a reason
        return 0;
    }
    int width = 0, height = 0;
    if (!engine::Image::ReadSize(bytes, width, height) || width != image.Width || height != image.Height) std::abort();
    if (image.Pixels.size() != static_cast<std::size_t>(image.Width) * static_cast<std::size_t>(image.Height) * 4) {
        std::abort();
    }
    return 0;
}
