// The level's merged mesh reader (".mesh"), fed anything. A mesh it accepts can be drawn: every
// index names one of its vertices and every number is finite.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "engine/core/Log.h"
#include "engine/render/MeshFile.h"
#include "fuzz/FuzzTarget.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    engine::Log::SetEcho(false);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto mesh =
        engine::MeshFile::Decode(std::string_view(reinterpret_cast<const char*>(data), size), "fuzz.mesh");
    if (!mesh) return 0;
    if (!mesh->IsValid() || mesh->Triangles.size() % 3 != 0) std::abort();
    for (const engine::Vector3& v : mesh->Vertices) {
        if (!std::isfinite(v.x) || !std::isfinite(v.y) || !std::isfinite(v.z)) std::abort();
    }
    return 0;
}
