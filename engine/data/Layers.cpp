/*
 * Reads the layer names from a settings resource into one table and answers lookups by name and by
 * number. Lookups get the table from Current, which reads it on first use and again when the
 * assets roots differ, so faults in the file are logged once per reading. A bad entry is left out
 * and the others still count.
 */
#include "engine/data/Layers.h"

#include <array>
#include <charconv>
#include <filesystem>
#include <optional>
#include <set>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/data/Resources.h"

namespace engine {

namespace {

constexpr const char* LAYERS_RESOURCE = "Settings/Layers";

struct Table {
    bool read = false;
    std::vector<std::filesystem::path> roots;  // the assets roots it was read under
    std::array<std::string, Layers::COUNT> names;
    std::set<std::string, std::less<>> unknownReported;
};

// A layer number as the file writes it: the decimal digits of 0 to 31 and nothing else.
std::optional<int> LayerNumber(const std::string& key) {
    int number = -1;
    const auto [end, error] = std::from_chars(key.data(), key.data() + key.size(), number);
    // from_chars stops at the first character it cannot use, so "9a" reads as 9 and only the end
    // check refuses it; "32" fails the range check.
    if (error != std::errc() || end != key.data() + key.size() || number < 0 || number >= Layers::COUNT)
        return std::nullopt;
    return number;
}

void Read(Table& table) {
    // This also empties unknownReported, so a name still unknown under new roots is logged again.
    table = Table{};
    // Set before anything can fail, so a missing file is not read and logged again at every
    // lookup.
    table.read = true;
    table.roots = Resources::Roots();
    const std::optional<std::string> text = Resources::ReadText(LAYERS_RESOURCE);
    if (!text) {
        Log::Error(std::string("Layers: no \"") + LAYERS_RESOURCE + "\" under the assets roots; no layer has a name");
        return;
    }
    const nlohmann::json file = nlohmann::json::parse(*text, nullptr, false);
    if (file.is_discarded() || !file.is_object() || !file.contains("layers") || !file["layers"].is_object()) {
        Log::Error(std::string("Layers: \"") + LAYERS_RESOURCE +
                   "\" is not an object with a \"layers\" object; no layer has a name");
        return;
    }
    for (const auto& [key, value] : file["layers"].items()) {
        const std::optional<int> layer = LayerNumber(key);
        if (!layer || !value.is_string() || value.get<std::string>().empty()) {
            Log::Error(std::string("Layers: \"") + LAYERS_RESOURCE + "\": entry \"" + key + "\": " + value.dump() +
                       " is not a layer 0 to 31 and its name; left out");
            continue;
        }
        const std::string name = value.get<std::string>();
        bool taken = false;
        // Unfilled slots are empty and cannot match, as empty names were refused above. Keys come
        // in text order, "10" before "9", so if both carry one name, layer 10 keeps it.
        for (const std::string& other : table.names) taken = taken || other == name;
        if (taken) {
            Log::Error(std::string("Layers: \"") + LAYERS_RESOURCE + "\": \"" + name + "\" names two layers; layer " +
                       key + " stays unnamed");
            continue;
        }
        table.names[static_cast<std::size_t>(*layer)] = name;
    }
}

Table& Current() {
    static Table table;
    if (!table.read || table.roots != Resources::Roots()) Read(table);
    return table;
}

}  // namespace

int Layers::FindLayer(std::string_view name) {
    const Table& table = Current();
    // An empty name would otherwise match the first unnamed layer.
    if (name.empty()) return -1;
    for (int layer = 0; layer < COUNT; ++layer) {
        if (table.names[static_cast<std::size_t>(layer)] == name) return layer;
    }
    return -1;
}

int Layers::NameToLayer(std::string_view name) {
    const int layer = FindLayer(name);
    if (layer >= 0) return layer;
    if (Current().unknownReported.insert(std::string(name)).second) {
        Log::Error("Layers: no layer is named \"" + std::string(name) + "\"");
    }
    return -1;
}

std::string Layers::LayerToName(int layer) {
    if (layer < 0 || layer >= COUNT) return {};
    return Current().names[static_cast<std::size_t>(layer)];
}

LayerMask Layers::GetMask(std::initializer_list<std::string_view> names) {
    unsigned mask = 0;
    for (std::string_view name : names) {
        const int layer = NameToLayer(name);
        // Layers 3 and 9 give 8 + 512 = 520. The shift is unsigned because layer 31 uses the top
        // bit.
        if (layer >= 0) mask |= 1u << layer;
    }
    return LayerMask(static_cast<int>(mask));
}

}  // namespace engine
