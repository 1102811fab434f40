#pragma once

#include <cstdint>
#include <type_traits>

#include "engine/core/Component.h"
#include "engine/core/Handles.h"
#include "engine/core/SceneObject.h"

namespace engine {

// A reference to a scene object, a transform or a component that reads as empty once what it
// points at is destroyed (or is being destroyed). Scene-configured references are Refs.
template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* target) : pointer(target), handle(target ? HandleOf(*target) : 0) {}

    T* Get() const {
        if (!pointer || !Handles::Alive(handle)) return nullptr;
        if (Destroyed(*pointer)) return nullptr;
        return pointer;
    }
    T* operator->() const { return Get(); }
    T& operator*() const { return *Get(); }
    explicit operator bool() const { return Get() != nullptr; }
    bool operator==(const Ref& other) const { return Get() == other.Get(); }
    bool operator==(const T* other) const { return Get() == other; }

private:
    static std::uint64_t HandleOf(const T& target) {
        if constexpr (std::is_base_of_v<Component, T>) {
            return static_cast<const Component&>(target).HandleId();
        } else if constexpr (std::is_same_v<T, Transform>) {
            return target.Object().HandleId();
        } else {
            return target.HandleId();
        }
    }
    static bool Destroyed(const T& target) {
        if constexpr (std::is_same_v<T, Transform>) {
            return target.Object().IsDestroyed();
        } else {
            return target.IsDestroyed();
        }
    }

    T* pointer = nullptr;
    std::uint64_t handle = 0;
};

}  // namespace engine
