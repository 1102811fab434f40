#pragma once

#include <string>
#include <string_view>

namespace engine {

// The 32 layers and their names, shared by the data files, physics and rendering.
class Layers {
public:
    static constexpr int COUNT = 32;
    // The number of a named layer, or -1 when no layer has that name.
    static int NameToLayer(std::string_view name);
    // The layer's name; empty for an unnamed or out-of-range layer.
    static std::string_view LayerToName(int layer);
    static void SetName(int layer, std::string name);
    // The mask of the named layers; unknown names add nothing.
    static int GetMask(std::initializer_list<std::string_view> names);
};

}  // namespace engine
