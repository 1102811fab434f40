#pragma once

#include <vector>

#include "engine/core/Ref.h"

namespace engine {
class MeshRenderer;
class Transform;
}  // namespace engine

namespace game {

// Draws the detailed meshes of a part of the level only near the player. The level binds
// EnableRenderersDependingOnDistance to its calls (an action volume, say); nothing runs on its own.
class RenderOptimizer : public engine::Component {
public:
    static constexpr float MIN_DISTANCE = 10.0f;
    static constexpr float MAX_DISTANCE = 100.0f;

    // Where distances are measured from. Level data cannot name the player (it is made after
    // the level's first frame); while unset, the scene's player is used.
    engine::Ref<engine::Transform> Player;
    // When set, its mesh renderers and those of its active descendants replace Renderers.
    engine::Ref<engine::Transform> RenderersParent;
    std::vector<engine::Ref<engine::MeshRenderer>> Renderers;
    // Metres; closer renderers are drawn. Held to MIN..MAX_DISTANCE when read from a level file.
    float DistanceToCalculateRenderers = MIN_DISTANCE;
    // The renderers whose meshes are worth switching, and their transforms, index for index.
    std::vector<engine::Ref<engine::MeshRenderer>> RenderersToCalculateByDistance;
    std::vector<engine::Transform*> RenderersToCalculateTransform;

    void EnableRenderersDependingOnDistance();

protected:
    void OnCreated() override;

private:
    void InitializeRenderersArrays();
    const engine::Transform* MeasuredFrom() const;

    // The shortest triangle index list (two triangles) of a mesh worth switching.
    const float trianglesEnoughToCalculate = 6;
};

}  // namespace game
