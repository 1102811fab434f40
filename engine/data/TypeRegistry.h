#pragma once

#include <array>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <utility>
#include <variant>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/Component.h"
#include "engine/core/LayerMask.h"
#include "engine/core/Ref.h"
#include "engine/core/SceneObject.h"
#include "engine/data/Resources.h"
#include "engine/math/Color.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"

namespace engine {

// The constant argument a data file may pass to a method: none, bool, int, float, text or object.
using Argument = std::variant<std::monostate, bool, int, float, std::string, SceneObject*>;

// What reading one field needs: where we are (for messages) and how to find referenced objects.
class FieldContext {
public:
    std::string file;
    std::string objectId;
    std::string field;
    // Finds an object by its id in the file being loaded; nullptr when there is none.
    std::function<SceneObject*(const std::string&)> findObject;

    // Records the first error; the loader then refuses the file with this message.
    bool Fail(const std::string& message);
    // A problem that does not stop the load (an asset that is not there).
    void Warn(const std::string& message) const;
    const std::string& Error() const { return error; }
    std::string Where() const;

private:
    std::string error;
};

// How a value of type T is read from data. Specialised below for every kind a field can have;
// the general case is a plain record registered with TypeRegistry::RegisterRecord.
template <class T, class Enable = void>
struct FieldCodec;

// Names of an enumeration's values, for data files that name them.
template <class E>
struct EnumNames {
    static inline std::vector<std::pair<std::string, E>> values;
};

// A plain record (a struct of fields) nested in a component, such as a note's info.
template <class R>
struct RecordFields {
    static inline std::vector<std::pair<std::string, std::function<bool(R&, const nlohmann::json&, FieldContext&)>>>
        fields;
    static inline std::string name;
};

// The table of component types: their names, their scene-configured fields and the methods
// that data (callback lists, clip events) may call by name.
class TypeRegistry {
public:
    using FieldReader = std::function<bool(Component&, const nlohmann::json&, FieldContext&)>;
    using MethodInvoker = std::function<void(Component&, const Argument&)>;

    enum class ArgumentKind { None, Bool, Int, Float, String, Object };

    struct Method {
        ArgumentKind argument = ArgumentKind::None;
        MethodInvoker invoke;
    };

    struct Type {
        std::string name;
        std::type_index id = typeid(void);
        std::function<std::unique_ptr<Component>()> create;  // empty for abstract types
        std::function<bool(const Component&)> isInstance;
        std::map<std::string, FieldReader, std::less<>> fields;
        std::map<std::string, Method, std::less<>> methods;
    };

    template <class T>
    class Builder {
    public:
        explicit Builder(Type& t) : type(&t) {}

        // Takes over the fields and methods of a registered base type.
        template <class Base>
        Builder& Inherits() {
            static_assert(std::is_base_of_v<Base, T>);
            if (const Type* base = TypeRegistry::Find(typeid(Base))) {
                for (const auto& [name, reader] : base->fields) type->fields.emplace(name, reader);
                for (const auto& [name, method] : base->methods) type->methods.emplace(name, method);
            }
            return *this;
        }

        template <class V, class Owner>
        Builder& Field(const std::string& name, V Owner::*member) {
            static_assert(std::is_base_of_v<Owner, T>);
            type->fields[name] = [member](Component& component, const nlohmann::json& value, FieldContext& context) {
                return FieldCodec<V>::Read(value, static_cast<T&>(component).*member, context);
            };
            return *this;
        }

        // A field whose value is handed to a setter instead of written to a member.
        template <class V>
        Builder& Setter(const std::string& name, std::function<void(T&, V)> set) {
            type->fields[name] = [set](Component& component, const nlohmann::json& value, FieldContext& context) {
                V read{};
                if (!FieldCodec<V>::Read(value, read, context)) return false;
                set(static_cast<T&>(component), std::move(read));
                return true;
            };
            return *this;
        }

        template <class Owner>
        Builder& Method(const std::string& name, void (Owner::*method)()) {
            type->methods[name] = {ArgumentKind::None,
                                   [method](Component& c, const Argument&) { (static_cast<T&>(c).*method)(); }};
            return *this;
        }
        template <class Owner, class A>
        Builder& Method(const std::string& name, void (Owner::*method)(A)) {
            using Plain = std::remove_cvref_t<A>;
            type->methods[name] = {KindOf<Plain>(), [method](Component& c, const Argument& argument) {
                                       (static_cast<T&>(c).*method)(ArgumentAs<Plain>(argument));
                                   }};
            return *this;
        }

