#pragma once

#include <vector>

#include "engine/core/Component.h"

namespace engine {

// Fades and gates a whole branch of a canvas. Groups nest: alphas multiply, and a branch is
// interactable (receives pointer events) only while every group above it says so, up to a
// group that ignores its parents.
class CanvasGroup : public Component {
public:
    float alpha = 1.0f;
    bool interactable = true;    // buttons and sliders below respond
    bool blocksRaycasts = true;  // elements below can be hit by the pointer at all
    bool ignoreParentGroups = false;

    // The product of the enabled groups on this object and above it (1 without any).
    static float AlphaFor(SceneObject& object);
    static bool InteractableFor(SceneObject& object);
    static bool BlocksRaycastsFor(SceneObject& object);

    // The groups on this object and above it, nearest first, enabled or not: what the answers
    // above walk, kept by the canvas system while the hierarchy stands still.
    static void CollectAbove(SceneObject& object, std::vector<CanvasGroup*>& groups);
    static float AlphaOf(const std::vector<CanvasGroup*>& groups);
    static bool BlocksRaycastsOf(const std::vector<CanvasGroup*>& groups);
};

}  // namespace engine
