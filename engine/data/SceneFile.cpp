/*
 * Turns the JSON text of scenes and templates into objects in a Scene. A Loader serves one build:
 * CreateObjects checks a file's ids and parents, makes its objects and components, and goes down
 * through CreateOne and Instance into the templates they name. Component fields and "set"
 * overrides are queued on the way and read by ReadAllFields once the whole tree stands. The first
 * failure ends the build, and BuildScene or BuildTemplate logs it. Parsed templates stay cached
 * between builds, and RegisterAll hands both builders to SceneManager by file name.
 */
#include "engine/data/SceneFile.h"

#include <exception>
#include <map>
#include <set>

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"
#include "engine/data/JsonText.h"
#include "engine/data/Layers.h"
#include "engine/data/Resources.h"
#include "engine/data/TypeRegistry.h"

namespace engine {

namespace {

using nlohmann::json;

// Instance runs at depths 0 to 7 and refuses depth 8, so a template that names itself ends in an
// error after eight rounds instead of recursing for ever.
constexpr int MAX_TEMPLATE_DEPTH = 8;

// Parsed templates by bare name. The documents are shared and const, so a build that holds one can
// go on reading it after the cache is cleared.
std::map<std::string, std::shared_ptr<const json>>& TemplateCache() {
    static std::map<std::string, std::shared_ptr<const json>> cache;
    return cache;
}

// Without an extension, since Resources::ReadText adds that itself. The same string names the
// template in error messages.
std::string TemplatePath(const std::string& name) { return "Templates/" + name; }

// Parses a resource file; nullptr and `error` set when it cannot be read or is not JSON.
std::shared_ptr<const json> ParseFile(const std::string& resourcePath, std::string& error) {
    const std::optional<std::string> text = Resources::ReadText(resourcePath);
    if (!text) {
        error = resourcePath + ": no such file";
        return nullptr;
    }
    std::string whereItFails;
    std::optional<json> parsed = ParseJsonText(*text, whereItFails);
    if (!parsed) {
        error = resourcePath + ": not valid JSON at " + whereItFails;
        return nullptr;
    }
    return std::make_shared<json>(std::move(*parsed));
}

// The fields of one component, waiting for ReadAllFields. Both pointers are borrowed: the object
// owns the component, and `fields` points at the component's whole record (its "type" too) inside
// a document that must outlive the reading.
struct PendingFields {
    Component* component;
    const json* fields;
    std::string file;
    std::string objectId;
    std::string prefix;  // references inside a template name its own ids
};

// One entry of a "set" record, with its target component already found. `value` points into the
// document that holds the record, so that document must stay alive as well.
struct PendingOverride {
    Component* component;
    std::string field;
    const json* value;
    std::string file;
    std::string objectId;
    std::string prefix;  // references name ids of the file that wrote the override
};

// One build of a scene or template: objects first, then parents, then fields (so references
// may point anywhere in the file).
class Loader {
public:
    Loader(Scene& target, std::string file) : scene(target), rootFile(std::move(file)) {}

    // Keeps the first message, which comes from the innermost cause; callers that fail in turn on
    // the way out cannot cover it. It returns false so that a check can end with `return
    // Fail(...)`.
    bool Fail(const std::string& message) {
        if (error.empty()) error = message;
        return false;
    }
    std::string error;

