// The preferences reader, fed anything as the preferences file. Whatever it keeps must be
// written so that it reads back the same: a second save writes exactly the bytes of the first.
#include <unistd.h>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "engine/core/Log.h"
#include "engine/data/Preferences.h"
#include "fuzz/FuzzTarget.h"

namespace {

namespace fs = std::filesystem;

fs::path& Folder() {
    static fs::path folder;
    return folder;
}

std::string Read(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::string SaveAndRead(const fs::path& file) {
    engine::Preferences::SetInt("fuzz-probe", 1);  // something to save
    if (!engine::Preferences::Save()) std::abort();
    return Read(file);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    engine::Log::SetEcho(false);
    const fs::path shared = "/dev/shm";
    Folder() = (fs::is_directory(shared) ? shared : fs::temp_directory_path()) /
               ("nightward-fuzz-preferences-" + std::to_string(::getpid()));
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::error_code ignored;
    fs::remove_all(Folder(), ignored);
    fs::create_directories(Folder());
    const fs::path file = Folder() / "preferences.json";
    std::ofstream(file, std::ios::binary) << std::string(reinterpret_cast<const char*>(data), size);

    engine::Preferences::SetFilePath(file);
    engine::Preferences::HasKey("language");
    engine::Preferences::GetString("language");
    engine::Preferences::GetInt("super-speed");
    engine::Preferences::GetFloat("sensitivity");
    const std::string first = SaveAndRead(file);
    engine::Preferences::SetFilePath(file);
    if (SaveAndRead(file) != first) std::abort();
    engine::Log::ClearCaptured();
    return 0;
}
