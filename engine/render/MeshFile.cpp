/*
 * Turns meshes into a compact binary form and back, refusing data that does not add up. Loading
 * checks the signature, then the counts, then the exact length, before it allocates the mesh
 * arrays; only then are vertices, optional baked light and indices copied out in that order. A
 * refusal logs its reason and yields no mesh. Writing emits the same sequence, so the two sides
 * must change together.
 */
#include "engine/render/MeshFile.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/platform/FileSystem.h"

namespace engine {

namespace {

constexpr char MAGIC[8] = {'N', 'W', 'M', 'E', 'S', 'H', '0', '1'};
constexpr char MAGIC_BAKED[8] = {'N', 'W', 'M', 'E', 'S', 'H', '0', '2'};
constexpr std::size_t FLOATS_PER_VERTEX = 8;
// A level room holds a few thousand vertices; anything near this is a damaged count, and refusing
// it keeps a bad header from asking for gigabytes.
constexpr std::uint32_t MOST_VERTICES = 1u << 24;

// Walks forward through a byte buffer it only refers to, so the buffer must outlive it.
class Reader {
public:
    explicit Reader(const std::vector<char>& file) : bytes(file) {}

    bool Take(void* out, std::size_t size) {
        // `at` never passes the end, so the subtraction cannot wrap; a failed take moves nothing.
        if (bytes.size() - at < size) return false;
        std::memcpy(out, bytes.data() + at, size);
        at += size;
        return true;
    }
    std::size_t Left() const { return bytes.size() - at; }

private:
    const std::vector<char>& bytes;
    std::size_t at = 0;
};

std::shared_ptr<Mesh> Refuse(const std::string& path, const std::string& why) {
    Log::Error("Mesh: cannot use \"" + path + "\": " + why);
    return nullptr;
}

std::array<std::uint8_t, 4> EncodeBaked(Color light) {
    const auto share = [](float value, float most) {
        // Infinite and NaN values become 0 here; finite ones outside the range are clamped, so the
        // byte conversion cannot overflow.
        return std::clamp(std::isfinite(value) ? value / most : 0.0f, 0.0f, 1.0f);
    };
    const auto byte = [](float fraction) { return static_cast<std::uint8_t>(std::lround(fraction * 255.0f)); };
    const float most = MeshFile::MOST_BAKED_LIGHT;
    // A light of 0.5 is a quarter of the maximum 2; its root 0.5 becomes 127.5, stored as 128.
    // DecodeBaked squares 128 / 255 and doubles it, giving about 0.504. The ambient share skips
    // the root.
    return {byte(std::sqrt(share(light.r, most))), byte(std::sqrt(share(light.g, most))),
            byte(std::sqrt(share(light.b, most))), byte(share(light.a, 1.0f))};
}

Color DecodeBaked(const std::array<std::uint8_t, 4>& bytes) {
    const auto light = [](std::uint8_t b) {
        const float root = static_cast<float>(b) / 255.0f;
        return root * root * MeshFile::MOST_BAKED_LIGHT;
    };
    return {light(bytes[0]), light(bytes[1]), light(bytes[2]), static_cast<float>(bytes[3]) / 255.0f};
}

}  // namespace

std::shared_ptr<Mesh> MeshFile::Read(const std::string& path) {
    std::string failure;
    const std::optional<std::string> content = FileSystem::ReadFile(path, &failure);
    if (!content) return Refuse(path, failure.empty() ? "no such file" : failure);
    return Decode(*content, path);
}

std::shared_ptr<Mesh> MeshFile::Decode(std::string_view content, const std::string& path) {
    const std::vector<char> bytes(content.begin(), content.end());
    Reader reader(bytes);
    char magic[sizeof MAGIC];
    if (!reader.Take(magic, sizeof magic) ||
        (std::memcmp(magic, MAGIC, sizeof MAGIC) != 0 && std::memcmp(magic, MAGIC_BAKED, sizeof MAGIC) != 0)) {
        return Refuse(path, "not a mesh file");
    }
    const bool baked = std::memcmp(magic, MAGIC_BAKED, sizeof MAGIC) == 0;
    std::uint32_t vertexCount = 0, indexCount = 0;
    if (!reader.Take(&vertexCount, 4) || !reader.Take(&indexCount, 4)) return Refuse(path, "the header is cut short");
    if (vertexCount > MOST_VERTICES || indexCount % 3 != 0) return Refuse(path, "the counts are damaged");
    // A plain vertex takes 32 bytes and a baked one 36. Four vertices and six indices therefore
    // need 128 + 24 = 152 bytes plain, or 168 baked. Widening before multiplying keeps the sum
    // from wrapping at 32 bits.
    const std::size_t expected =
        static_cast<std::size_t>(vertexCount) * (FLOATS_PER_VERTEX * 4 + (baked ? 4 : 0)) + std::size_t{indexCount} * 4;
    if (reader.Left() != expected) return Refuse(path, "the data is cut short or too long for its counts");

    auto mesh = std::make_shared<Mesh>();
    mesh->Vertices.resize(vertexCount);
    mesh->Normals.resize(vertexCount);
    mesh->Uv.resize(vertexCount);
    for (std::uint32_t i = 0; i < vertexCount; ++i) {
        float v[FLOATS_PER_VERTEX];
        // The result can be ignored here and below, because the exact length was checked above.
        reader.Take(v, sizeof v);
        for (const float f : v) {
            if (!std::isfinite(f)) return Refuse(path, "vertex " + std::to_string(i) + " is not a finite number");
        }
        mesh->Vertices[i] = {v[0], v[1], v[2]};
        mesh->Normals[i] = {v[3], v[4], v[5]};
        mesh->Uv[i] = {v[6], v[7]};
    }
    if (baked) {
        mesh->BakedLight.resize(vertexCount);
        for (Color& light : mesh->BakedLight) {
            std::array<std::uint8_t, 4> packed;
            reader.Take(packed.data(), packed.size());
            light = DecodeBaked(packed);
        }
    }
    mesh->Triangles.resize(indexCount);
    // An empty vector may have a null data pointer, which must not reach memcpy.
    if (indexCount > 0) reader.Take(mesh->Triangles.data(), std::size_t{indexCount} * 4);
    if (!mesh->IsValid()) return Refuse(path, "an index lies outside the vertices");
    mesh->Name = path;
    // Comes after the vertices are filled, since the bounds are computed from them.
    mesh->MarkChanged();
    return mesh;
}

bool MeshFile::Write(const std::string& path, const Mesh& mesh) {
    // Opening empties an existing file, so a write that fails later does not leave the old content
    // behind.
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    const auto put = [&file](const void* data, std::size_t size) {
        file.write(static_cast<const char*>(data), static_cast<std::streamsize>(size));
    };
    const std::uint32_t vertexCount = static_cast<std::uint32_t>(mesh.Vertices.size());
    const std::uint32_t indexCount = static_cast<std::uint32_t>(mesh.Triangles.size());
    // Baked light that does not match the vertices one to one is left out, and the file is written
    // in the plain form.
    const bool baked = mesh.HasBakedLight() && mesh.BakedLight.size() == mesh.Vertices.size();
    put(baked ? MAGIC_BAKED : MAGIC, sizeof MAGIC);
    put(&vertexCount, 4);
    put(&indexCount, 4);
    for (std::size_t i = 0; i < mesh.Vertices.size(); ++i) {
        // Missing normals and texture coordinates are written as zeros, because the format has a
        // fixed size per vertex.
        const Vector3 n = i < mesh.Normals.size() ? mesh.Normals[i] : Vector3::Zero();
        const Vector2 uv = i < mesh.Uv.size() ? mesh.Uv[i] : Vector2{0, 0};
        const float v[FLOATS_PER_VERTEX] = {
            mesh.Vertices[i].x, mesh.Vertices[i].y, mesh.Vertices[i].z, n.x, n.y, n.z, uv.x, uv.y};
        put(v, sizeof v);
    }
    if (baked) {
        for (const Color& light : mesh.BakedLight) put(EncodeBaked(light).data(), 4);
    }
    if (indexCount > 0) put(mesh.Triangles.data(), std::size_t{indexCount} * 4);
    // Pushes buffered bytes out first, so that a late failure shows in the stream state tested
    // next.
    file.flush();
    if (!file) {
        Log::Error("Mesh: cannot write \"" + path + "\"");
        return false;
    }
    return true;
}

}  // namespace engine
