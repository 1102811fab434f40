/*
 * Lets the F key use the door or cabinet in front of the camera. On the frame the key goes down, a
 * ray from the camera finds the nearest collider within reach, and the door component on that
 * object or a parent is told to interact.
 */
#include "app/UseKey.h"

#include "engine/core/SceneManager.h"
#include "engine/data/TypeRegistry.h"
#include "engine/input/Input.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/render/Camera.h"
#include "game/doors/BaseDoor.h"
#include "game/doors/CommodeDoor.h"

using namespace engine;

namespace app {

namespace {

class UseKey : public Component {
public:
    float Reach = 2.5f;  // metres

protected:
    void OnFrame() override {
        if (!Input::GetKeyDown("f")) return;
        const Camera* camera = SceneManager::FindObjectOfType<Camera>();
        if (!camera) return;
        const Transform& eye = camera->GetTransform();
        RaycastHit hit;
        if (!Physics::Raycast(eye.Position(), eye.Forward(), hit, Reach)) return;
        SceneObject& target = hit.Collider->Object();
        // The cabinet is tried first, so a collider that sits under both kinds uses only the
        // cabinet.
        if (auto* cabinet = target.GetComponentInParent<game::CommodeDoor>()) {
            cabinet->InteractWith();
        } else if (auto* door = target.GetComponentInParent<game::BaseDoor>()) {
            door->InteractWith();
        }
    }
};

}  // namespace

void RegisterUseKey() { TypeRegistry::Register<UseKey>("UseKey").Field("Reach", &UseKey::Reach); }

}  // namespace app
