/*
 * Builds scenes and objects from registered builder functions, switches between scenes, and frees
 * what game code destroys. State sits in one shared SceneState, which the static methods read and
 * change. Destroy and in-frame scene loads only mark and queue; EndOfFrame does the work later,
 * destroys first and the scene switch second, so pointers taken during a frame stay valid until
 * then. A scene goes live in ActivateScene, which closes and frees the open scenes before starting
 * the new one, while the persistent scene stays outside that list and survives. Closing components
 * comes before freeing them throughout, so closing code still finds its neighbours in memory.
 */
#include "engine/core/SceneManager.h"

#include <algorithm>
#include <map>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"

namespace engine {

namespace {

// A destroy that waits for its time. One of the two pointers is set and the other is null; both
// are plain pointers, so ForgetDelayed must remove the entry before its target is freed.
struct DelayedDestroy {
    SceneObject* object = nullptr;
    Component* component = nullptr;
    // Seconds on the Time::TimeSinceStart clock, not a remaining delay.
    double dueAt = 0.0;
};

struct SceneState {
    std::map<std::string, SceneBuilder> scenes;
    std::map<std::string, ObjectBuilder> templates;
    // The last entry is the active scene. The persistent scene is never in this list.
    std::vector<std::unique_ptr<Scene>> open;
    std::unique_ptr<Scene> persistent;
    // Already built, but not live; FlushSceneSwitch activates it.
    std::unique_ptr<Scene> pendingSwitch;
    std::shared_ptr<AsyncSceneLoad> pendingAsync;
    // The scene built for pendingAsync, held until its allowSceneActivation is set.
    std::unique_ptr<Scene> asyncStaged;
    // Roots only: FlushDestroys walks down from each to reach the descendants.
    std::vector<SceneObject*> destroyObjects;
    std::vector<Component*> destroyComponents;
    std::vector<DelayedDestroy> delayed;
    bool activating = false;  // a scene is being switched to; a new switch waits for the next frame
};

SceneState& State() {
    static SceneState state;
    return state;
}

}  // namespace

struct SceneManager::Detail {
    // Builds the scene apart from the open ones. When the name is unknown or the builder fails,
    // the result is null and the half-built scene is dropped, so the caller can give up with
    // nothing changed.
    static std::unique_ptr<Scene> Build(const std::string& name) {
        SceneState& state = State();
        const auto found = state.scenes.find(name);
        if (found == state.scenes.end()) {
            Log::Error("SceneManager: no scene named '" + name + "'");
            return nullptr;
        }
        auto scene = std::make_unique<Scene>(name);
        if (!found->second(*scene)) {
            Log::Error("SceneManager: scene '" + name + "' could not be built; the open scenes stay");
            return nullptr;
        }
        return scene;
    }

    static void MarkSubtreePending(SceneObject& root) {
        root.GetTransform().ForEachInHierarchy([](Transform& t) {
            SceneObject& object = t.Object();
            for (const auto& component : object.Components()) ComponentLifecycle::MarkDestroyPending(*component);
        });
    }

    static void CloseSubtree(SceneObject& root) {
        root.GetTransform().ForEachInHierarchy([](Transform& t) {
            const auto& components = t.Object().Components();
            // Indexed, with the size read again each step, so the loop stays valid if closing a
            // component adds another to the same object.
            for (std::size_t i = 0; i < components.size(); ++i) ComponentLifecycle::CloseComponent(*components[i]);
        });
    }

    static void CloseScene(Scene& scene) {
        const auto& objects = scene.Objects();
        // Indexed for the same reason as in CloseSubtree: closing code may create objects in this
        // scene, and those are then closed too.
        for (std::size_t i = 0; i < objects.size(); ++i) {
            const auto& components = objects[i]->Components();
            for (std::size_t c = 0; c < components.size(); ++c) ComponentLifecycle::CloseComponent(*components[c]);
        }
    }

    // Drops delayed destroys that point into memory about to be freed.
    static void ForgetDelayed(const std::function<bool(const DelayedDestroy&)>& isFreed) {
        auto& delayed = State().delayed;
        delayed.erase(std::remove_if(delayed.begin(), delayed.end(), isFreed), delayed.end());
    }

