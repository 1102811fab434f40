// Static geometry merged into batches: which renderers share a draw, that the merged mesh stands
// where its members stood, and that switching, moving or removing members one by one always
// draws exactly the live members.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "RenderScene.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/render/Renderer.h"
#include "engine/render/StaticBatch.h"
#include "engine/render/StaticBatching.h"

using namespace engine;
using test::AddCamera;
using test::AddMesh;

namespace {

using Names = std::vector<std::string>;

// Here the renderer is made with the fixture, so before SetUp resets the engine, and one test
// resets it again for every case. The same renderer must therefore keep working across resets.
class StaticBatches : public ::testing::Test {
protected:
    void SetUp() override { Engine::ResetForTests(); }
    void TearDown() override {
        // Ends a capture that a test began, also when a failed ASSERT made that test return early.
        Log::StopCapture();
        Engine::ResetForTests();
    }

    // A static piece of `floor` at `position` in the world. Marked before it goes live, as a
    // scene file's fields are.
    MeshRenderer& Piece(const std::string& name, Vector3 position, std::shared_ptr<Material> material,
                        SceneObject& floor) {
        MeshRenderer& piece = AddMesh(name, cube, position, std::move(material));
        // AddMesh hands back a renderer that is already live, so it is switched off until it has
        // been marked static and put under its floor.
        piece.SetEnabled(false);
        piece.Static = true;
        piece.GetTransform().SetParent(&floor.GetTransform());
        piece.SetEnabled(true);
        return piece;
    }
    // `range` decides which pieces a lamp reaches. From x -2.2 with range 3.5 it gets as far as x
    // 1.3: into a piece spanning 0.9 to 1.9, but short of one that starts at 2.1.
    static void AddLamp(Vector3 position, float range = 4.0f) {
        SceneObject& lamp = SceneManager::CreateObject("lamp");
        lamp.GetTransform().SetPosition(position);
        Light& light = lamp.AddComponent<Light>();
        light.Range = range;
        light.Static = true;
    }
    const FrameStats& Frame() { return renderer->Render(640, 360); }
    // Renders a frame of its own, so a call to Drawn followed by Frame looks at two frames.
    // Sorting makes the result independent of draw order.
    Names Drawn() {
        Names names;
        for (const RendererComponent* visible : Frame().Cameras[0].VisibleRenderers)
            names.push_back(visible->Object().Name());
        std::sort(names.begin(), names.end());
        return names;
    }

