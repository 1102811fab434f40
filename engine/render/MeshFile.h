#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "engine/render/Mesh.h"

namespace engine {

// The level's merged meshes on disk (".mesh", made by the level generator). Little-endian:
// the eight bytes "NWMESH01", the vertex count and the index count (32-bit unsigned), then per
// vertex its position, normal (three floats each) and texture coordinate (two floats), then the
// indices (32-bit unsigned, three per triangle). A mesh with baked light starts "NWMESH02" and
// holds four bytes a vertex between the vertices and the indices: the light's red, green and
// blue as the square root of a share of MOST_BAKED_LIGHT (fine steps where it is dark, which
// the eye sees), then the ambient share straight.
class MeshFile {
public:
    MeshFile() = delete;

    // The brightest baked light a file holds; more is stored as this.
    static constexpr float MOST_BAKED_LIGHT = 2.0f;

    // nullptr, after one log line naming the file and what is wrong, when the file is missing,
    // cut short, not a mesh file, or holds an index outside its vertices.
    static std::shared_ptr<Mesh> Read(const std::string& path);
    // The same for a file's bytes already in memory; `path` names it in the log line.
    static std::shared_ptr<Mesh> Decode(std::string_view bytes, const std::string& path);
    // False, after a log line, when the file cannot be written.
    static bool Write(const std::string& path, const Mesh& mesh);
};

}  // namespace engine
