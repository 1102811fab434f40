/*
 * Carries out the changes to a scene node that others must hear about. Activity is worked out on
 * demand by walking up the parents, so SetActive and a parent change compare the result before and
 * after and pass a real difference on to ComponentLifecycle. Both ways of adding a component end
 * in Attach, which takes ownership and then announces it.
 */
#include "engine/core/SceneObject.h"

#include "engine/core/Component.h"
#include "engine/core/ComponentLifecycle.h"
#include "engine/core/Handles.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"

namespace engine {

SceneObject::SceneObject(Scene& owner, std::string objectName)
    : scene(&owner), handle(Handles::Register(this)), name(std::move(objectName)), transform(*this) {
    HierarchyChanged();
}

SceneObject::~SceneObject() {
    HierarchyChanged();
    Handles::Unregister(handle);
}

void SceneObject::SetLayer(int value) {
    if (value < 0 || value > 31) {
        Log::Error("SceneObject '" + name + "': layer " + std::to_string(value) + " is outside 0 to 31");
        return;
    }
    layer = value;
    if (transform.watchedBy) transform.NoteMoved();
}

bool SceneObject::ActiveInHierarchy() const {
    for (const Transform* walk = &transform; walk; walk = walk->Parent()) {
        if (!walk->Object().activeSelf) return false;
    }
    return scene->IsLive();
}

void SceneObject::SetActive(bool value) {
    if (activeSelf == value) return;
    // Must be read before the flag changes. Switching on a child below an inactive parent gives
    // false before and after, so nothing is propagated.
    const bool before = ActiveInHierarchy();
    activeSelf = value;
    HierarchyChanged();
    const bool after = ActiveInHierarchy();
    if (before != after) ComponentLifecycle::PropagateActivation(*this, after);
}

bool SceneObject::IsBeingDestroyed(const Component& component) { return component.IsDestroyed(); }

Component& SceneObject::AddComponent(std::unique_ptr<Component> component) {
    Component& added = *component;
    Attach(std::move(component));
    return added;
}

void SceneObject::Attach(std::unique_ptr<Component> component) {
    // The owner is set and the component stored before ComponentAttached runs, so that call finds
    // it in place.
    component->owner = this;
    Component& attached = *component;
    components.push_back(std::move(component));
    ++componentsVersion;
    HierarchyChanged();
    ComponentLifecycle::ComponentAttached(attached);
}

void SceneObject::OnParentChanged(bool wasActiveInHierarchy) {
    // An object follows its parent into the parent's scene.
    Transform* parent = transform.Parent();
    // Comes before the activity check below, which ends by asking the object's current scene
    // whether it is live.
    if (parent && parent->Object().scene != scene) scene->MoveSubtreeTo(*this, *parent->Object().scene);
    const bool now = ActiveInHierarchy();
    if (now != wasActiveInHierarchy) ComponentLifecycle::PropagateActivation(*this, now);
}

}  // namespace engine