    // Creates the objects of one file's list; `prefix` is "<instance id>/" inside a template.
    bool CreateObjects(const json& document, const std::string& file, const std::string& prefix,
                       const std::string& rootId, int depth, SceneObject** root) {
        // The order of the tests matters: `[]` on a const json must not be given a key that is
        // missing, so contains comes first.
        if (!document.is_object() || !document.contains("objects") || !document["objects"].is_array()) {
            return Fail(file + ": expected {\"objects\": [...]}");
        }
        const json& objects = document["objects"];
        // From a child's local id to its parent's. An object without a parent has no entry, and
        // the code below tells top objects by that.
        std::map<std::string, std::string> parentOf;
        std::vector<std::string> localIds;
        std::set<std::string> seenIds;
        // This first pass makes nothing: the ids and parents of the whole list are checked before
        // its first object is created.
        for (std::size_t index = 0; index < objects.size(); ++index) {
            const json& entry = objects[index];
            if (!entry.is_object()) return Fail(file + ": object #" + std::to_string(index) + " is not a record");
            if (!entry.contains("id") || !entry["id"].is_string() || entry["id"].get<std::string>().empty()) {
                return Fail(file + ": object #" + std::to_string(index) + " has no \"id\"");
            }
            const std::string localId = entry["id"].get<std::string>();
            // Unique within this file only; two files may use the same local id because their
            // prefixes keep the full ids apart.
            if (!seenIds.insert(localId).second) return Fail(file + ": object '" + localId + "': the id is used twice");
            localIds.push_back(localId);
            if (entry.contains("parent") && !entry["parent"].is_null()) {
                if (!entry["parent"].is_string())
                    return Fail(file + ": object '" + localId + "': field 'parent': expected an id");
                parentOf[localId] = entry["parent"].get<std::string>();
            }
        }
        // Parents must exist in this file and must not go round in a circle.
        for (const auto& [child, parent] : parentOf) {
            if (!seenIds.count(parent)) {
                return Fail(file + ": object '" + child + "': field 'parent': no object with id '" + parent + "'");
            }
            // Climbs from the parent upwards. With a under b and b under a, the walk from a
            // reaches b, whose parent is the child again. `seen` stops the other case, a child
            // that hangs below a circle without being part of it: with a under b, b under c and c
            // under b, the walk meets b a second time. Without it that walk would never end.
            std::set<std::string> seen{child};
            for (auto walk = parentOf.find(parent); walk != parentOf.end(); walk = parentOf.find(walk->second)) {
                if (!seen.insert(walk->first).second || walk->second == child) {
                    return Fail(file + ": object '" + child + "': field 'parent': the parents go round in a circle");
                }
            }
        }

        // `root` is given for a template, which must come down to one object for Instance to
        // return. A scene passes null and may have any number of top objects.
        if (root) {
            int parentless = 0;
            for (const std::string& localId : localIds) parentless += parentOf.count(localId) ? 0 : 1;
            if (parentless != 1)
                return Fail(file + ": a template needs exactly one object without a parent, found " +
                            std::to_string(parentless));
        }
        std::vector<std::pair<SceneObject*, std::string>> made;
        std::map<std::string, SceneObject*> madeById;
        for (const json& entry : objects) {
            const std::string localId = entry["id"].get<std::string>();
            // The template's root takes the id of the instance itself, the others go below it. For
            // an instance "guard" of a template with root "body" and child "arm", the ids are
            // "guard" and "guard/arm", and "guard/body" is a second key for the root.
            const bool isRoot = !parentOf.count(localId) && (root && !*root);
            const std::string fullId = isRoot && !rootId.empty() ? rootId : prefix + localId;
            currentPrefix = prefix;
            SceneObject* object = nullptr;
            // Caught here, an exception is reported with the id of the object being made; Guarded
            // further out could name just the file.
            try {
                object = CreateOne(entry, file, fullId, depth);
            } catch (const std::exception& failure) {
                return Fail(file + ": object '" + fullId + "': " + failure.what());
            }
            // CreateOne has already recorded the reason through Fail.
            if (!object) return false;
            if (isRoot) {
                *root = object;
                ids.emplace(prefix + localId, object);  // the root is also known by its own id
            }
            made.emplace_back(object, localId);
            madeById[localId] = object;
        }
        // Parents are linked once the list is complete, so a child may stand before its parent in
        // the file.
        for (const auto& [object, localId] : made) {
            const auto parent = parentOf.find(localId);
            if (parent == parentOf.end()) continue;
            object->GetTransform().SetParent(&madeById.at(parent->second)->GetTransform(), false);
        }
        return true;
    }

