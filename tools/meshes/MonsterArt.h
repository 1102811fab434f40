#pragma once

#include <functional>
#include <string>
#include <vector>

namespace tools {

// One file the mesh generator writes: its resource path (without extension) and what writes it
// there (false when it could not).
struct MeshEntry {
    std::string path;
    std::string group;
    std::function<bool(const std::string& pathWithoutExtension)> write;
};

// The chasing monster: a starved, too-tall figure, every limb its own mesh so the clips can move
// it, and the clips themselves ("Stand_NO_MOVE", "Idle", "Walk", "Attack").
class MonsterArt {
public:
    static void Add(std::vector<MeshEntry>& entries);
};

}  // namespace tools
