/*
 * Owns the objects of one scene in a list and finds them by id, by name or by having no parent. A
 * change to the list must bump listVersion, as the code here and in the scene manager does,
 * because that is how FindById knows its remembered answers are stale.
 */
#include "engine/core/Scene.h"

#include <algorithm>

#include "engine/core/SceneObject.h"

namespace engine {

Scene::Scene(std::string sceneName) : name(std::move(sceneName)) {}

Scene::~Scene() = default;

SceneObject& Scene::CreateObject(std::string objectName, Transform* parent) {
    objects.push_back(std::make_unique<SceneObject>(*this, std::move(objectName)));
    ++listVersion;
    SceneObject& created = *objects.back();
    if (parent) created.GetTransform().SetParent(parent, false);
    return created;
}

std::vector<SceneObject*> Scene::RootObjects() const {
    std::vector<SceneObject*> roots;
    for (const auto& object : objects) {
        if (!object->GetTransform().Parent()) roots.push_back(object.get());
    }
    return roots;
}

SceneObject* Scene::FindById(const std::string& id) const {
    if (const auto found = foundIds.find(id); found != foundIds.end()) {
        const FoundId& seen = found->second;
        // The order matters: the object may have been freed since, and only matching versions show
        // that its pointer can still be read.
        if (seen.listVersion == listVersion && seen.idsVersion == SceneObject::IdsVersion() &&
            !seen.object->IsDestroyed()) {
            return seen.object;
        }
    }
    for (const auto& object : objects) {
        if (object->Id() == id && !object->IsDestroyed()) {
            // Ids come from the scene's files: a bounded set, but the map is kept small anyway.
            constexpr std::size_t MOST_REMEMBERED = 4096;
            if (foundIds.size() >= MOST_REMEMBERED) foundIds.clear();
            foundIds[id] = {object.get(), listVersion, SceneObject::IdsVersion()};
            return object.get();
        }
    }
    // Misses are not remembered, so an unknown id walks the whole list each time.
    return nullptr;
}

SceneObject* Scene::FindByName(const std::string& objectName) const {
    for (const auto& object : objects) {
        if (object->Name() == objectName && !object->IsDestroyed()) return object.get();
    }
    return nullptr;
}

void Scene::MoveSubtreeTo(SceneObject& root, Scene& target) {
    // Moving into the same scene would append to the list while it is being walked.
    if (&target == this) return;
    std::vector<SceneObject*> moving;
    root.GetTransform().ForEachInHierarchy([&moving](Transform& t) { moving.push_back(&t.Object()); });
    auto isMoving = [&moving](const std::unique_ptr<SceneObject>& object) {
        return std::find(moving.begin(), moving.end(), object.get()) != moving.end();
    };
    for (auto& object : objects) {
        if (object && isMoving(object)) {
            object->scene = &target;
            // Leaves a null in the old list, so the walk stays valid; the nulls are erased
            // together afterwards.
            target.objects.push_back(std::move(object));
        }
    }
    objects.erase(std::remove(objects.begin(), objects.end(), nullptr), objects.end());
    // Both lists changed, so ids remembered by either scene have to be looked up afresh.
    ++listVersion;
    ++target.listVersion;
}

}  // namespace engine