    // Makes one object, plain or from a template, then applies the entry's own values on top. The
    // order counts: an instance's name, position and so on replace what the template set, its
    // components are added to the template's, and "set" comes last because it looks up components
    // that must exist by then.
    SceneObject* CreateOne(const json& entry, const std::string& file, const std::string& id, int depth) {
        // A key outside this list refuses the file, so a misspelt one is not passed over in
        // silence.
        static const std::set<std::string> keys = {"id",       "name",     "layer", "tag",        "active",   "parent",
                                                   "position", "rotation", "scale", "components", "template", "set"};
        for (auto it = entry.begin(); it != entry.end(); ++it) {
            if (!keys.count(it.key())) {
                Fail(file + ": object '" + id + "': unknown key '" + it.key() + "'");
                return nullptr;
            }
        }
        // Checked across the whole build. It also catches a template whose root is itself an
        // instance: both files then share the prefix, and an "arm" in each would be "guard/arm"
        // twice.
        if (ids.count(id)) {
            Fail(file + ": object '" + id + "': the id is used twice");
            return nullptr;
        }
        SceneObject* object = nullptr;
        if (entry.contains("template")) {
            if (!entry["template"].is_string()) {
                Fail(file + ": object '" + id + "': field 'template': expected a template name");
                return nullptr;
            }
            // The id must not be entered in `ids` before this call: the template's root is made by
            // a nested CreateOne under the same id, and the check above would refuse it.
            object = Instance(entry["template"].get<std::string>(), file, id, depth);
            if (!object) return nullptr;
        } else {
            object = &scene.CreateObject(id);
            object->SetId(id);
            ids[id] = object;
        }
        if (!ApplyObjectFields(*object, entry, file, id)) return nullptr;
        if (entry.contains("components") && !CreateComponents(*object, entry["components"], file, id)) return nullptr;
        if (entry.contains("set") && !QueueOverrides(entry["set"], file, id)) return nullptr;
        return object;
    }

    // Builds a template's objects under `id` and returns its root, or null with the error
    // recorded. Component fields are still unread when it returns.
    SceneObject* Instance(const std::string& templateName, const std::string& file, const std::string& id, int depth) {
        if (depth >= MAX_TEMPLATE_DEPTH) {
            Fail(file + ": object '" + id + "': field 'template': templates nest too deep (a template inside itself?)");
            return nullptr;
        }
        std::shared_ptr<const json> document = LoadTemplate(templateName);
        if (!document) {
            Fail(file + ": object '" + id + "': field 'template': " + templateError);
            return nullptr;
        }
        documents.push_back(document);  // kept alive while fields are read
        SceneObject* root = nullptr;
        // CreateObjects overwrites currentPrefix with the template's own. The entry that asked for
        // the instance may still have components and overrides to queue, and their references
        // belong to the outer file, so its prefix is put back.
        const std::string outerPrefix = currentPrefix;
        if (!CreateObjects(*document, TemplatePath(templateName), id + "/", id, depth + 1, &root)) return nullptr;
        currentPrefix = outerPrefix;
        if (!root) {
            Fail(TemplatePath(templateName) + ": the template has no root object");
            return nullptr;
        }
        return root;
    }

    std::shared_ptr<const json> LoadTemplate(const std::string& name) {
        auto& cache = TemplateCache();
        if (const auto found = cache.find(name); found != cache.end()) return found->second;
        std::shared_ptr<const json> parsed = ParseFile(TemplatePath(name), templateError);
        // A failure is not cached, so the next request reads the file again.
        if (parsed) cache[name] = parsed;
        return parsed;
    }

