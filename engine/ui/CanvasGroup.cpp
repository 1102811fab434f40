#include "engine/ui/CanvasGroup.h"

#include "engine/core/SceneObject.h"
#include "engine/math/MathUtil.h"

namespace engine {

namespace {

// One group of the walk upwards: false when the walk stops here (`visit` said so, or the group
// ignores its parents). Disabled groups take no part.
template <class Visit>
bool Step(CanvasGroup& group, Visit& visit) {
    if (!group.Enabled()) return true;
    return visit(group) && !group.ignoreParentGroups;
}

// Visits the enabled groups from `object` upwards until one ignores its parents; `visit`
// returns false to stop early.
template <class Visit>
void WalkGroups(SceneObject& object, Visit&& visit) {
    for (Transform* walk = &object.GetTransform(); walk; walk = walk->Parent()) {
        for (CanvasGroup* group : walk->Object().GetComponents<CanvasGroup>()) {
            if (!Step(*group, visit)) return;
        }
    }
}

// The same walk over groups collected before.
template <class Visit>
void WalkGroups(const std::vector<CanvasGroup*>& groups, Visit&& visit) {
    for (CanvasGroup* group : groups) {
        if (!Step(*group, visit)) return;
    }
}

template <class Where>
float Alpha(Where&& where) {
    float product = 1.0f;
    WalkGroups(where, [&](CanvasGroup& group) {
        product *= Clamp01(group.alpha);
        return true;
    });
    return product;
}

template <class Where>
bool BlocksRaycasts(Where&& where) {
    bool result = true;
    WalkGroups(where, [&](CanvasGroup& group) {
        result = group.blocksRaycasts;
        return result;
    });
    return result;
}

}  // namespace

float CanvasGroup::AlphaFor(SceneObject& object) { return Alpha(object); }
float CanvasGroup::AlphaOf(const std::vector<CanvasGroup*>& groups) { return Alpha(groups); }

bool CanvasGroup::InteractableFor(SceneObject& object) {
    bool result = true;
    WalkGroups(object, [&](CanvasGroup& group) {
        result = group.interactable;
        return result;
    });
    return result;
}

bool CanvasGroup::BlocksRaycastsFor(SceneObject& object) { return BlocksRaycasts(object); }
bool CanvasGroup::BlocksRaycastsOf(const std::vector<CanvasGroup*>& groups) { return BlocksRaycasts(groups); }

void CanvasGroup::CollectAbove(SceneObject& object, std::vector<CanvasGroup*>& groups) {
    groups.clear();
    for (Transform* walk = &object.GetTransform(); walk; walk = walk->Parent()) {
        for (CanvasGroup* group : walk->Object().GetComponents<CanvasGroup>()) groups.push_back(group);
    }
}

}  // namespace engine
