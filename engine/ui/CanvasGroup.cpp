#include "engine/ui/CanvasGroup.h"

#include "engine/core/SceneObject.h"
#include "engine/math/MathUtil.h"

namespace engine {

namespace {

// Visits the enabled groups from `object` upwards until one ignores its parents; `visit`
// returns false to stop early.
template <class Visit>
void WalkGroups(SceneObject& object, Visit&& visit) {
    for (Transform* walk = &object.GetTransform(); walk; walk = walk->Parent()) {
        for (CanvasGroup* group : walk->Object().GetComponents<CanvasGroup>()) {
            if (!group->Enabled()) continue;
            if (!visit(*group)) return;
            if (group->ignoreParentGroups) return;
        }
    }
}

}  // namespace

float CanvasGroup::AlphaFor(SceneObject& object) {
    float product = 1.0f;
    WalkGroups(object, [&](CanvasGroup& group) {
        product *= Clamp01(group.alpha);
        return true;
    });
    return product;
}

bool CanvasGroup::InteractableFor(SceneObject& object) {
    bool result = true;
    WalkGroups(object, [&](CanvasGroup& group) {
        result = group.interactable;
        return result;
    });
    return result;
}

bool CanvasGroup::BlocksRaycastsFor(SceneObject& object) {
    bool result = true;
    WalkGroups(object, [&](CanvasGroup& group) {
        result = group.blocksRaycasts;
        return result;
    });
    return result;
}

}  // namespace engine
