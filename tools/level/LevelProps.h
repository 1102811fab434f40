#pragma once

#include <functional>
#include <string>
#include <vector>

#include "tools/level/LevelGeometry.h"

namespace tools {

// One box of a prop in the prop's own frame: x across, y up from the floor, z along its facing,
// and the material that draws it.
struct PropPart {
    Box box;
    std::string material;
    bool picture = false;  // shows its material's picture once across each face (MeshBucket::AddPicture)
};

// The boxes of a named piece of furniture of `width` (the few kinds that stretch: counters,
// benches, chamber walls, shelves), or false for an unknown kind.
bool PropParts(const std::string& kind, float width, std::vector<PropPart>& parts);

// The kinds the plans may name, for the generator's error line.
std::string PropKinds();

}  // namespace tools
