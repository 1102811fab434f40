// The scene and template loader, fed anything, with every component type of the game known and
// the game's own templates at hand. The input is built once as a scene and once as a template.
#include <unistd.h>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/data/Resources.h"
#include "engine/data/SceneFile.h"
#include "engine/types/EngineSystems.h"
#include "engine/types/EngineTypes.h"
#include "fuzz/FuzzTarget.h"
#include "game/GameTypes.h"

namespace {

std::filesystem::path& TemplateRoot() {
    static std::filesystem::path root;
    return root;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    engine::Log::SetEcho(false);
    engine::StartEngineSystems();
    engine::RegisterEngineTypes();
    game::RegisterGameTypes();
    // Our own root first, holding the template under test, then the game's assets.
    const std::filesystem::path shared = "/dev/shm";
    const std::filesystem::path base =
        std::filesystem::is_directory(shared) ? shared : std::filesystem::temp_directory_path();
    TemplateRoot() = base / ("nightward-fuzz-scene-" + std::to_string(::getpid()));
    std::filesystem::create_directories(TemplateRoot() / "Templates");
    std::vector<std::filesystem::path> roots = {TemplateRoot()};
    for (const auto& root : engine::Resources::Roots()) roots.push_back(root);
    engine::Resources::SetRoots(roots);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    {
        engine::Scene scene("fuzz");
        engine::SceneFile::BuildScene(text, "fuzz.json", scene);
    }
    std::ofstream(TemplateRoot() / "Templates" / "FuzzTemplate.json", std::ios::binary | std::ios::trunc) << text;
    engine::SceneFile::ClearCache();
    {
        engine::Scene scene("fuzz-template");
        engine::SceneFile::BuildTemplate("FuzzTemplate", scene, nullptr);
    }
    engine::Log::ClearCaptured();
    return 0;
}