    private:
        Type* type;
    };

    template <class T>
    static Builder<T> Register(const std::string& name) {
        Type& type = Add(name, typeid(T));
        if constexpr (!std::is_abstract_v<T> && std::is_default_constructible_v<T>) {
            type.create = [] { return std::make_unique<T>(); };
        }
        type.isInstance = [](const Component& c) { return dynamic_cast<const T*>(&c) != nullptr; };
        return Builder<T>(type);
    }

    template <class E>
    static void RegisterEnum(std::vector<std::pair<std::string, E>> values) {
        EnumNames<E>::values = std::move(values);
    }

    template <class R>
    class RecordBuilder {
    public:
        template <class V>
        RecordBuilder& Field(const std::string& name, V R::*member) {
            RecordFields<R>::fields.emplace_back(name, [member](R& record, const nlohmann::json& value,
                                                                FieldContext& context) {
                return FieldCodec<V>::Read(value, record.*member, context);
            });
            return *this;
        }
    };
    template <class R>
    static RecordBuilder<R> RegisterRecord(const std::string& name) {
        RecordFields<R>::name = name;
        RecordFields<R>::fields.clear();
        return {};
    }

    static const Type* Find(std::string_view name);
    static const Type* Find(std::type_index id);
    // The registered name of a component's type (its most derived registered type).
    static std::string_view NameOf(const Component& component);
    static const Method* FindMethod(std::string_view typeName, std::string_view method);

    // Calls `method` on every live component of `target` whose type has it; returns how many.
    static int InvokeMethod(SceneObject& target, std::string_view method, const Argument& argument);
    // Calls `method` of the component of type `typeName` on `target` (the pseudo type
    // "SceneObject" offers SetActive). False when there is no such component or method.
    static bool Invoke(SceneObject& target, std::string_view typeName, std::string_view method,
                       const Argument& argument);

    static std::vector<std::string> TypeNames();

private:
    static Type& Add(const std::string& name, std::type_index id);