    // These values cannot refer to other objects, so they are read at once and the context gets no
    // findObject.
    bool ApplyObjectFields(SceneObject& object, const json& entry, const std::string& file, const std::string& id) {
        FieldContext context;
        context.file = file;
        context.objectId = id;
        if (entry.contains("name")) {
            context.field = "name";
            std::string name;
            if (!FieldCodec<std::string>::Read(entry["name"], name, context)) return Fail(context.Error());
            object.SetName(name);
        } else if (!entry.contains("template")) {
            // An unnamed plain object is called after the last part of its id: "guard/arm" gives
            // "arm", and "guard" stays whole. An unnamed instance keeps the name its template's
            // root received.
            object.SetName(id.substr(id.rfind('/') == std::string::npos ? 0 : id.rfind('/') + 1));
        }
        if (entry.contains("layer")) {
            const json& layer = entry["layer"];
            // Stays -1 for a value that is neither an integer nor a string, such as 3.0 or true,
            // and the range check then refuses it.
            int number = -1;
            if (layer.is_number_integer()) number = layer.get<int>();
            if (layer.is_string()) number = Layers::FindLayer(layer.get<std::string>());
            if (number < 0 || number >= Layers::COUNT)
                return Fail(file + ": object '" + id + "': field 'layer': unknown layer " + layer.dump());
            object.SetLayer(number);
        }
        if (entry.contains("tag")) {
            context.field = "tag";
            std::string tag;
            if (!FieldCodec<std::string>::Read(entry["tag"], tag, context)) return Fail(context.Error());
            object.SetTag(tag);
        }
        if (entry.contains("active")) {
            context.field = "active";
            bool active = true;
            if (!FieldCodec<bool>::Read(entry["active"], active, context)) return Fail(context.Error());
            object.SetActive(active);
        }
        Transform& transform = object.GetTransform();
        if (entry.contains("position")) {
            context.field = "position";
            Vector3 position;
            if (!FieldCodec<Vector3>::Read(entry["position"], position, context)) return Fail(context.Error());
            transform.SetLocalPosition(position);
        }
        if (entry.contains("rotation")) {
            context.field = "rotation";
            Quaternion rotation;
            if (!FieldCodec<Quaternion>::Read(entry["rotation"], rotation, context)) return Fail(context.Error());
            transform.SetLocalRotation(rotation);
        }
        if (entry.contains("scale")) {
            context.field = "scale";
            const json& scale = entry["scale"];
            // One number scales the three axes alike: 2 means (2, 2, 2).
            if (scale.is_number()) {
                float uniform = 1.0f;
                if (!FieldCodec<float>::Read(scale, uniform, context)) return Fail(context.Error());
                transform.SetLocalScale(Vector3::One() * uniform);
            } else {
                Vector3 value;
                if (!FieldCodec<Vector3>::Read(scale, value, context)) return Fail(context.Error());
                transform.SetLocalScale(value);
            }
        }
        return true;
    }

    // Creates and attaches the components but leaves their fields in `pending`, since a field may
    // refer to an object that is not made yet.
    bool CreateComponents(SceneObject& object, const json& list, const std::string& file, const std::string& id) {
        if (!list.is_array()) return Fail(file + ": object '" + id + "': field 'components': expected a list");
        for (const json& entry : list) {
            if (!entry.is_object() || !entry.contains("type") || !entry["type"].is_string()) {
                return Fail(file + ": object '" + id + "': a component needs a \"type\"");
            }
            const std::string typeName = entry["type"].get<std::string>();
            const TypeRegistry::Type* type = TypeRegistry::Find(typeName);
            if (!type) return Fail(file + ": object '" + id + "': unknown component type '" + typeName + "'");
            if (!type->create)
                return Fail(file + ": object '" + id + "': '" + typeName + "' cannot be placed by itself");
            std::unique_ptr<Component> component = type->create();
            // Taken before the move: ownership passes to the object, while the component itself
            // stays at the same address.
            Component& added = *component;
            AttachToObject(object, std::move(component));
            pending.push_back({&added, &entry, file, id, currentPrefix});
        }
        return true;
    }

    static void AttachToObject(SceneObject& object, std::unique_ptr<Component> component) {
        object.AddComponent(std::move(component));
    }

