// The hospital's static geometry drawn in batches: the spawn view draws the same pieces in fewer
// draws, the floor controller switches whole batches, a piece switched alone is drawn as
// switched, and nothing the game moves, animates or switches on its own is merged.
#include <set>

#include "engine/data/Layers.h"
#include "engine/render/Camera.h"
#include "engine/render/CameraMath.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Renderer.h"
#include "engine/render/StaticBatch.h"
#include "engine/render/StaticBatching.h"
#include "game/rendering/FloorRenderersController.h"
#include "game/rendering/RenderOptimizer.h"
#include "tests/hospital/HospitalTest.h"

using namespace engine;

namespace {

using RendererSet = std::set<const RendererComponent*>;

// Holds a headless renderer and the level's floor controller. Tests switch pieces or floors,
// render through PlayerView, and compare the result with InView, which works out visibility
// without looking at batches.
class HospitalBatching : public test::HospitalTest {
protected:
    void SetUp() override {
        // The level comes first, so that the controller asked for below is the one belonging to
        // it.
        Load(0);
        renderer = Renderer::CreateHeadless();
        controller = game::FloorRenderersController::Instance();
        ASSERT_NE(controller, nullptr);
    }

    // Renders one frame and returns a reference into its statistics. Callers take what they need,
    // such as DrawCalls or the Drawn set, before rendering again.
    const CameraStats& PlayerView() {
        const FrameStats& stats = renderer->Render(1280, 720);
        EXPECT_EQ(stats.Cameras.size(), 1u) << "only the player's camera at the start";
        return stats.Cameras.front();
    }
    // Turning the list into a set hides repeats. A test that cares about pieces drawn twice must
    // compare the list's size with the set's.
    static RendererSet Drawn(const CameraStats& camera) {
        return {camera.VisibleRenderers.begin(), camera.VisibleRenderers.end()};
    }
    // What the player's camera would draw one by one: live mesh renderers with a mesh, on its
    // layers and in its view.
    RendererSet InView() {
        const RenderFrame frame = renderer->BuildFrame(1280, 720);
        const CameraPass& pass = frame.Cameras.front();
        // Projection times view takes world positions into clip space, which is why the frustum
        // can be tested against world bounds.
        const Frustum frustum(pass.Projection * pass.View);
        RendererSet seen;
        for (const MeshRenderer* mesh : SceneManager::FindObjectsOfType<MeshRenderer>()) {
            if (!mesh->IsActiveAndEnabled() || !mesh->DrawnMesh() || mesh->DrawnMesh()->Triangles.empty()) continue;
            if (pass.Source->DrawsLayer(mesh->Object().Layer()) && frustum.Intersects(mesh->WorldBounds()))
                seen.insert(mesh);
        }
        return seen;
    }
    // A batch is assigned by its first member alone, so the other members are not looked at. This
    // relies on batches never being empty.
    static std::vector<const StaticBatch*> BatchesOf(const std::vector<MeshRenderer*>& floor) {
        const std::set<const MeshRenderer*> pieces(floor.begin(), floor.end());
        std::vector<const StaticBatch*> found;
        for (const StaticBatch* batch : StaticBatching::AllBatches()) {
            if (pieces.count(batch->Members().front())) found.push_back(batch);
        }
        return found;
    }

