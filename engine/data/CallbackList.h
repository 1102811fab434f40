#pragma once

#include <string>
#include <vector>

#include "engine/data/TypeRegistry.h"

namespace engine {

// A list of calls set up in level data: target object, component type, method, optional
// constant argument. Invoking runs them in order; a call whose target is gone is skipped.
class CallbackList {
public:
    struct Call {
        Ref<SceneObject> target;
        std::string type;  // a registered component type, or "SceneObject"
        std::string method;
        Argument argument;
    };

    void Add(Call call);
    void Clear() {
        calls.clear();
        objectArguments.clear();
    }
    int Count() const { return static_cast<int>(calls.size()); }
    const std::vector<Call>& Calls() const { return calls; }
    void Invoke() const;

private:
    std::vector<Call> calls;
    // For each call, its object argument held by reference, so that an object removed since the
    // list was set up reaches the call as none rather than as the address it used to have.
    std::vector<Ref<SceneObject>> objectArguments;
};

// In data: [{"target": "id", "type": "SingleDoor", "method": "Open", "argument": 1}, ...]
template <>
struct FieldCodec<CallbackList> {
    static bool Read(const nlohmann::json& v, CallbackList& out, FieldContext& c);
};

}  // namespace engine