    // Splits each key at its last dot and at the last slash before it. On the instance "guard",
    // "arm/Mover.speed" has the slash at 3 and the dot at 9, which gives the object "guard/arm",
    // the type "Mover" and the field "speed". Without a slash the target is the instance's own
    // root object.
    bool QueueOverrides(const json& set, const std::string& file, const std::string& id) {
        if (!set.is_object())
            return Fail(file + ": object '" + id + "': field 'set': expected {\"Type.field\": value}");
        for (auto it = set.begin(); it != set.end(); ++it) {
            const std::string& key = it.key();
            const std::size_t dot = key.rfind('.');
            const std::size_t slash = key.rfind('/', dot);
            if (dot == std::string::npos || dot + 1 == key.size()) {
                return Fail(file + ": object '" + id + "': field 'set': '" + key + "' is not \"[object/]Type.field\"");
            }
            const std::string targetId = slash == std::string::npos ? id : id + "/" + key.substr(0, slash);
            const std::string typeName = key.substr(slash == std::string::npos ? 0 : slash + 1,
                                                    dot - (slash == std::string::npos ? 0 : slash + 1));
            const auto target = ids.find(targetId);
            if (target == ids.end())
                return Fail(file + ": object '" + id + "': field 'set': no object '" + targetId + "'");
            Component* component = nullptr;
            // The loop runs to the end, so of two components of the same type the last one gets
            // the override.
            for (const auto& candidate : target->second->Components()) {
                if (TypeRegistry::NameOf(*candidate) == typeName) component = candidate.get();
            }
            if (!component)
                return Fail(file + ": object '" + targetId + "': field 'set': no component '" + typeName + "'");
            // Whether the type has such a field is checked later, in SetField.
            overrides.push_back({component, key.substr(dot + 1), &it.value(), file, targetId, currentPrefix});
        }
        return true;
    }

    // Reads one JSON value into one field, for a component's own fields and for overrides alike.
    bool SetField(Component& component, const std::string& field, const json& value, const std::string& file,
                  const std::string& objectId, const std::string& prefix = "") {
        FieldContext context;
        context.file = file;
        context.objectId = objectId;
        context.field = field;
        // References are looked up below the prefix of the file that wrote them: "arm" inside the
        // instance "guard" finds "guard/arm", while a scene's prefix is empty. The lambda holds
        // `prefix` by reference, so a reader must not keep it beyond this call.
        context.findObject = [this, &prefix](const std::string& wanted) -> SceneObject* {
            const auto found = ids.find(prefix + wanted);
            return found == ids.end() ? nullptr : found->second;
        };
        // Handled before the type's own fields, so a registered field of this name would not be
        // reached.
        if (field == "enabled") {
            bool enabled = true;
            if (!FieldCodec<bool>::Read(value, enabled, context)) return Fail(context.Error());
            component.SetEnabled(enabled);
            return true;
        }
        // typeid gives the component's real class, so the fields are those of the derived type.
        // That class must be registered, as the result is used directly.
        const TypeRegistry::Type* type = TypeRegistry::Find(typeid(component));
        const auto reader = type->fields.find(field);
        if (reader == type->fields.end()) return Fail(context.Where() + ": " + type->name + " has no such field");
        // A reader or a component's setter that throws on a value it cannot take refuses the
        // file like any other bad field, instead of ending the game.
        try {
            if (!reader->second(component, value, context)) return Fail(context.Error());
        } catch (const std::exception& failure) {
            return Fail(context.Where() + ": " + failure.what());
        }
        return true;
    }

    // Own fields first, overrides after them, so an override wins. Inner templates queue theirs
    // before the file that uses them: with 2 in the component, 3 set by an outer template and 5 by
    // the scene, the setter runs with 2, 3 and 5, and 5 stays.
    bool ReadAllFields() {
        for (const PendingFields& entry : pending) {
            // nlohmann::json keeps its keys sorted, so fields are set in that order and not as the
            // file lists them. A setter must not count on another field having come first.
            for (auto it = entry.fields->begin(); it != entry.fields->end(); ++it) {
                if (it.key() == "type") continue;
                if (!SetField(*entry.component, it.key(), it.value(), entry.file, entry.objectId, entry.prefix))
                    return false;
            }
        }
        for (const PendingOverride& entry : overrides) {
            if (!SetField(*entry.component, entry.field, *entry.value, entry.file, entry.objectId, entry.prefix))
                return false;
        }
        return true;
    }

