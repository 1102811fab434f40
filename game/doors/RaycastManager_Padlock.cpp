/*
 * Casts a ray forward from its own transform on each frame and uses the hit to swap two crosshair
 * objects and accept the E key. A miss restores the normal crosshair and a tagged hit shows the
 * highlight. A key press over a tagged thing leads to Examine, which switches on the object named
 * by its InteractObject and then disables this component.
 */
#include "game/doors/RaycastManager_Padlock.h"

#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "game/player/InteractObject.h"

namespace game {

void RaycastManager_Padlock::OnFrame() {
    const engine::Transform& eye = GetTransform();
    engine::RaycastHit hit;
    if (!engine::Physics::Raycast(eye.Position(), eye.Forward(), hit, static_cast<float>(rayLength),
                                  layerMaskInteract)) {
        CrosshairNormal();
        return;
    }
    engine::SceneObject& thing = hit.Collider->Object();
    if (!thing.CompareTag(COMBI_LOCK_TAG)) return;  // anything else leaves the crosshair as it was
    // Stored before the key is tested, because Examine takes its target from this field.
    raycasted_obj = &thing;
    CrosshairActive();
    if (engine::Input::GetKeyDown("e")) Examine();
}

void RaycastManager_Padlock::Examine() {
    engine::Log::Info("SSSSSS");
    const InteractObject* marker = raycasted_obj ? raycasted_obj->GetComponent<InteractObject>() : nullptr;
    engine::SceneObject* examinable = marker != nullptr ? marker->ExaminableObject.Get() : nullptr;
    // A missing InteractObject and an empty ExaminableObject both end as null here. The component
    // then stays enabled, so the player can try again.
    if (examinable == nullptr) {
        engine::Log::Error("Null here: '" + raycasted_obj->Name() + "' has no InteractObject with an ExaminableObject");
        return;
    }
    examinable->SetActive(true);
    // Ends the frame calls, so the crosshair stays highlighted and further presses do nothing
    // until this component is enabled again.
    SetEnabled(false);
}

void RaycastManager_Padlock::CrosshairActive() const {
    if (engine::SceneObject* normal = cHNormal.Get()) normal->SetActive(false);
    if (engine::SceneObject* highlight = cHHighlight.Get()) highlight->SetActive(true);
}

void RaycastManager_Padlock::CrosshairNormal() const {
    if (engine::SceneObject* normal = cHNormal.Get()) normal->SetActive(true);
    if (engine::SceneObject* highlight = cHHighlight.Get()) highlight->SetActive(false);
}

}  // namespace game
