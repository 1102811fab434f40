#pragma once

namespace engine {

// A set of the 32 layers (0 to 31): bit n stands for layer n. Ray casts, trigger filters and
// cameras all take one; Layers::GetMask makes one from layer names.
class LayerMask {
public:
    static constexpr int LAYER_COUNT = 32;
    // The layer ray casts pass through unless asked for it by its bit: layer 2 in every level.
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

    int Value = 0;
};

}  // namespace engine
