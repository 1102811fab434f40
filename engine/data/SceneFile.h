#pragma once

#include <string>

namespace engine {

class Scene;
class SceneObject;
class Transform;

// Scenes and object templates as JSON files under the assets roots: scene "hospital" is the
// resource "Scenes/hospital", template "Player" the resource "Templates/Player".
//
//   {"objects": [
//     {"id": "hall", "name": "Hall", "layer": "Default", "position": [0, 0, 0],
//      "components": [{"type": "BoxCollider", "size": [10, 0.2, 3]}]},
//     {"id": "door_ward", "template": "Door", "parent": "hall", "position": [2, 0, 1],
//      "set": {"SingleDoor.IsLocked": true, "leaf/MeshRenderer.color": "#807060"}}]}
//
// An object has an id (unique in its file), and optionally name, layer (name or number), tag,
// active, parent (an id), position, rotation (Euler degrees), scale (three numbers or one) and
// components; a component entry names its "type", may set "enabled", and sets fields by name.
// A template instance names the "template"; the objects it brings get the ids
// "<instance id>/<id in the template>" (its root takes the instance's id), and "set" overrides
// fields, addressed as "[id in the template/]Type.field". References name objects by id.
// A file that cannot be used is refused whole with one log line naming the file, the object and
// the field; nothing of it is kept.
class SceneFile {
public:
    // Registers every file of "Scenes/" and "Templates/" with the SceneManager; returns how many.
    static int RegisterAll();

    // Builds a scene from JSON text into `into` (not yet live). False (logged) when refused.
    static bool BuildScene(const std::string& text, const std::string& fileName, Scene& into);
    // Builds one template into a scene under `parent`; its root, or nullptr (logged).
    static SceneObject* BuildTemplate(const std::string& templateName, Scene& into, Transform* parent);
    // Forgets parsed template files (after the assets changed).
    static void ClearCache();
};

}  // namespace engine
