#pragma once

#include <algorithm>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/ComponentLifecycle.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"

namespace engine {

// Fills a new scene with its objects; returns false when the scene cannot be built (it has
// logged why), and the scenes open before stay open.
using SceneBuilder = std::function<bool(Scene&)>;
// Builds one object (and its children) from a template into a scene under a parent, and
// returns its root, or nullptr when the template cannot be built (it has logged why).
using ObjectBuilder = std::function<SceneObject*(Scene&, Transform* parent)>;

// An asynchronous scene load. Progress stops at 0.9 until activation is allowed.
struct AsyncSceneLoad {
    std::string sceneName;
    float progress = 0.0f;  // [0, 1]
    bool allowSceneActivation = true;
    bool isDone = false;
    bool failed = false;
};

// Scenes by name, the open scenes, objects that live across loads, templates, destruction.
class SceneManager {
public:
    static void RegisterScene(const std::string& name, SceneBuilder builder);
    static bool HasScene(const std::string& name);
    static void RegisterTemplate(const std::string& name, ObjectBuilder builder);
    static bool HasTemplate(const std::string& name);

    // Replaces the open scenes with the named one. The new scene is built at once; inside a
    // frame the switch happens at the end of the frame, outside a frame immediately, and while
    // a scene is starting at the end of the next frame. Returns
    // false (and changes nothing) when the scene is unknown or cannot be built.
    static bool LoadScene(const std::string& name);
    // Builds the scene at the end of the next frame (progress 0.9) and switches to it at the
    // end of a frame in which allowSceneActivation holds. A second asynchronous load replaces a
    // pending one, which ends as done and failed (with a log line) and is never activated.
    static std::shared_ptr<AsyncSceneLoad> LoadSceneAsync(const std::string& name);

    // The scene that new objects go into (the last one loaded); an empty live scene named
    // "untitled" is opened when none is.
    static Scene& ActiveScene();
    static std::vector<Scene*> OpenScenes();
    // Holds the objects kept across scene loads.
    static Scene& PersistentScene();
    static void KeepAcrossLoads(SceneObject& object);

    static SceneObject& CreateObject(std::string name, Transform* parent = nullptr);
    // A new object from a registered template (or a builder); its components are created and
    // enabled before this returns. nullptr (logged) when the template is unknown.
    static SceneObject* Instantiate(const std::string& templateName, Transform* parent = nullptr);
    static SceneObject* Instantiate(const std::string& templateName, Vector3 position, Quaternion rotation,
                                    Transform* parent = nullptr);
    static SceneObject* Instantiate(const ObjectBuilder& builder, Transform* parent = nullptr,
                                    std::optional<Vector3> position = std::nullopt,
                                    std::optional<Quaternion> rotation = std::nullopt);

    // Destroys at the end of this frame, or `delaySeconds` of scaled time later. From the
    // request on, the object's components get no more moments but their closing ones.
    static void Destroy(SceneObject* object, float delaySeconds = 0.0f);
    static void Destroy(Component* component, float delaySeconds = 0.0f);

    // The first object of that name active in any open scene.
    static SceneObject* Find(const std::string& name);
    template <class T>
    static T* FindObjectOfType() {
        for (T* found : CreatedOfType<T>()) {
            if (!found->IsDestroyed() && found->Object().ActiveInHierarchy()) return found;
        }
        return nullptr;
    }
    template <class T>
    static std::vector<T*> FindObjectsOfType() {
        std::vector<T*> result;
        for (T* found : CreatedOfType<T>()) {
            if (!found->IsDestroyed() && found->Object().ActiveInHierarchy()) result.push_back(found);
        }
        return result;
    }
    // Every object of every open scene and the persistent one, active or not.
    static void ForEachObject(const std::function<void(SceneObject&)>& visit);

    // Engine-internal: frame phase 7 (deferred destroys, then scene switches), and reset.
    static void EndOfFrame();
    static void Reset();

private:
    struct Detail;

    // The created components of kind T in creation order, kept per kind and brought up to date
    // from the removals logged since and the end of the created list, so a search asked every
    // frame does not test every component's type again.
    template <class T>
    static const std::vector<T*>& CreatedOfType() {
        struct Seen {
            std::vector<T*> found;
            std::vector<const Component*> foundAs;  // the same, as components, to compare with the log
            std::size_t scanned = 0;                // entries of the created list looked at
            std::uint64_t generation = ~std::uint64_t{0};
            std::uint64_t logSeen = 0;  // the number of the next removal to follow
        };
        static Seen seen;
        const std::vector<Component*>& created = ComponentLifecycle::Created();
        const auto& log = ComponentLifecycle::CreatedRemovalLog();
        const std::uint64_t logStart = ComponentLifecycle::CreatedLogStart();
        if (seen.generation != ComponentLifecycle::CreatedGeneration() || seen.logSeen < logStart) {
            seen.found.clear();
            seen.foundAs.clear();
            seen.scanned = 0;
            seen.generation = ComponentLifecycle::CreatedGeneration();
        } else {
            for (std::uint64_t entry = seen.logSeen; entry < logStart + log.size(); ++entry) {
                const ComponentLifecycle::CreatedRemoval& removal = log[static_cast<std::size_t>(entry - logStart)];
                if (removal.Index >= seen.scanned) continue;  // not looked at yet
                --seen.scanned;
                const auto at = std::find(seen.foundAs.begin(), seen.foundAs.end(), removal.Left);
                if (at == seen.foundAs.end()) continue;
                seen.found.erase(seen.found.begin() + (at - seen.foundAs.begin()));
                seen.foundAs.erase(at);
            }
        }
        seen.logSeen = logStart + log.size();
        for (; seen.scanned < created.size(); ++seen.scanned) {
            if (auto* typed = dynamic_cast<T*>(created[seen.scanned])) {
                seen.found.push_back(typed);
                seen.foundAs.push_back(created[seen.scanned]);
            }
        }
        return seen.found;
    }
};

}  // namespace engine
