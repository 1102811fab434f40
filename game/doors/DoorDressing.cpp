/*
 * Fills in the meshes and materials that door pieces lack, walking the hierarchy under a given
 * root. Each piece is handled on its own: first the mesh, built from its box collider, then the
 * material, chosen by whether the piece moves. Only empty slots are written.
 */
#include "game/doors/DoorDressing.h"

#include <memory>

#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/data/Layers.h"
#include "engine/data/Resources.h"
#include "engine/physics/BoxCollider.h"
#include "engine/render/Material.h"
#include "engine/render/MeshBuilder.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Texture.h"
#include "game/doors/CommodeDoor.h"

namespace game {

namespace {

std::shared_ptr<engine::Mesh> BoxFor(const engine::BoxCollider& collider) {
    std::shared_ptr<engine::Mesh> mesh = engine::MeshBuilder::Box(collider.Size());
    const engine::Vector3 center = collider.Center();
    // The collider's centre is added to each vertex so that the mesh covers the same box: with a
    // centre of x = 0.5, a vertex at x = -0.5 moves to 0. A zero centre needs no change.
    if (center.x != 0.0f || center.y != 0.0f || center.z != 0.0f) {
        for (engine::Vector3& vertex : mesh->Vertices) vertex = vertex + center;
        mesh->MarkChanged();
    }
    return mesh;
}

std::shared_ptr<engine::Material> WoodMaterial() {
    auto material = std::make_shared<engine::Material>();
    material->Name = "door wood";
    material->BaseColor = {0.55f, 0.5f, 0.45f, 1.0f};
    material->MainTexture = engine::Resources::Load<engine::Texture>("Textures/door");
    return material;
}

std::shared_ptr<engine::Material> PaintedMetalMaterial() {
    auto material = std::make_shared<engine::Material>();
    material->Name = "door frame";
    material->BaseColor = {0.42f, 0.45f, 0.43f, 1.0f};
    material->MainTexture = engine::Resources::Load<engine::Texture>("Textures/metal");
    return material;
}

// A cabinet door counts as moving through its component, whatever its layer.
bool IsMovingPart(const engine::SceneObject& object) {
    return object.Layer() == engine::Layers::NameToLayer("Doors") || object.GetComponent<CommodeDoor>() != nullptr;
}

}  // namespace

void DoorDressing::DressBoxes(engine::Transform& root) {
    // Both are made on first need and then shared by the pieces of this one call; another call
    // makes its own.
    std::shared_ptr<engine::Material> wood;
    std::shared_ptr<engine::Material> metal;
    root.ForEachInHierarchy([&](engine::Transform& piece) {
        engine::SceneObject& object = piece.Object();
        auto* filter = object.GetComponent<engine::MeshFilter>();
        auto* collider = object.GetComponent<engine::BoxCollider>();
        if (filter && collider && !filter->SharedMesh()) filter->SetSharedMesh(BoxFor(*collider));
        auto* renderer = object.GetComponent<engine::MeshRenderer>();
        // Leaves this piece only; the walk goes on. A mesh set just above stays even when the
        // material is skipped.
        if (!renderer || renderer->SharedMaterial) return;
        if (IsMovingPart(object)) {
            if (!wood) wood = WoodMaterial();
            renderer->SharedMaterial = wood;
        } else {
            if (!metal) metal = PaintedMetalMaterial();
            renderer->SharedMaterial = metal;
        }
    });
}

}  // namespace game
