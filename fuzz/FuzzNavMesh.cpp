// The baked navigation mesh reader, fed anything. The input's checksum is mended and its own key
// taken as the scene's, so damaged tiles reach the checks that stand between them and Detour;
// a mesh it accepts must answer queries.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "engine/core/Log.h"
#include "engine/nav/NavMesh.h"
#include "engine/nav/NavMeshBake.h"
#include "fuzz/FuzzTarget.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    engine::Log::SetEcho(false);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using engine::NavMeshBake;
    std::string bytes(reinterpret_cast<const char*>(data), size);
    std::uint64_t key = 0;
    if (bytes.size() >= NavMeshBake::CHECKSUM_OFFSET + sizeof(std::uint64_t)) {
        std::memcpy(&key, bytes.data() + NavMeshBake::CHECKSUM_OFFSET - sizeof key, sizeof key);
        const std::uint64_t checksum = NavMeshBake::Checksum(bytes);
        std::memcpy(bytes.data() + NavMeshBake::CHECKSUM_OFFSET, &checksum, sizeof checksum);
    }
    engine::NavMeshBuildReport report;
    std::string failure;
    engine::DetourMeshPointer read = NavMeshBake::Read(bytes, key, report, failure);
    if ((read == nullptr) == failure.empty()) std::abort();  // accepted xor refused with a reason
    if (!read) return 0;
    const engine::NavMesh mesh(std::move(read));
    const engine::Vector3 from{0.5f, 0.0f, 0.5f}, to{2.5f, 0.0f, 2.5f};
    engine::Vector3 onMesh;
    mesh.ClosestPoint(from, onMesh);
    mesh.FindPath(from, to);
    mesh.Raycast(from, to);
    return 0;
}