    template <class A>
    static constexpr ArgumentKind KindOf() {
        if constexpr (std::is_same_v<A, bool>)
            return ArgumentKind::Bool;
        else if constexpr (std::is_same_v<A, int>)
            return ArgumentKind::Int;
        else if constexpr (std::is_same_v<A, float>)
            return ArgumentKind::Float;
        else if constexpr (std::is_same_v<A, std::string>)
            return ArgumentKind::String;
        else if constexpr (std::is_same_v<A, SceneObject*>)
            return ArgumentKind::Object;
        else
            static_assert(sizeof(A) == 0, "a data-callable method takes bool, int, float, text or an object");
    }
    template <class A>
    static A ArgumentAs(const Argument& argument) {
        if (const A* value = std::get_if<A>(&argument)) return *value;
        if constexpr (std::is_same_v<A, float>) {
            if (const int* whole = std::get_if<int>(&argument)) return static_cast<float>(*whole);
        }
        return A{};
    }
};

// ---- codecs -------------------------------------------------------------------------------

namespace detail {
bool ReadNumbers(const nlohmann::json& value, float* out, int count, FieldContext& context, const char* kind);
// A number that a float can hold; larger ones are refused rather than turned into infinity.
bool ReadFloat(const nlohmann::json& number, float& out, FieldContext& context);
const char* KindOfJson(const nlohmann::json& value);
}  // namespace detail

template <>
struct FieldCodec<bool> {
    static bool Read(const nlohmann::json& v, bool& out, FieldContext& c) {
        if (!v.is_boolean()) return c.Fail(std::string("expected true or false, found ") + detail::KindOfJson(v));
        out = v.get<bool>();
        return true;
    }
};

template <>
struct FieldCodec<int> {
    static bool Read(const nlohmann::json& v, int& out, FieldContext& c) {
        if (!v.is_number_integer())
            return c.Fail(std::string("expected a whole number, found ") + detail::KindOfJson(v));
        const auto wide = v.get<long long>();
        if (wide < INT32_MIN || wide > INT32_MAX) return c.Fail("number out of range");
        out = static_cast<int>(wide);
        return true;
    }
};

// A layer mask is written as its number, bit n for layer n.
template <>
struct FieldCodec<LayerMask> {
    static bool Read(const nlohmann::json& v, LayerMask& out, FieldContext& c) {
        int value = 0;
        if (!FieldCodec<int>::Read(v, value, c)) return false;
        out = LayerMask(value);
        return true;
    }
};

template <>
struct FieldCodec<float> {
    static bool Read(const nlohmann::json& v, float& out, FieldContext& c) {
        if (!v.is_number()) return c.Fail(std::string("expected a number, found ") + detail::KindOfJson(v));
        return detail::ReadFloat(v, out, c);
    }
};

template <>
struct FieldCodec<std::string> {
    static bool Read(const nlohmann::json& v, std::string& out, FieldContext& c) {
        if (v.is_null()) {
            out.clear();
            return true;
        }
        if (!v.is_string()) return c.Fail(std::string("expected a text, found ") + detail::KindOfJson(v));
        out = v.get<std::string>();
        return true;
    }
};

template <>
struct FieldCodec<Vector2> {
    static bool Read(const nlohmann::json& v, Vector2& out, FieldContext& c) {
        float n[2];
        if (!detail::ReadNumbers(v, n, 2, c, "[x, y]")) return false;
        out = {n[0], n[1]};
        return true;
    }
};

template <>
struct FieldCodec<Vector3> {
    static bool Read(const nlohmann::json& v, Vector3& out, FieldContext& c) {
        float n[3];
        if (!detail::ReadNumbers(v, n, 3, c, "[x, y, z]")) return false;
        out = {n[0], n[1], n[2]};
        return true;
    }
};

// Rotations are written as Euler degrees [x, y, z].
template <>
struct FieldCodec<Quaternion> {
    static bool Read(const nlohmann::json& v, Quaternion& out, FieldContext& c) {
        float n[3];
        if (!detail::ReadNumbers(v, n, 3, c, "Euler degrees [x, y, z]")) return false;
        out = Quaternion::Euler(n[0], n[1], n[2]);
        return true;
    }
};

// Colours are [r, g, b] or [r, g, b, a] in [0, 1], or "#rrggbb" / "#rrggbbaa".
template <>
struct FieldCodec<Color> {
    static bool Read(const nlohmann::json& v, Color& out, FieldContext& c);
};

template <class E>
struct FieldCodec<E, std::enable_if_t<std::is_enum_v<E>>> {
    static bool Read(const nlohmann::json& v, E& out, FieldContext& c) {
        if (v.is_number_integer()) {
            // A number must name one of the values: code that switches on the value or looks
            // it up in a table expects nothing else.
            const bool fits = !v.is_number_unsigned() || v.get<unsigned long long>() <= INT64_MAX;
            const long long number = fits ? v.get<long long>() : 0;
            for (const auto& entry : EnumNames<E>::values) {
                if (fits && static_cast<long long>(entry.second) == number) {
                    out = entry.second;
                    return true;
                }
            }
            return c.Fail("no value numbered " + v.dump() + " (one of: " + Known() + ")");
        }
        if (!v.is_string()) return c.Fail(std::string("expected a value name, found ") + detail::KindOfJson(v));
        const std::string name = v.get<std::string>();
        for (const auto& [valueName, value] : EnumNames<E>::values) {
            if (valueName == name) {
                out = value;
                return true;
            }
        }
        return c.Fail("unknown value '" + name + "' (one of: " + Known() + ")");
    }

private:
    static std::string Known() {
        std::string known;
        for (const auto& entry : EnumNames<E>::values) known += (known.empty() ? "" : ", ") + entry.first;
        return known;
    }
};

// An object by id; null for none. An id that the file does not have is an error.
template <>
struct FieldCodec<Ref<SceneObject>> {
    static bool Read(const nlohmann::json& v, Ref<SceneObject>& out, FieldContext& c);
};

template <>
struct FieldCodec<Ref<Transform>> {
    static bool Read(const nlohmann::json& v, Ref<Transform>& out, FieldContext& c) {
        Ref<SceneObject> object;
        if (!FieldCodec<Ref<SceneObject>>::Read(v, object, c)) return false;
        out = object ? &object->GetTransform() : nullptr;
        return true;
    }
};

// A component: "objectId" (the first component of the field's type on it) or
// {"object": "objectId", "type": "TypeName"}; null for none.
template <class T>
struct FieldCodec<Ref<T>, std::enable_if_t<std::is_base_of_v<Component, T>>> {
    static bool Read(const nlohmann::json& v, Ref<T>& out, FieldContext& c) {
        if (v.is_null()) {
            out = nullptr;
            return true;
        }
        nlohmann::json objectId = v;
        std::string typeName;
        if (v.is_object()) {
            if (!v.contains("object")) return c.Fail("a component reference needs \"object\"");
            objectId = v["object"];
            if (v.contains("type") && v["type"].is_string()) typeName = v["type"].get<std::string>();
        }
        Ref<SceneObject> object;
        if (!FieldCodec<Ref<SceneObject>>::Read(objectId, object, c)) return false;
        if (!object) {
            out = nullptr;
            return true;
        }
        T* found = nullptr;
        for (const auto& component : object->Components()) {
            auto* typed = dynamic_cast<T*>(component.get());
            if (!typed) continue;
            if (!typeName.empty() && TypeRegistry::NameOf(*component) != typeName) continue;
            found = typed;
            break;
        }
        if (!found)
            return c.Fail("object '" + object->Id() + "' has no component of the expected type" +
                          (typeName.empty() ? std::string() : " '" + typeName + "'"));
        out = found;
        return true;
    }
};

// An asset by resource path; null or "" for none. A path with nothing usable behind it loads as
// none: the game treats a missing clip as silence. A missing file is warned about with the field
// that names it; a damaged one was already logged by its loader.
template <class T>
struct FieldCodec<std::shared_ptr<T>> {
    static bool Read(const nlohmann::json& v, std::shared_ptr<T>& out, FieldContext& c) {
        if (v.is_null() || (v.is_string() && v.get<std::string>().empty())) {
            out = nullptr;
            return true;
        }
        if (!v.is_string()) return c.Fail(std::string("expected a resource path, found ") + detail::KindOfJson(v));
        bool found = false;
        out = Resources::Load<T>(v.get<std::string>(), &found);
        // A file that is there but damaged was named by its loader, once for all its users; a
        // missing one is named with the first field that asks for it.
        if (!out && !found && Resources::FirstTimeMissing(v.get<std::string>())) {
            c.Warn("resource '" + v.get<std::string>() + "' is missing; loaded as none wherever it is named");
        }
        return true;
    }
};

template <class T>
struct FieldCodec<std::vector<T>> {
    static bool Read(const nlohmann::json& v, std::vector<T>& out, FieldContext& c) {
        if (v.is_null()) {
            out.clear();
            return true;
        }
        if (!v.is_array()) return c.Fail(std::string("expected a list, found ") + detail::KindOfJson(v));
        std::vector<T> read(v.size());
        for (std::size_t i = 0; i < v.size(); ++i) {
            const std::string field = c.field;
            c.field = field + "[" + std::to_string(i) + "]";
            const bool ok = FieldCodec<T>::Read(v[i], read[i], c);
            c.field = field;
            if (!ok) return false;
        }
        out = std::move(read);
        return true;
    }
};

template <class T, std::size_t N>
struct FieldCodec<std::array<T, N>> {
    static bool Read(const nlohmann::json& v, std::array<T, N>& out, FieldContext& c) {
        std::vector<T> read;
        if (!FieldCodec<std::vector<T>>::Read(v, read, c)) return false;
        if (read.size() != N)
            return c.Fail("expected " + std::to_string(N) + " entries, found " + std::to_string(read.size()));
        std::move(read.begin(), read.end(), out.begin());
        return true;
    }
};

// A nested plain record registered with TypeRegistry::RegisterRecord.
template <class R, class Enable>
struct FieldCodec {
    static bool Read(const nlohmann::json& v, R& out, FieldContext& c) {
        if (!v.is_object()) return c.Fail(std::string("expected a record {...}, found ") + detail::KindOfJson(v));
        if (RecordFields<R>::fields.empty() && RecordFields<R>::name.empty())
            return c.Fail("this record type is not registered");
        for (auto it = v.begin(); it != v.end(); ++it) {
            bool known = false;
            for (const auto& [name, reader] : RecordFields<R>::fields) {
                if (name != it.key()) continue;
                known = true;
                const std::string field = c.field;
                c.field = field + "." + name;
                const bool ok = reader(out, it.value(), c);
                c.field = field;
                if (!ok) return false;
            }
            if (!known) return c.Fail("record " + RecordFields<R>::name + " has no field '" + it.key() + "'");
        }
        return true;
    }
};

}  // namespace engine