    static bool Contains(const std::vector<SceneObject*>& objects, const SceneObject* object) {
        return std::find(objects.begin(), objects.end(), object) != objects.end();
    }

    // Expects the scene's components to be closed already. Every queue is cleared of pointers into
    // the scene first, because these checks call Object() on the queued components and so need
    // them still in memory.
    static void FreeScene(std::unique_ptr<Scene> scene) {
        if (!scene) return;
        std::vector<SceneObject*> freed;
        for (const auto& object : scene->Objects()) freed.push_back(object.get());
        ForgetDelayed([&freed](const DelayedDestroy& d) {
            return Contains(freed, d.object) || (d.component && Contains(freed, &d.component->Object()));
        });
        auto& pending = State().destroyObjects;
        pending.erase(std::remove_if(pending.begin(), pending.end(),
                                     [&freed](SceneObject* o) { return Contains(freed, o); }),
                      pending.end());
        auto& pendingComponents = State().destroyComponents;
        pendingComponents.erase(std::remove_if(pendingComponents.begin(), pendingComponents.end(),
                                               [&freed](Component* c) { return Contains(freed, &c->Object()); }),
                                pendingComponents.end());
        // Runs while the destroyed components still exist, the same order as in FlushDestroys and
        // Reset.
        ComponentLifecycle::RemoveDestroyed();
        scene.reset();
    }

    static void ActivateScene(std::unique_ptr<Scene> scene) {
        SceneState& state = State();
        // Makes a LoadScene called from a closing or starting moment park its scene in
        // pendingSwitch instead of activating it inside this call.
        state.activating = true;
        // All open scenes are closed before the first is freed, so closing code in one may still
        // reach objects in another.
        for (auto& open : state.open) CloseScene(*open);
        std::vector<std::unique_ptr<Scene>> closing = std::move(state.open);
        state.open.clear();
        for (auto& old : closing) FreeScene(std::move(old));

        Scene& loaded = *scene;
        // Live and last in the open list before any object starts, so ActiveScene already gives
        // this scene to the starting code.
        loaded.live = true;
        state.open.push_back(std::move(scene));
        // In file order; objects made by these moments are created as they are made. A snapshot,
        // because a moment may move its object out of the scene (a manager kept across loads).
        std::vector<SceneObject*> inFileOrder;
        for (const auto& object : loaded.Objects()) inFileOrder.push_back(object.get());
        for (SceneObject* object : inFileOrder) {
            // Asked at each object's turn, since an earlier object's start may have switched this
            // one off. The pointers hold throughout, as Destroy only queues.
            if (object->ActiveInHierarchy()) ComponentLifecycle::ActivateObject(*object);
        }
        state.activating = false;
    }