    std::unique_ptr<Renderer> renderer;
    game::FloorRenderersController* controller = nullptr;
};

TEST_F(HospitalBatching, TheSpawnViewDrawsTheSamePiecesInFewerDraws) {
    const CameraStats& view = PlayerView();
    const RendererSet inView = InView();
    const RendererSet drawn = Drawn(view);
    for (const RendererComponent* piece : inView)
        EXPECT_TRUE(drawn.count(piece)) << piece->Object().Name() << " is not drawn";
    // Every piece in view was found in the drawn set above, so equal sizes mean the two sets are
    // the same.
    EXPECT_EQ(drawn.size(), inView.size()) << "something out of view or switched off is drawn";
    EXPECT_EQ(view.VisibleRenderers.size(), drawn.size()) << "a piece is drawn twice";
    // The figure at the time of writing: 132 draws for 157 pieces.
    EXPECT_LE(view.DrawCalls * 10, static_cast<int>(inView.size()) * 9)
        << view.DrawCalls << " draws for " << inView.size();
}

TEST_F(HospitalBatching, AFloorSwitchedOffDrawsNoneOfItsBatchesAndSwitchedOnDrawsThemWhole) {
    // Copied as a number, so that it can be compared after later renders.
    const int drawsAtStart = PlayerView().DrawCalls;
    const std::vector<MeshRenderer*> wards = controller->RenderersOfFloor(3);
    const std::vector<const StaticBatch*> wardBatches = BatchesOf(wards);
    // Without enough batches the loops over them would pass while checking nothing.
    ASSERT_GE(wardBatches.size(), 5u);
    for (const StaticBatch* batch : wardBatches) EXPECT_TRUE(batch->IsWhole());
    for (int floor : {0, 1, 2}) {
        for (const StaticBatch* batch : BatchesOf(controller->RenderersOfFloor(floor))) {
            EXPECT_FALSE(batch->IsWhole()) << "floor " << floor << " is off at the start";
        }
    }

    controller->DisableFloor(3);
    const RendererSet drawn = Drawn(PlayerView());
    for (const MeshRenderer* piece : wards) EXPECT_FALSE(drawn.count(piece)) << piece->Object().Name();
    // Whole means the batch can be drawn in one go, so no batch may count as whole while its floor
    // is off.
    for (const StaticBatch* batch : wardBatches) EXPECT_FALSE(batch->IsWhole());
    EXPECT_TRUE(StaticBatching::WholeBatches().size() < StaticBatching::AllBatches().size());

    controller->EnableFloor(3);
    // The exact figure from the start must return: a batch that stayed split after switching on
    // would cost extra draws.
    EXPECT_EQ(PlayerView().DrawCalls, drawsAtStart);
    for (const StaticBatch* batch : wardBatches) EXPECT_TRUE(batch->IsWhole());
    // No frame is rendered before the check, so the batches must count as whole as soon as the
    // floor is switched on.
    controller->EnableFloor(2);
    for (const StaticBatch* batch : BatchesOf(controller->RenderersOfFloor(2))) EXPECT_TRUE(batch->IsWhole());
}

TEST_F(HospitalBatching, APieceSwitchedOffAloneIsNotDrawnWhileItsSiblingsAre) {
    const int drawsAtStart = PlayerView().DrawCalls;
    const RenderFrame frame = renderer->BuildFrame(1280, 720);
    const StaticBatch* batch = nullptr;
    // Takes the batch with the most members among those in the view, which gives the best chance
    // that siblings of the removed piece are visible. Items drawn alone have no batch and are
    // passed over.
    for (const DrawItem& item : frame.Cameras.front().Opaque) {
        if (item.Batch && (!batch || item.Batch->Members().size() > batch->Members().size())) batch = item.Batch;
    }
    ASSERT_NE(batch, nullptr) << "a batch in the spawn view";
    MeshRenderer& alone = *batch->Members().front();
    const std::vector<MeshRenderer*> siblings(batch->Members().begin() + 1, batch->Members().end());

    alone.SetEnabled(false);
    // Worked out after the switch, so the expected set already lacks the piece.
    const RendererSet inView = InView();
    const RendererSet drawn = Drawn(PlayerView());
    EXPECT_FALSE(drawn.count(&alone));
    int siblingsDrawn = 0;
    for (const MeshRenderer* sibling : siblings) {
        // Both counts are 0 or 1. A sibling must be drawn if it is in view and must stay out if it
        // is not, so splitting the batch may not bring in hidden pieces.
        EXPECT_EQ(drawn.count(sibling), inView.count(sibling)) << sibling->Object().Name();
        siblingsDrawn += static_cast<int>(drawn.count(sibling));
    }
    // If no sibling were in view, the comparison above would hold with nothing drawn at all.
    EXPECT_GE(siblingsDrawn, 1);

    alone.SetEnabled(true);
    EXPECT_EQ(PlayerView().DrawCalls, drawsAtStart);
    EXPECT_TRUE(batch->IsWhole());
}

TEST_F(HospitalBatching, NothingTheGameMovesAnimatesOrSwitchesAloneIsMerged) {
    // The close-ups and the final monster as they are when shown (the note picture is a sprite,
    // which is never merged).
    SceneObject* padlock = SceneManager::Find("Padlock Camera");
    ASSERT_NE(padlock, nullptr);
    Transform* lock = padlock->GetTransform().Find("Lock");
    ASSERT_NE(lock, nullptr);
    lock->Object().SetActive(true);
    // Rendered with the lock showing, and again below with the monster visible, so the checks on
    // Batch() apply to pieces that have been through a frame in their shown state.
    renderer->Render(1280, 720);
    SceneObject* monster = SceneManager::Find("Final Monster");
    ASSERT_NE(monster, nullptr);
    for (MeshRenderer* body : monster->GetComponentsInChildren<MeshRenderer>(true)) body->SetEnabled(true);
    renderer->Render(1280, 720);

    struct Kept {
        const char* what;
        std::vector<MeshRenderer*> renderers;
    };
    // The last two groups are filled below through kept[2] and kept[3], so a new entry belongs at
    // the end or those indices must change.
    std::vector<Kept> kept = {{"the final monster", monster->GetComponentsInChildren<MeshRenderer>(true)},
                              {"the padlock close-up", padlock->GetComponentsInChildren<MeshRenderer>(true)},
                              {"distance-culled", {}},
                              {"door leaves", {}}};
    for (const game::RenderOptimizer* optimizer : SceneManager::FindObjectsOfType<game::RenderOptimizer>()) {
        for (const Ref<MeshRenderer>& culled : optimizer->RenderersToCalculateByDistance)
            kept[2].renderers.push_back(culled.Get());
    }
    for (MeshRenderer* mesh : SceneManager::FindObjectsOfType<MeshRenderer>()) {
        if (mesh->Object().Layer() == Layers::NameToLayer("Doors")) kept[3].renderers.push_back(mesh);
    }
    for (const Kept& group : kept) {
        SCOPED_TRACE(group.what);
        // An empty group would pass the loop below unnoticed, for instance if no mesh were on the
        // "Doors" layer any more.
        EXPECT_FALSE(group.renderers.empty());
        for (const MeshRenderer* mesh : group.renderers) EXPECT_EQ(mesh->Batch(), nullptr) << mesh->Object().Name();
    }

    // Batches lie under a floor or a stair shaft and never hold a piece that moves on its own.
    std::set<const Transform*> levelRoots;
    for (int floor = 0; floor < game::FloorRenderersController::FLOOR_COUNT; ++floor) {
        for (const Ref<Transform>& parent :
             controller->FloorRenderersData[static_cast<std::size_t>(floor)].RenderersParents) {
            levelRoots.insert(parent.Get());
        }
    }
    for (const char* shaft : {"Main Stairs", "Service Stairs"})
        levelRoots.insert(&SceneManager::Find(shaft)->GetTransform());
    for (const StaticBatch* batch : StaticBatching::AllBatches()) {
        for (const MeshRenderer* member : batch->Members()) {
            EXPECT_TRUE(levelRoots.count(member->GetTransform().Root())) << member->Object().Name();
            EXPECT_TRUE(member->Static) << member->Object().Name();
        }
    }
}

}  // namespace
