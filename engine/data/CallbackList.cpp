/*
 * Reads lists of calls from level data and runs them by name through TypeRegistry. Reading checks
 * each entry's type and method, and the argument kind registered for the method decides how its
 * argument is parsed. Add keeps the calls and their object references in step, one of each per
 * call, and Invoke pairs them by index. A call that cannot run is logged and the rest still go
 * ahead.
 */
#include "engine/data/CallbackList.h"

#include "engine/core/Log.h"

namespace engine {

void CallbackList::Add(Call call) {
    SceneObject* const* object = std::get_if<SceneObject*>(&call.argument);
    // A call without an object argument gets an empty reference, so that the indexes stay matched.
    // This must come before the move below, since the pointer looks into call.
    objectArguments.emplace_back(object ? *object : nullptr);
    calls.push_back(std::move(call));
}

void CallbackList::Invoke() const {
    // A copy: a call may change the component that owns this list.
    const std::vector<Call> running = calls;
    const std::vector<Ref<SceneObject>> runningObjects = objectArguments;
    for (std::size_t i = 0; i < running.size(); ++i) {
        const Call& call = running[i];
        SceneObject* target = call.target.Get();
        if (!target) continue;
        Argument argument = call.argument;
        // The raw pointer stored in the call may be stale, so it only tells the kind here; the
        // value comes from the reference.
        if (std::holds_alternative<SceneObject*>(argument)) argument = runningObjects[i].Get();
        if (!TypeRegistry::Invoke(*target, call.type, call.method, argument)) {
            Log::Warning("Callback: '" + target->Name() + "' has no working " + call.type + "." + call.method);
        }
    }
}

namespace {

bool ReadArgument(const nlohmann::json& value, TypeRegistry::ArgumentKind kind, Argument& out, FieldContext& context) {
    using Kind = TypeRegistry::ArgumentKind;
    switch (kind) {
        case Kind::None:
            // An argument left out of the data arrives here as null too.
            if (!value.is_null()) return context.Fail("this method takes no argument");
            out = std::monostate{};
            return true;
        case Kind::Bool: {
            bool b = false;
            if (!FieldCodec<bool>::Read(value, b, context)) return false;
            out = b;
            return true;
        }
        case Kind::Int: {
            int i = 0;
            if (!FieldCodec<int>::Read(value, i, context)) return false;
            out = i;
            return true;
        }
        case Kind::Float: {
            float f = 0;
            if (!FieldCodec<float>::Read(value, f, context)) return false;
            out = f;
            return true;
        }
        case Kind::String: {
            std::string s;
            if (!FieldCodec<std::string>::Read(value, s, context)) return false;
            out = s;
            return true;
        }
        case Kind::Object: {
            Ref<SceneObject> object;
            if (!FieldCodec<Ref<SceneObject>>::Read(value, object, context)) return false;
            out = object.Get();
            return true;
        }
    }
    return false;
}

}  // namespace

// On success c.field is put back. On failure it keeps the entry's index, such as "onOpen[2]", and
// out may still hold the calls read before it, so go by the result.
bool FieldCodec<CallbackList>::Read(const nlohmann::json& v, CallbackList& out, FieldContext& c) {
    out.Clear();
    if (v.is_null()) return true;
    if (!v.is_array()) return c.Fail("expected a list of calls");
    const std::string field = c.field;
    for (std::size_t i = 0; i < v.size(); ++i) {
        c.field = field + "[" + std::to_string(i) + "]";
        const auto& entry = v[i];
        if (!entry.is_object() || !entry.contains("target") || !entry.contains("type") || !entry.contains("method") ||
            !entry["type"].is_string() || !entry["method"].is_string()) {
            return c.Fail("a call needs \"target\", \"type\" and \"method\"");
        }
        CallbackList::Call call;
        if (!FieldCodec<Ref<SceneObject>>::Read(entry["target"], call.target, c)) return false;
        call.type = entry["type"].get<std::string>();
        call.method = entry["method"].get<std::string>();
        const nlohmann::json argument = entry.contains("argument") ? entry["argument"] : nlohmann::json();
        TypeRegistry::ArgumentKind kind;
        // SceneObject is handled ahead of the registry lookup, with SetActive as the one method
        // accepted for it.
        if (call.type == "SceneObject") {
            if (call.method != "SetActive") return c.Fail("SceneObject has no method '" + call.method + "'");
            kind = TypeRegistry::ArgumentKind::Bool;
        } else {
            if (!TypeRegistry::Find(call.type)) return c.Fail("unknown type '" + call.type + "'");
            const TypeRegistry::Method* method = TypeRegistry::FindMethod(call.type, call.method);
            if (!method) return c.Fail(call.type + " has no method '" + call.method + "'");
            kind = method->argument;
        }
        // The kind has to be settled first, because the same JSON number may be read as an int or
        // a float.
        if (!ReadArgument(argument, kind, call.argument, c)) return false;
        out.Add(std::move(call));
    }
    c.field = field;
    return true;
}

}  // namespace engine
