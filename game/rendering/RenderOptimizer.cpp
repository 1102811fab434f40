/*
 * Switches detailed mesh renderers on or off by their distance from the player. Creation filters
 * the candidates once into two parallel lists, and each later call to
 * EnableRenderersDependingOnDistance walks those lists. Renderers that the filter leaves out keep
 * the state they have.
 */
#include "game/rendering/RenderOptimizer.h"

#include "engine/core/SceneManager.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "game/player/Player.h"

namespace game {

void RenderOptimizer::OnCreated() { InitializeRenderersArrays(); }

void RenderOptimizer::InitializeRenderersArrays() {
    if (engine::Transform* parent = RenderersParent.Get()) {
        Renderers.clear();
        for (engine::MeshRenderer* renderer : parent->Object().GetComponentsInChildren<engine::MeshRenderer>()) {
            Renderers.emplace_back(renderer);
        }
    }
    RenderersToCalculateByDistance.clear();
    RenderersToCalculateTransform.clear();
    for (const engine::Ref<engine::MeshRenderer>& listed : Renderers) {
        engine::MeshRenderer* renderer = listed.Get();
        if (renderer == nullptr) continue;
        const engine::MeshFilter* filter = renderer->GetComponent<engine::MeshFilter>();
        if (filter == nullptr || filter->SharedMesh() == nullptr) continue;
        // Triangles holds indices, three per triangle: a quad has 6 and is kept, a lone triangle
        // has 3 and is skipped.
        if (static_cast<float>(filter->SharedMesh()->Triangles.size()) < trianglesEnoughToCalculate) continue;
        RenderersToCalculateByDistance.emplace_back(renderer);
        // A raw pointer, so it may be used only after the renderer at the same index has proved
        // alive. Both lists must grow together.
        RenderersToCalculateTransform.push_back(&renderer->GetTransform());
    }
}

const engine::Transform* RenderOptimizer::MeasuredFrom() const {
    if (const engine::Transform* set = Player.Get()) return set;
    // The qualified name is needed because the member Player hides the class here. The result is
    // not stored, so the scene is searched on each call while the field is unset.
    const game::Player* player = engine::SceneManager::FindObjectOfType<game::Player>();
    return player != nullptr ? &player->GetTransform() : nullptr;
}

void RenderOptimizer::EnableRenderersDependingOnDistance() {
    const engine::Transform* from = MeasuredFrom();
    if (from == nullptr) return;
    const engine::Vector3 centre = from->Position();
    // Squared distances are compared, which spares a square root: with 10 m the limit is 100, so a
    // renderer 8 m away (64) is drawn and one at exactly 10 m is not.
    const float limit = DistanceToCalculateRenderers * DistanceToCalculateRenderers;
    for (std::size_t i = 0; i < RenderersToCalculateByDistance.size(); ++i) {
        engine::MeshRenderer* renderer = RenderersToCalculateByDistance[i].Get();
        if (renderer == nullptr) continue;  // removed from the level since; its transform went with it
        renderer->SetEnabled((RenderersToCalculateTransform[i]->Position() - centre).SqrMagnitude() < limit);
    }
}

}  // namespace game