    Scene& scene;
    std::string rootFile;
    // Kept apart from `error`, where the first message stays: Instance adds the asking object and
    // field to this one before passing it to Fail.
    std::string templateError;
    // The prefix of the file whose entries are being made, copied into each queued item because it
    // will have changed by the time the fields are read.
    std::string currentPrefix;
    // Full id to object for this build; a template's root is found under two keys.
    std::map<std::string, SceneObject*> ids;
    std::vector<PendingFields> pending;
    std::vector<PendingOverride> overrides;
    std::vector<std::shared_ptr<const json>> documents;
    std::vector<SceneObject*> roots;
};

// Takes back what a refused build made in a live scene (a template instance).
void Discard(Scene& scene, std::size_t firstNew) {
    // Gathered before the first Destroy, so the loop does not depend on what that does to the
    // scene's list. New objects are expected from `firstNew` to the end.
    std::vector<SceneObject*> made;
    for (std::size_t i = firstNew; i < scene.Objects().size(); ++i) made.push_back(scene.Objects()[i].get());
    for (SceneObject* object : made) {
        // A child is left to the destruction of its parent. After a failure before the parents
        // were linked, the objects have none yet and are destroyed one by one.
        if (!object->GetTransform().Parent() || object->GetTransform().Parent()->Object().OwnerScene() != &scene) {
            SceneManager::Destroy(object);
        }
    }
}

// Runs one build step; a library error that escapes the field-by-field checks still refuses the
// file with its name instead of ending the game.
template <class Step>
bool Guarded(Loader& loader, const std::string& file, Step step) {
    try {
        return step();
    } catch (const std::exception& failure) {
        return loader.Fail(file + ": " + failure.what());
    }
}

}  // namespace

// False, with the reason logged, when the text is refused. Objects made up to then stay in `into`;
// unlike BuildTemplate, this takes nothing back.
bool SceneFile::BuildScene(const std::string& text, const std::string& fileName, Scene& into) {
    std::string whereItFails;
    const std::optional<json> document = ParseJsonText(text, whereItFails);
    if (!document) {
        Log::Error(fileName + ": not valid JSON at " + whereItFails);
        return false;
    }
    Loader loader(into, fileName);
    if (!Guarded(loader, fileName, [&] {
            // The fields point into `document`, which therefore has to live until ReadAllFields is
            // done.
            return loader.CreateObjects(*document, fileName, "", "", 0, nullptr) && loader.ReadAllFields();
        })) {
        Log::Error(loader.error);
        return false;
    }
    return true;
}

SceneObject* SceneFile::BuildTemplate(const std::string& templateName, Scene& into, Transform* parent) {
    // Marks where this build's objects begin, for Discard; it must be taken before the first one
    // is made.
    const std::size_t before = into.Objects().size();
    Loader loader(into, TemplatePath(templateName));
    SceneObject* root = nullptr;
    if (Guarded(loader, TemplatePath(templateName), [&] {
            // The template's name serves as the root's id. Ids are compared within one Loader, so
            // a second instance in the same scene does not clash with the first.
            root = loader.Instance(templateName, TemplatePath(templateName), templateName, 0);
            return root && loader.ReadAllFields();
        })) {
        // Attached last: setters run while the root still has no parent from here, and a refused
        // build never touches `parent`.
        if (parent) root->GetTransform().SetParent(parent, false);
        return root;
    }
    Log::Error(loader.error);
    Discard(into, before);
    return nullptr;
}

// Later builds parse the template files again; objects already built are not affected.
void SceneFile::ClearCache() { TemplateCache().clear(); }

// Registers the scenes and templates found now and returns how many there were of both together.
// No file is parsed here; that waits until a scene or template is built.
int SceneFile::RegisterAll() {
    int registered = 0;
    for (const std::filesystem::path& file : Resources::ListFolder("Scenes", {".json"})) {
        const std::string name = file.stem().string();
        // The name is captured by value because the function is called long after this loop has
        // ended.
        SceneManager::RegisterScene(name, [name](Scene& scene) {
            // Read anew at each load, so an edited scene takes effect the next time, whereas
            // templates come from the cache until ClearCache.
            const std::optional<std::string> text = Resources::ReadText("Scenes/" + name);
            if (!text) {
                Log::Error("Scenes/" + name + ": no such file");
                return false;
            }
            return BuildScene(*text, "Scenes/" + name + ".json", scene);
        });
        ++registered;
    }
    for (const std::filesystem::path& file : Resources::ListFolder("Templates", {".json"})) {
        const std::string name = file.stem().string();
        SceneManager::RegisterTemplate(name, [name](Scene& scene, Transform* parent) {
            return BuildTemplate(name, scene, parent);
        });
        ++registered;
    }
    return registered;
}

}  // namespace engine
