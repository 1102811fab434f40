/*
 * Translates between layer names and numbers by searching a fixed table whose index is the layer
 * number, and builds masks from names.
 */
#include "engine/physics/LayerMask.h"

#include <array>

#include "engine/core/Log.h"

namespace engine {

namespace {

// The level data relies on these numbers (the player's body on 9, door leaves on 10, ...).
constexpr std::array<std::string_view, LayerMask::LAYER_COUNT> LAYER_NAMES = {
    "Default", "TransparentFX", "Ignore Raycast", "", "Water", "UI", "", "", "",
    "Player", "Doors", "LockPreview", "FloorRenderersTrigger", "LinearMonsterTrigger",
    "FinalRoomCorridor",
};

}  // namespace

int LayerMask::NameToLayer(std::string_view name) {
    // Unnamed layers are stored with an empty name, so an empty query would otherwise match the
    // first of them.
    if (name.empty()) return -1;
    for (int layer = 0; layer < LAYER_COUNT; ++layer) {
        if (LAYER_NAMES[layer] == name) return layer;
    }
    return -1;
}

std::string LayerMask::LayerToName(int layer) {
    if (layer < 0 || layer >= LAYER_COUNT) return {};
    return std::string(LAYER_NAMES[layer]);
}

int LayerMask::GetMask(std::initializer_list<std::string_view> names) {
    unsigned mask = 0;
    for (std::string_view name : names) {
        const int layer = NameToLayer(name);
        if (layer < 0) {
            Log::Error("LayerMask::GetMask: no layer is named \"" + std::string(name) + "\"; left out of the mask");
            continue;
        }
        // "Player" (9) and "Doors" (10) give 0x200 | 0x400 = 0x600. The shift is unsigned so that
        // layer 31 fits too.
        mask |= 1u << layer;
    }
    return static_cast<int>(mask);
}

}  // namespace engine
