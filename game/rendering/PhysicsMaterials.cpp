/*
 * Walks the scene's objects and points one collider on each at the same shared material, rather
 * than giving each a copy.
 */
#include "game/rendering/PhysicsMaterials.h"

#include "engine/core/SceneManager.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsMaterial.h"

namespace game {

void PhysicsMaterials::SetMaterials() {
    engine::SceneManager::ForEachObject([this](engine::SceneObject& object) {
        // Objects inactive now are skipped; one activated later needs another call.
        if (!object.ActiveInHierarchy()) return;
        if (engine::Collider* collider = object.GetComponent<engine::Collider>())
            collider->SetSharedMaterial(EnvironmentMaterial);
    });
}

}  // namespace game