    static void FlushDestroys() {
        SceneState& state = State();
        const double now = Time::TimeSinceStart();
        for (auto it = state.delayed.begin(); it != state.delayed.end();) {
            // The small tolerance absorbs rounding in the clock: an entry due at 2.0 fires at
            // 1.999995 rather than a frame later.
            if (now + 1e-5 >= it->dueAt) {
                if (it->object) SceneManager::Destroy(it->object);
                if (it->component) SceneManager::Destroy(it->component);
                it = state.delayed.erase(it);
            } else {
                ++it;
            }
        }
        // Closing moments may destroy more; keep going until nothing is left.
        while (!state.destroyObjects.empty() || !state.destroyComponents.empty()) {
            // Taken out of the state so that a Destroy called by closing code lands in the emptied
            // queues and is handled by the next pass, not added to a list being walked.
            std::vector<SceneObject*> objects = std::move(state.destroyObjects);
            std::vector<Component*> components = std::move(state.destroyComponents);
            state.destroyObjects.clear();
            state.destroyComponents.clear();
            for (Component* component : components) ComponentLifecycle::CloseComponent(*component);
            for (SceneObject* object : objects) CloseSubtree(*object);
            ComponentLifecycle::RemoveDestroyed();

            for (Component* component : components) {
                ++component->Object().componentsVersion;
                SceneObject::HierarchyChanged();
                auto& list = component->Object().components;
                // Must come before the erase below frees the component: the later ForgetDelayed
                // calls Object() on each remaining delayed component and would read freed memory.
                ForgetDelayed([component](const DelayedDestroy& d) { return d.component == component; });
                list.erase(std::remove_if(list.begin(), list.end(),
                                          [component](const auto& c) { return c.get() == component; }),
                           list.end());
            }
            std::vector<SceneObject*> freed;
            for (SceneObject* root : objects) {
                // The subtree is collected before its root is detached, and both happen before
                // anything is freed. If a child was destroyed before its parent, both are roots
                // here: the child's subtree is collected and detached first, and the parent's walk
                // then no longer meets it.
                root->GetTransform().ForEachInHierarchy([&freed](Transform& t) { freed.push_back(&t.Object()); });
                root->GetTransform().DetachFromParent();
            }
            ForgetDelayed([&freed](const DelayedDestroy& d) {
                return Contains(freed, d.object) || (d.component && Contains(freed, &d.component->Object()));
            });
            auto isFreed = [&freed](const std::unique_ptr<SceneObject>& o) { return Contains(freed, o.get()); };
            for (auto& scene : state.open) {
                auto& list = scene->objects;
                list.erase(std::remove_if(list.begin(), list.end(), isFreed), list.end());
                // Makes the places remembered by FindById out of date, since they may point at
                // objects just freed.
                ++scene->listVersion;
            }
            if (state.persistent) {
                auto& list = state.persistent->objects;
                list.erase(std::remove_if(list.begin(), list.end(), isFreed), list.end());
                ++state.persistent->listVersion;
            }
        }
    }