    std::unique_ptr<Renderer> renderer = Renderer::CreateHeadless();
    std::shared_ptr<Mesh> cube = MeshBuilder::Box({1, 1, 1});
    std::shared_ptr<Material> plaster = test::Flat({0.7f, 0.7f, 0.7f, 1});
};

TEST_F(StaticBatches, MergesOnlyPiecesThatCanShareADrawUnchanged) {
    // `change` alters the second piece, or the scene around it, before that piece goes live;
    // `drawCalls` is 1 if the two may merge and 2 if they must stay apart.
    struct Case {
        const char* name;
        std::function<void(MeshRenderer& second, SceneObject& otherFloor)> change;
        int drawCalls;
    };
    const std::vector<Case> cases = {
        {"same floor, look and layer, side by side", [](MeshRenderer&, SceneObject&) {}, 1},
        {"an equal material of its own",
         [](MeshRenderer& b, SceneObject&) {
             // A separate material object with the same settings: pieces are matched by look, not
             // by sharing one pointer.
             b.SharedMaterial = test::Flat({0.7f, 0.7f, 0.7f, 1});
         },
         1},
        {"another colour",
         [](MeshRenderer& b, SceneObject&) {
             b.SharedMaterial = test::Flat({0.2f, 0.7f, 0.7f, 1});
         },
         2},
        {"blended",
         [](MeshRenderer& b, SceneObject&) {
             auto glass = test::Flat({0.7f, 0.7f, 0.7f, 1});
             // Blended surfaces are ordered by distance one by one, which pieces merged into a
             // single mesh could not be.
             glass->Transparent = true;
             b.SharedMaterial = glass;
         },
         2},
        {"another layer", [](MeshRenderer& b, SceneObject&) { b.Object().SetLayer(4); }, 2},
        {"under another floor",
         [](MeshRenderer& b, SceneObject& other) { b.GetTransform().SetParent(&other.GetTransform()); }, 2},
        {"not static", [](MeshRenderer& b, SceneObject&) { b.Static = false; }, 2},
        {"in another cell",
         [](MeshRenderer& b, SceneObject&) {
             // The cube reaches 0.5 to each side, so at 0.6 past the cell size it begins 0.1
             // beyond that line. It still has to be in view, as the checks below want both pieces
             // visible.
             b.GetTransform().SetPosition({StaticBatching::CELL_SIZE + 0.6f, 0, 12});
         },
         2},
        {"three lamps reach both",
         [](MeshRenderer&, SceneObject&) {
             for (float x : {1.0f, 2.0f, 3.0f}) AddLamp({x, 2, 12});
         },
         1},
        {"four lamps reach one only",
         [](MeshRenderer&, SceneObject&) {
             // The merged box would be lit by four lamps more than the second piece.
             for (float z : {11.0f, 11.5f, 12.0f, 12.5f}) AddLamp({-2.2f, 0, z}, 3.5f);
         },
         2},
        {"eight lamps reach both",
         [](MeshRenderer&, SceneObject&) {
             // Places the lamps from x 1.4 to 2.8 with the default range, so all eight reach both
             // pieces. The lighting is the same for the two, and it is the number of lamps that
             // keeps them apart.
             for (int i = 0; i < 8; ++i) AddLamp({1.4f + static_cast<float>(i) * 0.2f, 3, 12});
         },
         2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Clears away the objects of the case before; otherwise its pieces and lamps would be
        // counted in this one.
        Engine::ResetForTests();
        AddCamera("main", {0, 0, 0});
        SceneObject& floor = SceneManager::CreateObject("floor");
        SceneObject& otherFloor = SceneManager::CreateObject("other floor");
        // Side by side in one cell.
        Piece("a", {1.4f, 0, 12}, plaster, floor);
        // The first piece spans x 0.9 to 1.9 and this one 2.1 to 3.1, close together but not
        // touching.
        MeshRenderer& b = Piece("b", {2.6f, 0, 12}, plaster, floor);
        // Made disabled and switched on once set, as a scene file's fields come before going live.
        b.SetEnabled(false);
        c.change(b, otherFloor);
        b.SetEnabled(true);
        const FrameStats& stats = Frame();
        EXPECT_EQ(stats.DrawCalls, c.drawCalls);
        // Merging saves draws, not geometry: both cubes' triangles are counted whether they share
        // a draw or not.
        EXPECT_EQ(stats.Triangles, 2 * cube->TriangleCount());
        // The list names the members and not the batch, so it has two entries even for a single
        // draw.
        EXPECT_EQ(stats.Cameras[0].VisibleRenderers.size(), 2u);
    }
}

TEST_F(StaticBatches, TheMergedMeshStandsWhereItsMembersStoodWithTheirFacesOutward) {
    AddCamera("main", {0, 0, 0});
    SceneObject& floor = SceneManager::CreateObject("floor");
    // Lifts the floor before the pieces are put under it, so their local positions differ from
    // their world ones, and a merge that used local positions would be 4 units out.
    floor.GetTransform().SetPosition({0, 4, 0});
    MeshRenderer& turned = Piece("turned", {1.5f, 0, 6}, plaster, floor);
    turned.GetTransform().SetRotation(Quaternion::Euler({0, 30, 0}));
    // Placement is finished before the first frame; a piece moved after its batch is made would
    // break the batch up.
    turned.GetTransform().SetLocalScale({2, 1, 0.5f});
    MeshRenderer& mirrored = Piece("mirrored", {3, 0, 6}, plaster, floor);
    // A negative scale on one axis mirrors the cube, which reverses the winding of its triangles
    // and calls for them to be turned back in the merge.
    mirrored.GetTransform().SetLocalScale({-1, 1, 1});
    Frame();

    const std::vector<const StaticBatch*> batches = StaticBatching::AllBatches();
    ASSERT_EQ(batches.size(), 1u);
    const Mesh& merged = batches[0]->Geometry();
    // Members are put in whole, one after another, with no vertices shared between them.
    ASSERT_EQ(merged.Vertices.size(), 2 * cube->Vertices.size());
    ASSERT_EQ(merged.Triangles.size(), 2 * cube->Triangles.size());
    for (const MeshRenderer* member : {&turned, &mirrored}) {
        // The merged mesh follows the order in which the pieces were made: the turned cube's
        // vertices start at 0, the mirrored one's right after them.
        const std::size_t first = member == &turned ? 0 : cube->Vertices.size();
        const Matrix4x4& placed = member->GetTransform().LocalToWorldMatrix();
        for (std::size_t i = 0; i < cube->Vertices.size(); ++i) {
            const Vector3 expected = placed.MultiplyPoint3x4(cube->Vertices[i]);
            EXPECT_LT((merged.Vertices[first + i] - expected).Magnitude(), 1e-4f)
                << member->Object().Name() << " vertex " << i;
        }
    }
    // Each face winds clockwise seen from outside (its cross product along its normal), the
    // mirrored member's too, though its placement turned its winding round.
    for (std::size_t t = 0; t + 2 < merged.Triangles.size(); t += 3) {
        const std::uint32_t a = merged.Triangles[t], b = merged.Triangles[t + 1], c = merged.Triangles[t + 2];
        const Vector3 face =
            Vector3::Cross(merged.Vertices[b] - merged.Vertices[a], merged.Vertices[c] - merged.Vertices[a]);
        // A positive product means that winding and normal point to the same side; a mirrored
        // triangle left as it was would give a negative one.
        EXPECT_GT(Vector3::Dot(face, merged.Normals[a]), 0.0f) << "triangle " << t / 3;
        // The uneven scale of 2, 1 and 0.5 would change the length of a normal, so the merge has
        // to bring it back to 1.
        EXPECT_NEAR(merged.Normals[a].Magnitude(), 1.0f, 1e-4f);
    }
}

TEST_F(StaticBatches, PiecesSwitchedOneByOneAreDrawnExactlyAsSwitched) {
    AddCamera("main", {0, 0, 0});
    SceneObject& floor = SceneManager::CreateObject("floor");
    MeshRenderer& a = Piece("a", {1.2f, 0, 12}, plaster, floor);
    MeshRenderer& b = Piece("b", {2.4f, 0, 12}, plaster, floor);
    MeshRenderer& c = Piece("c", {3.6f, 0, 12}, plaster, floor);
    EXPECT_EQ(Drawn(), (Names{"a", "b", "c"}));
    EXPECT_EQ(Frame().DrawCalls, 1);

    // The merged mesh contains the middle piece's triangles too, so it cannot be drawn while that
    // piece is off; the other two then need a draw each.
    b.SetEnabled(false);
    EXPECT_EQ(Drawn(), (Names{"a", "c"}));
    EXPECT_EQ(Frame().DrawCalls, 2) << "its siblings draw alone";
    a.SetEnabled(false);
    c.SetEnabled(false);
    EXPECT_EQ(Drawn(), Names{});
    c.SetEnabled(true);
    // One member coming back must not bring the others with it, as drawing the merged mesh would.
    EXPECT_EQ(Drawn(), (Names{"c"}));
    a.SetEnabled(true);
    b.SetEnabled(true);
    EXPECT_EQ(Drawn(), (Names{"a", "b", "c"}));
    EXPECT_EQ(Frame().DrawCalls, 1) << "all back on: one draw again";

    // The whole floor switched off and on, as the floor controller does.
    floor.SetActive(false);
    // Switching off the parent leaves each piece's own switch on, so the whole batch can come back
    // in one draw afterwards.
    EXPECT_EQ(Frame().DrawCalls, 0);
    floor.SetActive(true);
    EXPECT_EQ(Drawn(), (Names{"a", "b", "c"}));
    EXPECT_EQ(Frame().DrawCalls, 1);
}

TEST_F(StaticBatches, AMovedOrRemovedPieceBreaksItsBatchUpAndIsDrawnAsItIs) {
    // Begins before the first frame, so the count further down covers everything logged by then;
    // TearDown ends the capture.
    Log::StartCapture();
    AddCamera("main", {0, 0, 0});
    SceneObject& floor = SceneManager::CreateObject("floor");
    MeshRenderer& a = Piece("a", {1.2f, 0, 12}, plaster, floor);
    Piece("b", {2.4f, 0, 12}, plaster, floor);
    MeshRenderer& c = Piece("c", {3.6f, 0, 12}, plaster, floor);
    EXPECT_EQ(Frame().DrawCalls, 1);

    // Moved out of the view: drawn where it is now, so not at all.
    c.GetTransform().SetPosition({0, 0, -6});
    EXPECT_EQ(Drawn(), (Names{"a", "b"}));
    // The two pieces left in view did not move, but their merged mesh still has the third one at
    // its old place, so they are drawn separately.
    EXPECT_EQ(Frame().DrawCalls, 2);
    // Two frames have been drawn since the move, yet the line may appear only once and not on
    // every frame.
    EXPECT_EQ(Log::CapturedCount("moved; its batch is drawn piece by piece"), 1);

    SceneManager::Destroy(&a.Object());
    // Carries out the removal; `a` must not be used after this.
    Engine::RunFrame(0.02f);
    EXPECT_EQ(Drawn(), (Names{"b"}));
    // Takes the remaining pieces with it, the one out of view included, which leaves the batch
    // without members.
    SceneManager::Destroy(&floor);
    Engine::RunFrame(0.02f);
    EXPECT_EQ(Frame().DrawCalls, 0);
    EXPECT_TRUE(StaticBatching::AllBatches().empty()) << "a batch goes with its last member";
}

// A piece that moves while a switched-off sibling keeps its batch apart must not come back in
// the merged mesh, where it stood, in the frame the sibling is switched on again.
TEST_F(StaticBatches, APieceMovedWhileItsBatchIsApartIsNeverDrawnWhereItStood) {
    AddCamera("main", {0, 0, 0});
    SceneObject& floor = SceneManager::CreateObject("floor");
    MeshRenderer& a = Piece("a", {1.2f, 0, 12}, plaster, floor);
    MeshRenderer& b = Piece("b", {2.4f, 0, 12}, plaster, floor);
    ASSERT_EQ(Frame().DrawCalls, 1);
    b.SetEnabled(false);
    // Draws a frame with the batch apart, so that the move below happens while the merged mesh is
    // not in use.
    Frame();
    a.GetTransform().SetPosition({0, 0, -6});  // behind the camera
    // Now both members are on again, which without the move would be enough to bring the merged
    // mesh back.
    b.SetEnabled(true);
    Names drawn;
    // This is the first frame after both changes, the one that must take in the move and the
    // return together; the piece behind the camera may not show up in it.
    for (const RendererComponent* visible : Frame().Cameras[0].VisibleRenderers)
        drawn.push_back(visible->Object().Name());
    EXPECT_EQ(drawn, (Names{"b"}));
}

}  // namespace
