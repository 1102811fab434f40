#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

#include "engine/core/LayerMask.h"

namespace engine {

// The names of the 32 layers. They are the game's data, "Settings/Layers" under the assets roots
// ({"layers": {"9": "Player", ...}}: a layer number and its name), read when a name is first
// asked for and again after the roots change. Scene files, game code and tests all name layers
// through this one table.
class Layers {
public:
    static constexpr int COUNT = LayerMask::LAYER_COUNT;

    // The number of a named layer, or -1 for a name no layer has (logged once for each name).
    static int NameToLayer(std::string_view name);
    // The same without the log line, for a reader that reports the name with its own context.
    static int FindLayer(std::string_view name);
    // The layer's name; empty for an unnamed layer or a number outside 0..31.
    static std::string LayerToName(int layer);
    // The mask of the named layers. An unknown name is left out (and logged once).
    static LayerMask GetMask(std::initializer_list<std::string_view> names);
    template <class... Names>
    static LayerMask GetMask(Names... names) {
        return GetMask({std::string_view(names)...});
    }
};

}  // namespace engine
