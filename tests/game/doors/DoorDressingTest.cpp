/*
 * Checks that doors fill in the looks of their pieces: a piece with a renderer but no mesh gets a
 * box matching its collider, and missing materials are supplied, while a mesh or material already
 * present is kept. One test walks the placed templates, the other builds a small hierarchy by
 * hand, where the door component must come last because the dressing happens as it is added.
 */
#include <memory>
#include <string>

#include "engine/core/SceneManager.h"
#include "engine/physics/BoxCollider.h"
#include "engine/render/MeshBuilder.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "game/doors/CommodeDoor.h"
#include "tests/game/doors/DoorTest.h"

namespace test {
namespace {

using engine::Vector3;

class DoorDressingTest : public DoorTest {};

// The templates' pieces are boxes whose meshes the doors build: every piece with a renderer
// must end up with a mesh that fills its solid collider, and a material.
TEST_F(DoorDressingTest, EveryTemplatePieceGetsAMeshTheSizeOfItsCollider) {
    for (const char* name : {"Door", "DoubleDoor", "Cabinet"}) {
        SCOPED_TRACE(name);
        engine::SceneObject& placed = PlaceTemplate(name);
        int pieces = 0;
        placed.GetTransform().ForEachInHierarchy([&pieces](engine::Transform& piece) {
            auto* renderer = piece.Object().GetComponent<engine::MeshRenderer>();
            // Objects without a renderer are not pieces to dress and are not counted. The
            // assertions below also return from this lambda only, so after a failure the walk
            // still goes on to the remaining pieces.
            if (!renderer) return;
            ++pieces;
            SCOPED_TRACE(piece.Object().Name());
            auto* filter = piece.Object().GetComponent<engine::MeshFilter>();
            auto* collider = piece.Object().GetComponent<engine::BoxCollider>();
            ASSERT_TRUE(filter && filter->SharedMesh());
            ASSERT_NE(collider, nullptr);
            EXPECT_FALSE(collider->IsTrigger());
            EXPECT_NE(renderer->SharedMaterial, nullptr);
            // Extents are half sizes, hence the doubling before the comparison with the collider's
            // full size.
            const Vector3 size = filter->SharedMesh()->LocalBounds().Extents() * 2.0f;
            EXPECT_NEAR(size.x, collider->Size().x, 1e-4f);
            EXPECT_NEAR(size.y, collider->Size().y, 1e-4f);
            EXPECT_NEAR(size.z, collider->Size().z, 1e-4f);
        });
        // Without this minimum, a template with no rendered pieces would pass with nothing
        // checked.
        EXPECT_GE(pieces, 4);
    }
}

TEST_F(DoorDressingTest, PiecesThatHaveAMeshOrAMaterialKeepThem) {
    engine::SceneObject& root = engine::SceneManager::CreateObject("cabinet");
    engine::SceneObject& dressed = engine::SceneManager::CreateObject("carved panel", &root.GetTransform());
    auto& collider = dressed.AddComponent<engine::BoxCollider>();
    collider.SetSize({1, 2, 3});
    collider.SetCenter({0, 1, 0});
    // The mesh is deliberately not the collider's size of 1 x 2 x 3, so a mismatch alone must not
    // lead to its replacement.
    auto own = engine::MeshBuilder::Box({0.1f, 0.1f, 0.1f});
    dressed.AddComponent<engine::MeshFilter>(own);
    auto material = std::make_shared<engine::Material>();
    dressed.AddComponent<engine::MeshRenderer>(material);
    engine::SceneObject& plain = engine::SceneManager::CreateObject("plain panel", &root.GetTransform());
    plain.AddComponent<engine::BoxCollider>().SetCenter({0, 0.5f, 0});
    auto& plainFilter = plain.AddComponent<engine::MeshFilter>();
    plain.AddComponent<engine::MeshRenderer>();

    // The door is a sibling of the panels, not their parent, so dressing has to reach pieces
    // elsewhere under the same cabinet. The results are checked without running a frame.
    engine::SceneObject& doorObject = engine::SceneManager::CreateObject("door", &root.GetTransform());
    doorObject.AddComponent<game::CommodeDoor>();

    EXPECT_EQ(dressed.GetComponent<engine::MeshFilter>()->SharedMesh(), own);
    EXPECT_EQ(dressed.GetComponent<engine::MeshRenderer>()->SharedMaterial, material);
    ASSERT_NE(plainFilter.SharedMesh(), nullptr);
    // An off-centre collider gets its box where the collider is.
    EXPECT_NEAR(plainFilter.SharedMesh()->LocalBounds().Center().y, 0.5f, 1e-4f);
}

}  // namespace
}  // namespace test