    static void FlushSceneSwitch() {
        SceneState& state = State();
        // The build is done in one go, at the end of a frame. A load whose scene is already staged
        // skips this and just waits for permission to activate.
        if (state.pendingAsync && !state.asyncStaged && !state.pendingAsync->isDone) {
            state.asyncStaged = Build(state.pendingAsync->sceneName);
            if (state.asyncStaged) {
                // Stays at 0.9 while the scene waits for allowSceneActivation; 1.0 comes only
                // after activation.
                state.pendingAsync->progress = 0.9f;
            } else {
                state.pendingAsync->failed = true;
                state.pendingAsync->isDone = true;
                state.pendingAsync.reset();
            }
        }
        // Moved out before activating: a switch asked for by the starting scene is kept for the
        // next frame.
        if (state.pendingSwitch) {
            // A direct switch goes first; a staged async scene keeps waiting and can be activated
            // at a later end of frame.
            ActivateScene(std::move(state.pendingSwitch));
        } else if (state.asyncStaged && state.pendingAsync && state.pendingAsync->allowSceneActivation) {
            // Taken out of the state first, so a starting scene can ask for another async load
            // without ending this one as failed. The local pointer keeps the load alive until it
            // is marked done.
            std::shared_ptr<AsyncSceneLoad> load = std::move(state.pendingAsync);
            ActivateScene(std::move(state.asyncStaged));
            load->progress = 1.0f;
            load->isDone = true;
        }
    }
};

void SceneManager::RegisterScene(const std::string& name, SceneBuilder builder) {
    // Registering a name again replaces its builder.
    State().scenes[name] = std::move(builder);
}

bool SceneManager::HasScene(const std::string& name) { return State().scenes.count(name) > 0; }

void SceneManager::RegisterTemplate(const std::string& name, ObjectBuilder builder) {
    State().templates[name] = std::move(builder);
}

bool SceneManager::HasTemplate(const std::string& name) { return State().templates.count(name) > 0; }

// True means the scene was built, not that it is active yet: within a frame or during another
// activation, the switch waits for EndOfFrame.
bool SceneManager::LoadScene(const std::string& name) {
    std::unique_ptr<Scene> scene = Detail::Build(name);
    if (!scene) return false;
    // Switching at once while a scene starts would free the scene being started under it.
    if (Engine::InFrame() || State().activating) {
        // A second load before the switch replaces the first, whose scene is dropped without ever
        // starting.
        State().pendingSwitch = std::move(scene);
    } else {
        Detail::ActivateScene(std::move(scene));
    }
    return true;
}

// Nothing is built here; FlushSceneSwitch does that. The result is never null: an unknown name
// gives a load already marked failed and done.
std::shared_ptr<AsyncSceneLoad> SceneManager::LoadSceneAsync(const std::string& name) {
    auto load = std::make_shared<AsyncSceneLoad>();
    load->sceneName = name;
    if (!HasScene(name)) {
        Log::Error("SceneManager: no scene named '" + name + "'");
        load->failed = true;
        load->isDone = true;
        return load;
    }
    SceneState& state = State();
    if (state.pendingAsync) {
        // One load at a time: the earlier one ends, so whoever waits on it is not left waiting.
        Log::Warning("SceneManager: loading '" + state.pendingAsync->sceneName + "' gave way to '" + name + "'");
        state.pendingAsync->failed = true;
        state.pendingAsync->isDone = true;
    }
    // The staged scene belongs to the replaced load. If it stayed, FlushSceneSwitch would skip
    // building and activate it in place of the scene now asked for.
    state.asyncStaged.reset();
    state.pendingAsync = load;
    return load;
}

Scene& SceneManager::ActiveScene() {
    SceneState& state = State();
    // Lets objects be created before any scene is loaded. The next switch closes and frees this
    // scene like any other open one.
    if (state.open.empty()) {
        state.open.push_back(std::make_unique<Scene>("untitled"));
        state.open.back()->live = true;
    }
    return *state.open.back();
}

std::vector<Scene*> SceneManager::OpenScenes() {
    std::vector<Scene*> scenes;
    for (const auto& scene : State().open) scenes.push_back(scene.get());
    return scenes;
}

Scene& SceneManager::PersistentScene() {
    SceneState& state = State();
    if (!state.persistent) {
        state.persistent = std::make_unique<Scene>("kept across loads");
        state.persistent->live = true;
    }
    return *state.persistent;
}

void SceneManager::KeepAcrossLoads(SceneObject& object) {
    // The whole tree moves, because parent and child must share a scene: keeping a grandchild also
    // keeps its topmost ancestor and everything under it.
    SceneObject& root = object.GetTransform().Root()->Object();
    Scene& persistent = PersistentScene();
    if (root.OwnerScene() == &persistent) return;
    root.OwnerScene()->MoveSubtreeTo(root, persistent);
}

SceneObject& SceneManager::CreateObject(std::string name, Transform* parent) {
    Scene& scene = parent ? *parent->Object().OwnerScene() : ActiveScene();
    return scene.CreateObject(std::move(name), parent);
}

SceneObject* SceneManager::Instantiate(const std::string& templateName, Transform* parent) {
    const auto found = State().templates.find(templateName);
    if (found == State().templates.end()) {
        Log::Error("SceneManager: no template named '" + templateName + "'");
        return nullptr;
    }
    return Instantiate(found->second, parent);
}

SceneObject* SceneManager::Instantiate(const std::string& templateName, Vector3 position, Quaternion rotation,
                                       Transform* parent) {
    const auto found = State().templates.find(templateName);
    if (found == State().templates.end()) {
        Log::Error("SceneManager: no template named '" + templateName + "'");
        return nullptr;
    }
    return Instantiate(found->second, parent, position, rotation);
}

// Builds with component start-up suspended, then places the root, then starts the new objects, so
// their first moments see the finished tree in its final pose. Null when the builder fails.
SceneObject* SceneManager::Instantiate(const ObjectBuilder& builder, Transform* parent, std::optional<Vector3> position,
                                       std::optional<Quaternion> rotation) {
    Scene& scene = parent ? *parent->Object().OwnerScene() : ActiveScene();
    // New objects go to the end of the list, so the ones made are those from this index on: with
    // 40 before and a template of 3, indices 40 to 42.
    const std::size_t before = scene.Objects().size();
    ComponentLifecycle::Suspend();
    SceneObject* root = builder(scene, parent);
    // Comes before the null check so that a failed build also ends its suspension.
    ComponentLifecycle::Resume();
    if (!root) return nullptr;
    if (position) root->GetTransform().SetPosition(*position);
    if (rotation) root->GetTransform().SetRotation(*rotation);
    if (ComponentLifecycle::Suspended()) return root;  // an outer build activates everything
    const std::size_t after = scene.Objects().size();
    // A copy, because starting an object may create others and so reallocate the scene's list.
    std::vector<SceneObject*> made;
    for (std::size_t i = before; i < after; ++i) made.push_back(scene.Objects()[i].get());
    for (SceneObject* object : made) {
        if (object->ActiveInHierarchy()) ComponentLifecycle::ActivateObject(*object);
    }
    return root;
}

void SceneManager::Destroy(SceneObject* object, float delaySeconds) {
    if (!object || object->IsDestroyed()) return;
    SceneState& state = State();
    if (delaySeconds > 0.0f) {
        // Nothing is marked yet, so the object stays in full use until the delay has passed.
        state.delayed.push_back({object, nullptr, Time::TimeSinceStart() + delaySeconds});
        return;
    }
    // Marked at once through the whole subtree, so Find skips these objects for the rest of the
    // frame although their memory stays until FlushDestroys.
    object->GetTransform().ForEachInHierarchy([](Transform& t) { t.Object().destroyPending = true; });
    SceneObject::HierarchyChanged();
    Detail::MarkSubtreePending(*object);
    state.destroyObjects.push_back(object);
}

void SceneManager::Destroy(Component* component, float delaySeconds) {
    if (!component || component->IsDestroyed()) return;
    SceneState& state = State();
    if (delaySeconds > 0.0f) {
        state.delayed.push_back({nullptr, component, Time::TimeSinceStart() + delaySeconds});
        return;
    }
    ComponentLifecycle::MarkDestroyPending(*component);
    state.destroyComponents.push_back(component);
}

SceneObject* SceneManager::Find(const std::string& name) {
    // The same order as ForEachObject, stopping at the first match; nothing here creates or
    // destroys an object, so the lists need no copy.
    SceneState& state = State();
    auto match = [&name](const std::unique_ptr<SceneObject>& object) {
        return object->Name() == name && object->ActiveInHierarchy() && !object->IsDestroyed();
    };
    for (const auto& scene : state.open) {
        for (const auto& object : scene->Objects()) {
            if (match(object)) return object.get();
        }
    }
    // Searched last, so of two objects with the same name, the one in an open scene is found
    // before the kept one.
    if (state.persistent) {
        for (const auto& object : state.persistent->Objects()) {
            if (match(object)) return object.get();
        }
    }
    return nullptr;
}

void SceneManager::ForEachObject(const std::function<void(SceneObject&)>& visit) {
    SceneState& state = State();
    // Collected first so that `visit` may create objects; those are not visited. Unlike Find, this
    // includes inactive objects and those waiting to be freed.
    std::vector<SceneObject*> all;
    for (const auto& scene : state.open) {
        for (const auto& object : scene->Objects()) all.push_back(object.get());
    }
    if (state.persistent) {
        for (const auto& object : state.persistent->Objects()) all.push_back(object.get());
    }
    for (SceneObject* object : all) visit(*object);
}

void SceneManager::EndOfFrame() {
    // Destroys go first, so what this frame destroyed is closed and freed before a new scene
    // starts. What the starting scene destroys waits for the next call.
    Detail::FlushDestroys();
    Detail::FlushSceneSwitch();
}

void SceneManager::Reset() {
    SceneState& state = State();
    // Everything is closed while all scenes still exist. The queues are cleared only afterwards,
    // because closing code may have added to them.
    for (auto& scene : state.open) Detail::CloseScene(*scene);
    if (state.persistent) Detail::CloseScene(*state.persistent);
    state.destroyObjects.clear();
    state.destroyComponents.clear();
    state.delayed.clear();
    ComponentLifecycle::RemoveDestroyed();
    state.open.clear();
    state.persistent.reset();
    // These scenes never started, so they are dropped without being closed.
    state.pendingSwitch.reset();
    state.asyncStaged.reset();
    state.pendingAsync.reset();
    state.activating = false;
    // Registrations go too: scenes and templates must be registered again before the next load.
    state.scenes.clear();
    state.templates.clear();
    ComponentLifecycle::Clear();
}

}  // namespace engine
