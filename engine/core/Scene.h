#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace engine {

class SceneObject;
class Transform;

// A set of scene objects loaded together. Objects are kept in creation order (file order
// for a loaded scene). A scene that is not live (being built, or unloaded) runs no moments.
class Scene {
public:
    explicit Scene(std::string name);
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;
    ~Scene();

    const std::string& Name() const { return name; }
    bool IsLive() const { return live; }

    // A new object in this scene, under `parent` when given (which must be in this scene).
    SceneObject& CreateObject(std::string objectName, Transform* parent = nullptr);
    std::vector<SceneObject*> RootObjects() const;
    const std::vector<std::unique_ptr<SceneObject>>& Objects() const { return objects; }
    int ObjectCount() const { return static_cast<int>(objects.size()); }
    SceneObject* FindById(const std::string& id) const;
    SceneObject* FindByName(const std::string& objectName) const;

private:
    friend class SceneManager;
    friend class SceneObject;
    friend class ComponentLifecycle;

    // Moves `root` and its descendants into `target`, keeping their order.
    void MoveSubtreeTo(SceneObject& root, Scene& target);

    std::string name;
    bool live = false;
    std::vector<std::unique_ptr<SceneObject>> objects;
    // Bumped whenever an object joins or leaves the list.
    std::uint64_t listVersion = 0;
    // Where FindById last found each id (game code and the bot ask for the same few every
    // frame): the first match stays the first while the list and every id are as they were and
    // it is not destroyed.
    struct FoundId {
        SceneObject* object = nullptr;
        std::uint64_t listVersion = 0;
        std::uint64_t idsVersion = 0;
    };
    mutable std::unordered_map<std::string, FoundId> foundIds;
};

}  // namespace engine
