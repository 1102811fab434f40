/*
 * Keeps one table of 32 layer names, filled on first use and changeable through SetName, and
 * answers lookups both ways. GetMask builds on NameToLayer, so a rename affects later lookups and
 * masks alike.
 */
#include "engine/core/Layers.h"

#include <array>

namespace engine {

namespace {

std::array<std::string, Layers::COUNT>& Names() {
    static std::array<std::string, Layers::COUNT> names = [] {
        std::array<std::string, Layers::COUNT> table{};
        table[0] = "Default";
        table[1] = "TransparentFX";
        table[2] = "Ignore Raycast";
        table[4] = "Water";
        table[5] = "UI";
        table[9] = "Player";
        table[10] = "Doors";
        table[11] = "LockPreview";
        table[12] = "FloorRenderersTrigger";
        table[13] = "LinearMonsterTrigger";
        table[14] = "FinalRoomCorridor";
        return table;
    }();
    return names;
}

}  // namespace

int Layers::NameToLayer(std::string_view name) {
    // Unnamed slots hold empty text, so without this check an empty name would match the first of
    // them.
    if (name.empty()) return -1;
    const auto& names = Names();
    for (int layer = 0; layer < COUNT; ++layer) {
        if (names[static_cast<std::size_t>(layer)] == name) return layer;
    }
    return -1;
}

// The view points into the table, so it is good only until SetName changes that layer.
std::string_view Layers::LayerToName(int layer) {
    if (layer < 0 || layer >= COUNT) return {};
    return Names()[static_cast<std::size_t>(layer)];
}

void Layers::SetName(int layer, std::string name) {
    if (layer < 0 || layer >= COUNT) return;
    Names()[static_cast<std::size_t>(layer)] = std::move(name);
}

// With the starting names, "Default" and "UI" give 1 << 0 | 1 << 5 = 33.
int Layers::GetMask(std::initializer_list<std::string_view> names) {
    int mask = 0;
    for (std::string_view name : names) {
        const int layer = NameToLayer(name);
        if (layer >= 0) mask |= 1 << layer;
    }
    return mask;
}

}  // namespace engine
