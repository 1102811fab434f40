#include "game/persistence/SavedDataFile.h"

#include <benchmark/benchmark.h>

#include <unistd.h>
#include <filesystem>
#include <random>

namespace {

namespace fs = std::filesystem;
using game::SavedDataFile;

fs::path BenchFolder() {
    const fs::path folder = fs::temp_directory_path() / ("nightward-save-bench-" + std::to_string(::getpid()));
    fs::create_directories(folder);
    return folder;
}

// A checkpoint save as the game does it: encode, write a temporary file, flush it to disk,
// rename it over the old one.
void EncodeAndWrite(benchmark::State& state) {
    const fs::path folder = BenchFolder();
    const fs::path path = folder / "saveddata.data";
    int index = 0;
    for (auto _ : state) {
        const bool written = SavedDataFile::Write(path, {1 + index++ % 3, false});
        benchmark::DoNotOptimize(written);
    }
    fs::remove_all(folder);
}
BENCHMARK(EncodeAndWrite)->Unit(benchmark::kMicrosecond);

void Read(benchmark::State& state) {
    const fs::path folder = BenchFolder();
    const fs::path path = folder / "saveddata.data";
    SavedDataFile::Write(path, {2, true});
    for (auto _ : state) {
        const SavedDataFile::LoadResult loaded = SavedDataFile::Read(path);
        benchmark::DoNotOptimize(loaded.Data);
    }
    fs::remove_all(folder);
}
BENCHMARK(Read)->Unit(benchmark::kMicrosecond);

// A megabyte of noise, and a megabyte that starts as a real save: both must be refused
// without looking at most of the bytes.
void DecodeGarbage(benchmark::State& state) {
    std::vector<std::uint8_t> bytes(1 << 20);
    std::mt19937 random(1);
    for (std::uint8_t& b : bytes) b = static_cast<std::uint8_t>(random());
    if (state.range(0) == 1) {
        const std::vector<std::uint8_t> save = SavedDataFile::Encode({2, false}, SavedDataFile::DefaultLibraryName());
        std::copy(save.begin(), save.end(), bytes.begin());
    }
    for (auto _ : state) {
        const SavedDataFile::DecodeResult result = SavedDataFile::Decode(bytes);
        benchmark::DoNotOptimize(result.Data);
    }
}
BENCHMARK(DecodeGarbage)->Arg(0)->Arg(1)->ArgName("save_prefix")->Unit(benchmark::kMicrosecond);

}  // namespace
