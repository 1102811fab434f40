#pragma once

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <vector>

namespace test {

// Writes a mono 16-bit PCM WAV file of `seconds` at `rate`, making its folders; each sample comes
// from `sample(index)`, silence when none is given. Game tests put such clips at the resource
// paths the code loads, so the audio record tells which clip played.
inline void WriteTestWav(const std::filesystem::path& file, double seconds, std::uint32_t rate = 8000,
                         const std::function<std::int16_t(std::uint32_t)>& sample = {}) {
    std::filesystem::create_directories(file.parent_path());
    const auto frames = static_cast<std::uint32_t>(seconds * rate);
    const std::uint32_t dataBytes = frames * 2;
    std::ofstream out(file, std::ios::binary);
    auto u32 = [&out](std::uint32_t v) { out.write(reinterpret_cast<const char*>(&v), 4); };
    auto u16 = [&out](std::uint16_t v) { out.write(reinterpret_cast<const char*>(&v), 2); };
    out.write("RIFF", 4);
    u32(36 + dataBytes);
    out.write("WAVEfmt ", 8);
    u32(16);
    u16(1);  // PCM
    u16(1);  // mono
    u32(rate);
    u32(rate * 2);  // bytes per second
    u16(2);         // bytes per frame
    u16(16);        // bits per sample
    out.write("data", 4);
    u32(dataBytes);
    for (std::uint32_t i = 0; i < frames; ++i) u16(static_cast<std::uint16_t>(sample ? sample(i) : 0));
}

}  // namespace test
