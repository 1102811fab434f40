#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Transform.h"

namespace engine {

class Component;
class Scene;

// A named node of the scene graph: transform, active flag, layer (0 to 31), tag, components.
class SceneObject {
public:
    SceneObject(Scene& scene, std::string name);
    SceneObject(const SceneObject&) = delete;
    SceneObject& operator=(const SceneObject&) = delete;
    ~SceneObject();

    const std::string& Name() const { return name; }
    void SetName(std::string value) {
        name = std::move(value);
        HierarchyChanged();  // paths find objects by name
    }
    // The id the object had in its scene or template file; empty for objects made in code.
    const std::string& Id() const { return id; }
    void SetId(std::string value) {
        id = std::move(value);
        ++idsVersion;
    }
    // Bumped whenever any object's id is set, so a search by id remembered earlier still holds.
    static std::uint64_t IdsVersion() { return idsVersion; }
    int Layer() const { return layer; }
    void SetLayer(int value);
    const std::string& Tag() const { return tag; }
    void SetTag(std::string value) { tag = std::move(value); }
    bool CompareTag(std::string_view value) const { return tag == value; }

    bool ActiveSelf() const { return activeSelf; }
    // Active itself, every ancestor active, and in a live scene (IsDestroyed tells the rest).
    bool ActiveInHierarchy() const;
    void SetActive(bool value);

    Transform& GetTransform() { return transform; }
    const Transform& GetTransform() const { return transform; }
    Scene* OwnerScene() const { return scene; }
    bool IsDestroyed() const { return destroyPending; }
    std::uint64_t HandleId() const { return handle; }

    template <class T, class... Args>
    T& AddComponent(Args&&... args) {
        auto component = std::make_unique<T>(std::forward<Args>(args)...);
        T& added = *component;
        Attach(std::move(component));
        return added;
    }
    // Attaches a component made elsewhere (the scene loader makes them by type name).
    Component& AddComponent(std::unique_ptr<Component> component);
    template <class T>
    T* GetComponent() const {
        for (const auto& component : components) {
            if (auto* found = dynamic_cast<T*>(component.get()); found && !IsBeingDestroyed(*component)) return found;
        }
        return nullptr;
    }
    template <class T>
    std::vector<T*> GetComponents() const {
        std::vector<T*> found;
        for (const auto& component : components) {
            if (auto* typed = dynamic_cast<T*>(component.get()); typed && !IsBeingDestroyed(*component))
                found.push_back(typed);
        }
        return found;
    }
    // This object or its descendants, in hierarchy order.
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) {
        T* result = nullptr;
        WalkForComponent(includeInactive, [&result](SceneObject& object) {
            result = object.GetComponent<T>();
            return result != nullptr;
        });
        return result;
    }
    template <class T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) {
        std::vector<T*> result;
        WalkForComponent(includeInactive, [&result](SceneObject& object) {
            for (T* found : object.GetComponents<T>()) result.push_back(found);
            return false;
        });
        return result;
    }
    // This object or its ancestors, nearest first.
    template <class T>
    T* GetComponentInParent() {
        for (Transform* walk = &transform; walk; walk = walk->Parent()) {
            if (T* found = walk->Object().GetComponent<T>()) return found;
        }
        return nullptr;
    }
    const std::vector<std::unique_ptr<Component>>& Components() const { return components; }
    // Bumped whenever a component is attached to or removed from this object, so a pointer to
    // a sibling component found earlier is known to be still there while it is unchanged.
    std::uint64_t ComponentsVersion() const { return componentsVersion; }
    // Bumped whenever any object is made or freed, renamed, gains or loses a component, is
    // re-parented or switched on or off, or any component is enabled, disabled, goes live, stops or is marked
    // for destroy. What is cached about where components sit (a canvas's draw list, the canvas
    // an element belongs to) holds while this is unchanged. Only the engine's core bumps it.
    static std::uint64_t HierarchyVersion() { return hierarchyVersion; }
    static void HierarchyChanged() { ++hierarchyVersion; }

private:
    friend class Transform;
    friend class Scene;
    friend class SceneManager;
    friend class ComponentLifecycle;

    static bool IsBeingDestroyed(const Component& component);
    void Attach(std::unique_ptr<Component> component);
    void OnParentChanged(bool wasActiveInHierarchy);
    template <class F>
    bool WalkForComponent(bool includeInactive, F&& visit) {
        if (!includeInactive && !ActiveInHierarchy()) return false;
        if (visit(*this)) return true;
        for (Transform* child : transform.Children()) {
            if (child->Object().WalkForComponent(includeInactive, visit)) return true;
        }
        return false;
    }

    static inline std::uint64_t hierarchyVersion = 0;
    static inline std::uint64_t idsVersion = 0;

    Scene* scene;
    std::uint64_t handle;
    std::string name;
    std::string id;
    std::string tag = "Untagged";
    int layer = 0;
    bool activeSelf = true;
    bool destroyPending = false;
    std::uint64_t componentsVersion = 0;
    Transform transform;
    std::vector<std::unique_ptr<Component>> components;
};

}  // namespace engine
