/*
 * Holds the one table of component types that the whole process shares, and the field codecs that
 * need no template. Registration passes through Add, which files a type under both its name and
 * its C++ type id; data files then look types up by name, while live components are looked up by
 * their runtime type. Codecs report trouble through FieldContext::Fail and return false, which
 * callers pass straight up. The table has no lock.
 */
#include "engine/data/TypeRegistry.h"

#include <cmath>
#include <cstdio>
#include <limits>

#include "engine/core/Log.h"

namespace engine {

namespace {

// byName owns each Type and byId only points at the same objects. Since every Type sits in its own
// heap allocation, its address survives changes to either map.
struct RegistryState {
    std::map<std::string, std::unique_ptr<TypeRegistry::Type>, std::less<>> byName;
    std::map<std::type_index, TypeRegistry::Type*> byId;
};

// Built on first use, so registrations that run during static initialisation find a constructed
// table whatever the order of the source files.
RegistryState& State() {
    static RegistryState state;
    return state;
}

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

}  // namespace

std::string FieldContext::Where() const {
    std::string where = file;
    if (!objectId.empty()) where += ": object '" + objectId + "'";
    if (!field.empty()) where += ": field '" + field + "'";
    return where;
}

// Only the first message is kept, so the precise error of an inner codec is not overwritten by an
// outer one. The result is always false, which lets a codec write `return c.Fail(...)`.
bool FieldContext::Fail(const std::string& message) {
    if (error.empty()) error = Where() + ": " + message;
    return false;
}

void FieldContext::Warn(const std::string& message) const { Log::Warning(Where() + ": " + message); }

namespace detail {

const char* KindOfJson(const nlohmann::json& value) {
    switch (value.type()) {
        case nlohmann::json::value_t::null: return "null";
        case nlohmann::json::value_t::boolean: return "true/false";
        case nlohmann::json::value_t::number_integer:
        case nlohmann::json::value_t::number_unsigned: return "a whole number";
        case nlohmann::json::value_t::number_float: return "a number";
        case nlohmann::json::value_t::string: return "a text";
        case nlohmann::json::value_t::array: return "a list";
        case nlohmann::json::value_t::object: return "a record";
        default: return "something else";
    }
}

// Callers check that the value is a number first, because get<double> throws on other kinds.
bool ReadFloat(const nlohmann::json& number, float& out, FieldContext& context) {
    const double wide = number.get<double>();
    // The comparison is negated so that NaN, for which every comparison is false, is refused too.
    if (!(std::fabs(wide) <= static_cast<double>(std::numeric_limits<float>::max()))) {
        return context.Fail("the number " + number.dump() + " is too large");
    }
    out = static_cast<float>(wide);
    return true;
}

// `out` needs room for `count` floats. A failure midway leaves the earlier ones written, so the
// codecs read into a local array and assign their target only on success.
bool ReadNumbers(const nlohmann::json& value, float* out, int count, FieldContext& context, const char* kind) {
    if (!value.is_array() || static_cast<int>(value.size()) != count) {
        return context.Fail(std::string("expected ") + kind + ", found " + KindOfJson(value));
    }
    for (int i = 0; i < count; ++i) {
        const auto& number = value[static_cast<std::size_t>(i)];
        if (!number.is_number()) return context.Fail(std::string("expected ") + kind + " of numbers");
        if (!ReadFloat(number, out[i], context)) return false;
    }
    return true;
}

}  // namespace detail

bool FieldCodec<Color>::Read(const nlohmann::json& v, Color& out, FieldContext& c) {
    if (v.is_string()) {
        const std::string text = v.get<std::string>();
        // One '#' plus three or four pairs of digits gives 7 or 9 characters.
        if ((text.size() != 7 && text.size() != 9) || text[0] != '#')
            return c.Fail("expected a colour \"#rrggbb\" or \"#rrggbbaa\"");
        // Alpha stays 1 when the text has only three pairs.
        float channels[4] = {1, 1, 1, 1};
        // Pair i starts at 1 + 2i. For "#807060", i runs from 0 to 2, and the first pair gives 8 *
        // 16 + 0 = 128, so red is 128 / 255, about 0.502.
        for (std::size_t i = 0; i * 2 + 1 < text.size(); ++i) {
            const int high = HexDigit(text[1 + i * 2]);
            const int low = HexDigit(text[2 + i * 2]);
            if (high < 0 || low < 0) return c.Fail("'" + text + "' is not a colour");
            channels[i] = static_cast<float>(high * 16 + low) / 255.0f;
        }
        out = {channels[0], channels[1], channels[2], channels[3]};
        return true;
    }
    if (v.is_array() && v.size() == 3) {
        float n[3];
        if (!detail::ReadNumbers(v, n, 3, c, "a colour [r, g, b]")) return false;
        out = {n[0], n[1], n[2], 1.0f};
        return true;
    }
    // Everything else ends here, including values that are not lists, so the error then names the
    // four-number form.
    float n[4];
    if (!detail::ReadNumbers(v, n, 4, c, "a colour [r, g, b, a]")) return false;
    out = {n[0], n[1], n[2], n[3]};
    return true;
}

bool FieldCodec<Ref<SceneObject>>::Read(const nlohmann::json& v, Ref<SceneObject>& out, FieldContext& c) {
    if (v.is_null()) {
        out = nullptr;
        return true;
    }
    if (!v.is_string()) return c.Fail(std::string("expected an object id, found ") + detail::KindOfJson(v));
    const std::string id = v.get<std::string>();
    // Without a findObject callback, every id counts as unknown and the read fails.
    SceneObject* found = c.findObject ? c.findObject(id) : nullptr;
    if (!found) return c.Fail("no object with id '" + id + "'");
    out = found;
    return true;
}

TypeRegistry::Type& TypeRegistry::Add(const std::string& name, std::type_index id) {
    RegistryState& state = State();
    auto type = std::make_unique<Type>();
    type->name = name;
    type->id = id;
    // Taken before the move below empties `type`; the reference stays good because only the
    // pointer moves, not the Type.
    Type& added = *type;
    state.byName[name] = std::move(type);
    state.byId[id] = &added;
    return added;
}

const TypeRegistry::Type* TypeRegistry::Find(std::string_view name) {
    const auto found = State().byName.find(name);
    return found == State().byName.end() ? nullptr : found->second.get();
}

const TypeRegistry::Type* TypeRegistry::Find(std::type_index id) {
    const auto found = State().byId.find(id);
    return found == State().byId.end() ? nullptr : found->second;
}

// Matches the exact runtime type: a class not registered itself yields an empty view, even if its
// base is registered. The view points into the registry's own string.
std::string_view TypeRegistry::NameOf(const Component& component) {
    const Type* type = Find(typeid(component));
    return type ? std::string_view(type->name) : std::string_view();
}

const TypeRegistry::Method* TypeRegistry::FindMethod(std::string_view typeName, std::string_view method) {
    const Type* type = Find(typeName);
    if (!type) return nullptr;
    const auto found = type->methods.find(method);
    return found == type->methods.end() ? nullptr : &found->second;
}

int TypeRegistry::InvokeMethod(SceneObject& target, std::string_view method, const Argument& argument) {
    int called = 0;
    const auto& components = target.Components();
    // Indexing with a fresh size() holds no iterator across the call, so an invoked method that
    // adds components cannot leave one dangling.
    for (std::size_t i = 0; i < components.size(); ++i) {
        Component& component = *components[i];
        if (!component.IsActiveAndEnabled()) continue;
        const Type* type = Find(typeid(component));
        if (!type) continue;
        const auto found = type->methods.find(method);
        if (found == type->methods.end()) continue;
        found->second.invoke(component, argument);
        ++called;
    }
    return called;
}

// Stops at the first match, and isInstance also accepts classes derived from the named type.
// Unlike InvokeMethod it skips only destroyed components, so a disabled one can still be called.
bool TypeRegistry::Invoke(SceneObject& target, std::string_view typeName, std::string_view method,
                          const Argument& argument) {
    if (typeName == "SceneObject") {
        if (method != "SetActive") return false;
        const bool* active = std::get_if<bool>(&argument);
        // An argument that is absent or not a bool deactivates the object.
        target.SetActive(active ? *active : false);
        return true;
    }
    const Type* type = Find(typeName);
    if (!type) return false;
    const auto found = type->methods.find(method);
    if (found == type->methods.end()) return false;
    for (const auto& component : target.Components()) {
        if (component->IsDestroyed() || !type->isInstance(*component)) continue;
        found->second.invoke(*component, argument);
        return true;
    }
    return false;
}

// Names come out sorted, as the map is ordered by them.
std::vector<std::string> TypeRegistry::TypeNames() {
    std::vector<std::string> names;
    for (const auto& entry : State().byName) names.push_back(entry.first);
    return names;
}

}  // namespace engine
