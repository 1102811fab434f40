#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

namespace engine {

// The 32 collision layers (0 to 31) and masks over them: bit n of a mask stands for layer n.
// Layer names are fixed by the game's level data; unnamed layers have an empty name.
class LayerMask {
public:
    static constexpr int LAYER_COUNT = 32;
    static constexpr int IGNORE_RAYCAST_LAYER = 2;
    // Every layer: a ray cast with this mask tests everything but trigger volumes.
    static constexpr int ALL_LAYERS = ~0;
    // What a ray cast tests when the caller gives no mask: every layer but "Ignore Raycast".
    static constexpr int DEFAULT_RAYCAST_LAYERS = ~(1 << IGNORE_RAYCAST_LAYER);

    constexpr LayerMask() = default;
    constexpr LayerMask(int value) : Value(value) {}
    constexpr operator int() const { return Value; }

    // True when the mask holds the layer; layers outside 0..31 are in no mask.
    constexpr bool Contains(int layer) const {
        return layer >= 0 && layer < LAYER_COUNT && (static_cast<unsigned>(Value) >> layer) & 1u;
    }

    // The layer's number, or -1 for a name no layer has.
    static int NameToLayer(std::string_view name);
    // The layer's name; empty for an unnamed layer or a number outside 0..31.
    static std::string LayerToName(int layer);
    // The mask of the named layers. An unknown name is logged and left out.
    static int GetMask(std::initializer_list<std::string_view> names);
    template <class... Names>
    static int GetMask(Names... names) {
        return GetMask({std::string_view(names)...});
    }

    int Value = 0;
};

}  // namespace engine
