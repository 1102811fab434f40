#include "engine/data/Preferences.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <map>
#include <optional>
#include <variant>

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/data/JsonText.h"
#include "engine/platform/FileSystem.h"
#include "engine/platform/UserFolders.h"

namespace engine {

namespace {

namespace fs = std::filesystem;
using Value = std::variant<int, float, std::string>;
using Store = std::map<std::string, Value, std::less<>>;

struct PreferencesState {
    std::optional<fs::path> file;  // unset: the default
    bool memoryOnly = false;       // tests: never read or write a file
    Store values;
    bool loaded = false;
    bool dirty = false;
};

PreferencesState& State() {
    static PreferencesState state;
    return state;
}

// Outside the state, which a reset replaces whole: a version must never come round again.
std::uint64_t version = 0;

// Why a member's value is not one we keep, or empty when it is.
std::string ValueProblem(const nlohmann::json& value) {
    if (value.is_string()) return {};
    if (value.is_number_integer()) {
        const bool fits = value.is_number_unsigned() ? value.get<std::uint64_t>() <=
                                                           static_cast<std::uint64_t>(std::numeric_limits<int>::max())
                                                     : value.get<std::int64_t>() >= std::numeric_limits<int>::min() &&
                                                           value.get<std::int64_t>() <= std::numeric_limits<int>::max();
        return fits ? std::string() : "too large for an integer";
    }
    if (value.is_number_float()) {
        return std::abs(value.get<double>()) <= std::numeric_limits<float>::max() ? std::string()
                                                                                  : "too large for a float";
    }
    return "not a number or a string";
}

// What a JSON value holds, short enough for a log line.
std::string Shown(const nlohmann::json& value) {
    std::string text = value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    if (text.size() > 60) text = text.substr(0, 57) + "...";
    return text;
}

// The members we can keep; each other one is named in a line and takes its default.
Store ToStore(const nlohmann::json& document, const fs::path& file) {
    Store values;
    for (const auto& [key, value] : document.items()) {
        if (const std::string problem = ValueProblem(value); !problem.empty()) {
            Log::Warning("Preferences file \"" + file.string() + "\": \"" + key + "\" holds " + Shown(value) + ", " +
                         problem + "; it takes its default");
            continue;
        }
        if (value.is_string()) {
            values.emplace(key, value.get<std::string>());
        } else if (value.is_number_integer()) {
            values.emplace(key, static_cast<int>(value.get<std::int64_t>()));
        } else {
            values.emplace(key, static_cast<float>(value.get<double>()));
        }
    }
    return values;
}

// Written with the shortest digits that read back as the same float ("0.6", not
// "0.6000000238418579"), and always with a decimal point or exponent so it reads back as a float.
double ForFile(float value) {
    char digits[64];
    auto [end, error] = std::to_chars(digits, digits + sizeof digits, value);
    if (error != std::errc{}) return value;
    double shortest = value;
    std::from_chars(digits, end, shortest);
    return shortest;
}

std::string ToText(const Store& values) {
    nlohmann::json document = nlohmann::json::object();
    for (const auto& [key, value] : values) {
        if (const int* number = std::get_if<int>(&value)) {
            document[key] = *number;
        } else if (const float* real = std::get_if<float>(&value)) {
            document[key] = ForFile(*real);
        } else {
            document[key] = std::get<std::string>(value);
        }
    }
    // Strings come from the game and the player; one that is not valid UTF-8 is written with
    // replacement characters rather than stopping the save.
    return document.dump(2, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";
}

// Moves a file that cannot be used out of the way and says where it went.
std::string MoveAside(const fs::path& file, std::string_view tag) {
    const std::optional<fs::path> aside = FileSystem::SetAside(file, tag);
    return aside ? "kept as \"" + aside->string() + "\"" : std::string("could not move it aside");
}

void Load(PreferencesState& state) {
    state.loaded = true;
    state.values.clear();
    ++version;
    if (state.memoryOnly) return;
    // Pinned, so a later change of the environment cannot make Save write somewhere else.
    if (!state.file) state.file = Preferences::DefaultFilePath();
    fs::path file = *state.file;
    // Saves that a kill cut short leave their temporary files beside the file; clear them.
    FileSystem::RemoveLeftoverTemporaries(file);
    std::string unreadable;
    std::optional<std::string> text = FileSystem::ReadFile(file, &unreadable);
    if (!text && unreadable.empty()) return;  // no file yet: a first start
    if (!text) {
        // Saving would replace a file we could not even read; keep it for whoever can.
        Log::Error("Preferences file \"" + file.string() + "\" could not be read (" + unreadable + "); " +
                   MoveAside(file, "unreadable") + "; starting with empty preferences");
        return;
    }
    std::string whereItFails;
    const std::optional<nlohmann::json> document = ParseJsonText(*text, whereItFails);
    const std::string problem = !document                ? "it is not JSON at " + whereItFails
                                : !document->is_object() ? std::string("it is not a JSON object")
                                                         : std::string();
    if (problem.empty()) {
        state.values = ToStore(*document, file);
        return;
    }
    Log::Error("Preferences file \"" + file.string() + "\" is damaged (" + problem + "); " +
               MoveAside(file, "damaged") + "; starting with empty preferences");
}

PreferencesState& Loaded() {
    PreferencesState& state = State();
    if (!state.loaded) Load(state);
    return state;
}

template <class T>
const T* Find(std::string_view key) {
    const Store& values = Loaded().values;
    auto found = values.find(key);
    return found == values.end() ? nullptr : std::get_if<T>(&found->second);
}

void Put(std::string_view key, Value value) {
    PreferencesState& state = Loaded();
    state.values.insert_or_assign(std::string(key), std::move(value));
    state.dirty = true;
    ++version;
}

}  // namespace

bool Preferences::HasKey(std::string_view key) {
    const Store& values = Loaded().values;
    return values.find(key) != values.end();
}

int Preferences::GetInt(std::string_view key, int defaultValue) {
    const int* value = Find<int>(key);
    return value ? *value : defaultValue;
}

void Preferences::SetInt(std::string_view key, int value) { Put(key, value); }

float Preferences::GetFloat(std::string_view key, float defaultValue) {
    const float* value = Find<float>(key);
    return value ? *value : defaultValue;
}

void Preferences::SetFloat(std::string_view key, float value) {
    if (!std::isfinite(value)) {
        Log::Warning("Preferences: refused to store a value that is not a finite number under \"" + std::string(key) +
                     "\"");
        return;
    }
    Put(key, value);
}

std::string Preferences::GetString(std::string_view key, std::string_view defaultValue) {
    const std::string* value = Find<std::string>(key);
    return value ? *value : std::string(defaultValue);
}

void Preferences::SetString(std::string_view key, std::string_view value) { Put(key, std::string(value)); }

std::string Preferences::Describe(std::string_view key) {
    const Store& values = Loaded().values;
    const auto found = values.find(key);
    if (found == values.end()) return "nothing";
    if (const int* number = std::get_if<int>(&found->second)) return std::to_string(*number);
    if (const float* real = std::get_if<float>(&found->second)) return nlohmann::json(ForFile(*real)).dump();
    return Shown(nlohmann::json(std::get<std::string>(found->second)));
}

void Preferences::DeleteKey(std::string_view key) {
    PreferencesState& state = Loaded();
    auto found = state.values.find(key);
    if (found == state.values.end()) return;
    state.values.erase(found);
    state.dirty = true;
    ++version;
}

std::uint64_t Preferences::Version() { return version; }

void Preferences::DeleteAll() {
    PreferencesState& state = Loaded();
    state.values.clear();
    state.dirty = true;
    ++version;
}

bool Preferences::Save() {
    PreferencesState& state = State();
    if (!state.loaded || !state.dirty) return true;
    if (state.memoryOnly) {
        state.dirty = false;
        return true;
    }
    if (!FileSystem::WriteFileAtomically(FilePath(), ToText(state.values))) return false;
    state.dirty = false;
    return true;
}

fs::path Preferences::DefaultFilePath() { return UserFolders::ConfigHome() / "nightward" / "preferences.json"; }

fs::path Preferences::FilePath() {
    const PreferencesState& state = State();
    return state.file ? *state.file : DefaultFilePath();
}

void Preferences::SetFilePath(fs::path file) {
    PreferencesState& state = State();
    state = PreferencesState{};
    state.file = std::move(file);
    ++version;
}

void Preferences::ResetForTests() {
    State() = PreferencesState{};
    State().memoryOnly = true;
    ++version;
}

}  // namespace engine
