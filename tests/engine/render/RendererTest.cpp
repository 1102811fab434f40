/*
 * Builds small scenes in code, puts them through a renderer that needs no window, and checks what
 * it reports: which renderers a camera saw, in what order, and how many draws, quads and texts a
 * frame took. The scene is reached through static calls, so a test makes its objects first and
 * then asks for a frame without passing them in. Render gives the counted statistics, BuildFrame
 * gives the passes with their sorted items, lights and fog, and Present ends a frame whose counts
 * can still be asked for through LastFrame. Overlay commands are queued before a frame and are
 * gone after it. Two randomised tests compare the renderer with a second, simpler way to the same
 * answer.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <optional>
#include <random>

#include "RenderScene.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/render/CameraMath.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/Renderer.h"
#include "engine/render/SpriteRenderer.h"

using namespace engine;
using test::AddCamera;
using test::AddMesh;

namespace {

// The fixture is built anew for each test: `cube` is made with it, before SetUp runs, while
// `renderer` is made in SetUp once the engine has been reset.
class HeadlessRenderer : public ::testing::Test {
protected:
    void SetUp() override {
        Engine::ResetForTests();
        renderer = Renderer::CreateHeadless();
    }
    // Runs while `renderer` and `cube` still exist, since the fixture's members are destroyed only
    // after TearDown.
    void TearDown() override { Engine::ResetForTests(); }

    // Sorts the names, so a comparison says which renderers were seen but nothing about draw
    // order; expected lists must be written alphabetically. Tests of order read VisibleRenderers
    // directly.
    std::vector<std::string> VisibleNames(const CameraStats& camera) {
        std::vector<std::string> names;
        // The statistics hold plain pointers to components, so the names must be read before any
        // of those objects is destroyed.
        for (const RendererComponent* visible : camera.VisibleRenderers) names.push_back(visible->Object().Name());
        std::sort(names.begin(), names.end());
        return names;
    }

    std::unique_ptr<Renderer> renderer;
    std::shared_ptr<Mesh> cube = MeshBuilder::Box({1, 1, 1});
};

using Names = std::vector<std::string>;

TEST_F(HeadlessRenderer, DrawsOnlyLiveRenderersOnLayersTheCameraSeesAndInItsView) {
    Camera& camera = AddCamera("Main", {0, 0, 0});
    // Clears bit 12 and leaves the other layers seen, so an object on layer 12 is left out
    // although it stands in view.
    camera.CullingMask = LayerMask::ALL_LAYERS & ~(1 << 12);
    AddMesh("visible", cube, {0, 0, 5});
    AddMesh("on an unseen layer", cube, {1, 0, 5}, nullptr, 12);
    MeshRenderer& disabled = AddMesh("disabled", cube, {-1, 0, 5});
    // Switches off the component alone; the next object is switched off as a whole, which is a
    // separate flag.
    disabled.SetEnabled(false);
    AddMesh("inactive", cube, {0, 1, 5}).Object().SetActive(false);
    AddMesh("behind", cube, {0, 0, -5});
    // Has a renderer but no filter to give it a mesh, so there is nothing to draw and the frame
    // must simply pass over it.
    SceneManager::CreateObject("no mesh filter").AddComponent<MeshRenderer>();
    MeshRenderer& child = AddMesh("under an inactive parent", cube, {0, -1, 5});
    SceneObject& parent = SceneManager::CreateObject("parent");
    child.GetTransform().SetParent(&parent.GetTransform());
    // The child's own switches stay on; only its parent keeps it from being drawn.
    parent.SetActive(false);

    // Render hands back a reference, so the first frame is checked in full before the second
    // Render, which may reuse the same statistics.
    const FrameStats& first = renderer->Render(640, 360);
    ASSERT_EQ(first.Cameras.size(), 1u);
    EXPECT_EQ(VisibleNames(first.Cameras[0]), (Names{"visible"}));
    // One draw and one cube's triangles show that the renderers left out cost nothing, besides
    // being absent from the list.
    EXPECT_EQ(first.DrawCalls, 1);
    EXPECT_EQ(first.Triangles, cube->TriangleCount());

    // Switching back on is seen on the next frame, as the floor controller needs.
    disabled.SetEnabled(true);
    camera.CullingMask = LayerMask::ALL_LAYERS;
    parent.SetActive(true);
    const FrameStats& second = renderer->Render(640, 360);
    // The objects named inactive, behind and no mesh filter are still missing, because nothing was
    // changed for them.
    EXPECT_EQ(VisibleNames(second.Cameras[0]),
              (Names{"disabled", "on an unseen layer", "under an inactive parent", "visible"}));
}

TEST_F(HeadlessRenderer, WhatIsDrawnFollowsMovesOfParentsAndMeshesAndKeepsCreationOrder) {
    AddCamera("Main", {0, 0, 0});
    SceneObject& floor = SceneManager::CreateObject("floor");
    std::vector<MeshRenderer*> renderers;
    for (const char* name : {"a", "b", "c"}) {
        // All three stand at the same spot, so distance cannot order them and only the rule for
        // ties decides.
        renderers.push_back(&AddMesh(name, cube, {0, 0, 5}));
        renderers.back()->GetTransform().SetParent(&floor.GetTransform());
    }
    // Leaves the names unsorted, unlike VisibleNames, because the order is what is being checked.
    // Each call renders a new frame, so it takes in changes made since the last one.
    const auto drawn = [this]() {
        std::vector<std::string> names;
        for (const RendererComponent* visible : renderer->Render(640, 360).Cameras[0].VisibleRenderers) {
            names.push_back(visible->Object().Name());
        }
        return names;
    };
    ASSERT_EQ(drawn(), (Names{"a", "b", "c"}));

    // Switched off and back on in another order, equally far renderers still draw in the order
    // they were made.
    for (MeshRenderer* r : renderers) r->SetEnabled(false);
    // Switches on c, then a, then b. A list kept in the order of switching on would draw c, a, b;
    // the expected order is still a, b, c.
    for (int i : {2, 0, 1}) renderers[static_cast<std::size_t>(i)]->SetEnabled(true);
    EXPECT_EQ(drawn(), (Names{"a", "b", "c"}));

    // The parent turning round takes its children out of the view; turning back, in again.
    floor.GetTransform().SetRotation(Quaternion::Euler({0, 180, 0}));
    EXPECT_EQ(drawn(), Names{});
    floor.GetTransform().SetRotation(Quaternion::Identity());
    EXPECT_EQ(drawn(), (Names{"a", "b", "c"}));

    // A mesh that grows into the view, and a filter given another mesh, are seen at once.
    auto small = MeshBuilder::Box({1, 1, 1});
    // A unit box at x 9 spans 8.5 to 9.5, which is outside the view at this depth, so the count
    // stays at three.
    MeshRenderer& aside = AddMesh("aside", small, {9, 0, 5});
    EXPECT_EQ(drawn().size(), 3u);
    // The vertices are written straight into the mesh, and MarkChanged afterwards announces the
    // new shape. The box now reaches 6 to each side instead of 0.5, so from x 9 it comes in as far
    // as x 3 and enters the view.
    for (Vector3& vertex : small->Vertices) vertex = vertex * 12.0f;
    small->MarkChanged();
    EXPECT_EQ(drawn().size(), 4u);
    // The new mesh is a unit box again, so the same object falls back out of view without having
    // moved.
    aside.GetComponent<MeshFilter>()->SetSharedMesh(MeshBuilder::Box({1, 1, 1}));
    EXPECT_EQ(drawn().size(), 3u);
    SceneManager::Destroy(aside.GetComponent<MeshFilter>());
    // Destroy is followed by an engine frame so that the removal has taken effect before the next
    // check.
    Engine::RunFrame(0.02f);
    // Straight ahead of the camera, so the missing filter is the one reason left for it not to be
    // drawn.
    aside.GetTransform().SetPosition({0, 0, 5});
    EXPECT_EQ(drawn().size(), 3u);
}

// The renderer finds what is in view through an index of where renderers stand, told of moves
// rather than testing every renderer each frame: whatever happens to a renderer, what a frame
// draws must be what a test of every live renderer against the view would pick.
TEST_F(HeadlessRenderer, DrawsWhatIsInViewHoweverRenderersMoveSwitchOrChange) {
    Camera& camera = AddCamera("camera", {0, 1, 0});
    // Layer 3 is the unseen one; the random steps below switch props between it and layer 0.
    camera.CullingMask = LayerMask::ALL_LAYERS & ~(1 << 3);
    SceneObject& floor = SceneManager::CreateObject("floor");
    // Thirty units wide against the cube's one, so changing meshes can bring a prop into view or
    // take it out while its transform stays put.
    const auto wide = MeshBuilder::Box({30, 1, 1});  // built before it is handed to a filter
    std::vector<MeshRenderer*> props;
    for (int i = 0; i < 300; ++i) {
        // Lays out 20 columns and 15 rows around the camera: prop 0 stands at (-30, 0, -30) and
        // prop 299 at (27, 0, 26). The row relies on whole-number division of i by 20.
        const Vector3 at{static_cast<float>(i % 20) * 3 - 30, 0, static_cast<float>(i / 20) * 4 - 30};
        props.push_back(&AddMesh("prop " + std::to_string(i), cube, at));
        // Puts every third prop, 100 of them, under the floor, so that one move of the floor
        // shifts many renderers at once.
        if (i % 3 == 0) props.back()->GetTransform().SetParent(&floor.GetTransform());
    }
    const auto drawn = [this] { return VisibleNames(renderer->Render(640, 360).Cameras[0]); };
    // The simple answer: tests every prop in the list against switches, layer and view. It
    // captures by reference, so it follows the camera and `props` as they change, and `props` must
    // hold no destroyed renderer when it runs.
    const auto expected = [&] {
        // Uses the same 640 by 360 size as `drawn`; another aspect would give a view of another
        // width and the two answers would differ at the sides.
        const Frustum view(camera.ProjectionMatrix(camera.Aspect({640, 360})) * camera.ViewMatrix());
        Names names;
        for (const MeshRenderer* prop : props) {
            if (prop->IsActiveAndEnabled() && camera.DrawsLayer(prop->Object().Layer()) &&
                view.Intersects(prop->WorldBounds())) {
                names.push_back(prop->Object().Name());
            }
        }
        std::sort(names.begin(), names.end());
        return names;
    };
    const Names first = drawn();
    // Two empty lists would compare equal, so the start must have something in view for the
    // comparison to mean anything.
    ASSERT_FALSE(first.empty());
    ASSERT_EQ(first, expected());

    // The plain cases: into the view, out of it, switched off, destroyed.
    MeshRenderer& behind = *props[5];
    behind.GetTransform().SetPosition({0, 1, 6});
    EXPECT_TRUE(std::ranges::count(drawn(), "prop 5")) << "moved into the view";
    behind.GetTransform().SetPosition({0, 1, -6});
    EXPECT_FALSE(std::ranges::count(drawn(), "prop 5")) << "moved out of the view";
    // Brought back into view first, so that its absence afterwards can only come from the switch.
    behind.GetTransform().SetPosition({0, 1, 6});
    behind.SetEnabled(false);
    EXPECT_FALSE(std::ranges::count(drawn(), "prop 5")) << "switched off";
    SceneManager::Destroy(&behind.Object());
    // Must come before the engine frame that carries out the removal: `expected` reads through
    // every pointer in the list, and this one is about to go stale. From here 299 props are left.
    std::erase(props, &behind);
    Engine::RunFrame(0.02f);
    EXPECT_FALSE(std::ranges::count(drawn(), "prop 5")) << "destroyed";

    // Then everything at random, small moves and far ones, checked frame by frame.
    std::mt19937 random(11);
    std::uniform_real_distribution<float> place(-30, 30), nudge(-0.3f, 0.3f);
    for (int frame = 0; frame < 400; ++frame) {
        MeshRenderer& prop = *props[random() % props.size()];
        Transform& transform = prop.GetTransform();
        // Picks one of nine steps, 0 to 8; the default branch is the ninth and moves a prop under
        // the floor or out from under it.
        switch (random() % 9) {
            case 0: transform.SetPosition({place(random), 0, place(random)}); break;
            // Shifts by at most 0.3 on each axis, a move small enough that an index might be
            // tempted to ignore it, yet it can still cross the edge of the view.
            case 1: transform.SetPosition(transform.Position() + Vector3{nudge(random), 0, nudge(random)}); break;
            case 2: prop.SetEnabled(!prop.Enabled()); break;
            case 3: prop.Object().SetActive(!prop.Object().ActiveSelf()); break;
            case 4: prop.Object().SetLayer(prop.Object().Layer() == 3 ? 0 : 3); break;
            // Moves the floor to within 3 units of the origin on x and z, taking along whichever
            // props are under it at the time.
            case 5: floor.GetTransform().SetPosition({nudge(random) * 10, 0, nudge(random) * 10}); break;
            // May hand the filter the mesh it already has, which must change nothing.
            case 6: prop.GetComponent<MeshFilter>()->SetSharedMesh(random() % 2 ? wide : cube); break;
            case 7: camera.GetTransform().SetEulerAngles({0, static_cast<float>(random() % 360), 0}); break;
            default: transform.SetParent(transform.Parent() ? nullptr : &floor.GetTransform()); break;
        }
        // Stops at the first frame that differs. The scene carries over from frame to frame, so
        // later differences might only be results of the first.
        ASSERT_EQ(drawn(), expected()) << "frame " << frame;
    }
}

TEST_F(HeadlessRenderer, CamerasDrawInDepthOrderAndDisabledCamerasNotAtAll) {
    // The last argument is the depth, 0 when left out. Cameras are made with depths 2, 0, 1, -1
    // and 0; without the disabled one at 1 they must draw as -1, 0, 0, 2, the two at 0 in the
    // order they were made.
    AddCamera("padlock", {0, 0, 0}, 2).ClearFlags = CameraClearFlags::DepthOnly;
    AddCamera("main", {0, 0, 0}, 0);
    AddCamera("note", {0, 0, 0}, 1).SetEnabled(false);
    AddCamera("backdrop", {0, 0, 0}, -1);
    AddCamera("also main depth", {0, 0, 0}, 0);

    std::vector<std::string> order;
    for (const CameraStats& camera : renderer->Render(640, 360).Cameras) order.push_back(camera.Name);
    EXPECT_EQ(order, (Names{"backdrop", "main", "also main depth", "padlock"}));
}

TEST_F(HeadlessRenderer, EachCameraCullsWithItsOwnMask) {
    Camera& main = AddCamera("main", {0, 0, 0});
    main.CullingMask = LayerMask::ALL_LAYERS & ~(1 << 5);
    Camera& note = AddCamera("note", {0, 0, 0}, 1);
    // The two masks have no layer in common, so an object can appear in one camera's list at most.
    note.CullingMask = 1u << 5;
    note.ClearFlags = CameraClearFlags::DepthOnly;
    AddMesh("corridor", cube, {0, 0, 5});
    SceneObject& paper = SceneManager::CreateObject("note picture");
    paper.SetLayer(5);
    // Both cameras stand at the origin and have this point in view, so the mask alone keeps the
    // picture out of the main camera.
    paper.GetTransform().SetPosition({0, 0, 1});
    auto& sprite = paper.AddComponent<SpriteRenderer>();
    sprite.Sprite = Sprite::FromTexture(Texture::Solid(64, 64, 255, 255, 255));

    const FrameStats& stats = renderer->Render(640, 360);
    ASSERT_EQ(stats.Cameras.size(), 2u);
    EXPECT_EQ(VisibleNames(stats.Cameras[0]), (Names{"corridor"}));
    EXPECT_EQ(VisibleNames(stats.Cameras[1]), (Names{"note picture"}));

    // A cleared sprite draws nothing, as after closing a note.
    sprite.Sprite = nullptr;
    EXPECT_TRUE(renderer->Render(640, 360).Cameras[1].VisibleRenderers.empty());
}

TEST_F(HeadlessRenderer, SkipsADamagedMeshWithALogLineAndDrawsTheRest) {
    AddCamera("main", {0, 0, 0});
    auto broken = std::make_shared<Mesh>();
    broken->Name = "torn";
    broken->Vertices = {{0, 0, 5}, {0, 1, 5}, {1, 0, 5}};
    // With three vertices the valid indices are 0 to 2, so 7 points past the end of the list.
    broken->Triangles = {0, 1, 7};
    broken->MarkChanged();
    // The object is at the origin but its vertices are at z 5, in front of the camera; it is left
    // out for the bad index, not for where it stands.
    AddMesh("broken prop", broken, {0, 0, 0});
    AddMesh("good prop", cube, {0, 0, 5});

    // Captures only around Render, so the two names looked for below come from drawing and not
    // from building the scene.
    Log::StartCapture();
    const FrameStats& stats = renderer->Render(640, 360);
    Log::StopCapture();
    EXPECT_EQ(VisibleNames(stats.Cameras[0]), (Names{"good prop"}));
    // The line must name both the object and its mesh, so that whoever reads the log can find
    // either.
    EXPECT_TRUE(Log::CapturedContains("broken prop"));
    EXPECT_TRUE(Log::CapturedContains("torn"));
}

TEST_F(HeadlessRenderer, TakesFogAndAmbientFromTheScenesSettings) {
    AddCamera("main", {0, 0, 0});
    // With no RenderSettings in the scene yet, fog must be off.
    EXPECT_FALSE(renderer->BuildFrame(64, 64).Cameras[0].Fog.Enabled);

    auto& settings = SceneManager::CreateObject("lighting").AddComponent<RenderSettings>();
    settings.Fog = true;
    settings.Mode = FogMode::Exponential;
    settings.FogDensity = 0.3f;
    settings.FogStartDistance = 10;
    settings.FogEndDistance = 5;  // before the start: must not reach the shader as is
    settings.AmbientLight = {0.05f, 0.05f, 0.1f, 1};
    // The frame is kept in a local variable because `pass` refers into it.
    const RenderFrame frame = renderer->BuildFrame(64, 64);
    const CameraPass& pass = frame.Cameras[0];
    EXPECT_TRUE(pass.Fog.Enabled);
    EXPECT_EQ(pass.Fog.Mode, FogMode::Exponential);
    EXPECT_FLOAT_EQ(pass.Fog.Density, 0.3f);
    // Start was set to 10 and end to 5. The check asks only that the end comes after the start,
    // and leaves open which of the two is adjusted.
    EXPECT_GT(pass.Fog.End, pass.Fog.Start);
    EXPECT_EQ(pass.Ambient, (Color{0.05f, 0.05f, 0.1f, 1}));
}

// Opaque surfaces go near first so that the depth test can drop what they hide; blended ones go
// far first because each is mixed with what is already behind it. Both pairs are made in the
// opposite order to the expected one, so creation order would not pass.
TEST_F(HeadlessRenderer, OrdersOpaqueNearFirstAndBlendedFarFirst) {
    AddCamera("main", {0, 0, 0});
    AddMesh("far", cube, {0, 0, 9});
    AddMesh("near", cube, {0, 0, 3});
    for (float z : {2.0f, 6.0f}) {
        SceneObject& object = SceneManager::CreateObject("sprite " + std::to_string(static_cast<int>(z)));
        object.GetTransform().SetPosition({0, 0, z});
        object.AddComponent<SpriteRenderer>().Sprite = Sprite::FromTexture(Texture::Solid(8, 8, 1, 2, 3));
    }
    const RenderFrame frame = renderer->BuildFrame(640, 360);
    const CameraPass& pass = frame.Cameras[0];
    ASSERT_EQ(pass.Opaque.size(), 2u);
    ASSERT_EQ(pass.Transparent.size(), 2u);
    EXPECT_EQ(pass.Opaque[0].Source->Object().Name(), "near");
    EXPECT_EQ(pass.Transparent[0].Source->Object().Name(), "sprite 6");
}

// Indoors the nearest point of a box says more than its centre: the corridor the camera stands in
// hides the rooms beyond its walls, though its centre is far down the corridor.
TEST_F(HeadlessRenderer, OpaqueBoxesAroundTheCameraDrawFirstThenByTheirNearestPoint) {
    AddCamera("main", {0, 0, 0});
    // Spans x 2 to 10 and z 1 to 9, so its nearest point to the camera is (2, 0, 1), about 2.2
    // away.
    AddMesh("room beyond the wall", MeshBuilder::Box({8, 3, 8}), {6, 0, 5});
    // Spans z -2 to 38 and so holds the camera, though its centre is 18 away.
    AddMesh("corridor", MeshBuilder::Box({3, 3, 40}), {0, 0, 18});
    // Its near face is at z 1 and its centre at 1.5, the nearest centre of the four. Sorting by
    // centres would give props, hall, room, corridor.
    AddMesh("props", MeshBuilder::Box({1, 1, 1}), {0, 0, 1.5f});
    AddMesh("hall", MeshBuilder::Box({12, 6, 12}), {0, 0, 4});  // holds the camera too, centre nearer
    // The pass is copied out, so it does not depend on the frame it came from staying alive.
    const CameraPass pass = renderer->BuildFrame(640, 360).Cameras[0];
    std::vector<std::string> order;
    for (const DrawItem& item : pass.Opaque) order.push_back(item.Source->Object().Name());
    EXPECT_EQ(order, (std::vector<std::string>{"hall", "corridor", "props", "room beyond the wall"}));
}

TEST_F(HeadlessRenderer, LightsComeFromLiveLightComponents) {
    AddCamera("main", {0, 0, 0});
    // The return type is spelled out because a lambda would otherwise return a copy of the light,
    // and the settings made through it below would be lost.
    auto addLight = [](const char* name, LightType type) -> Light& {
        SceneObject& object = SceneManager::CreateObject(name);
        object.GetTransform().SetEulerAngles({0, 90, 0});
        Light& light = object.AddComponent<Light>();
        light.Type = type;
        return light;
    };
    Light& flashlight = addLight("flashlight", LightType::Spot);
    flashlight.SpotAngle = 40;
    flashlight.InnerSpotAngle = 60;  // wider than the cone: clamped
    // A disabled light must not reach the pass, so the size of 1 checked below counts the
    // flashlight alone.
    addLight("fitting", LightType::Point).SetEnabled(false);
    const RenderFrame frame = renderer->BuildFrame(64, 64);
    ASSERT_EQ(frame.Cameras[0].Lights.size(), 1u);
    const LightItem& item = frame.Cameras[0].Lights[0];
    EXPECT_EQ(item.Type, LightType::Spot);
    EXPECT_NEAR(item.Direction.x, 1.0f, 1e-5f);  // yaw 90 faces +x
    EXPECT_FLOAT_EQ(item.InnerSpotAngle, 40.0f);
}

TEST_F(HeadlessRenderer, OverlayCountsBatchesAndEmptiesAfterTheFrame) {
    auto icon = Texture::Solid(4, 4, 255, 0, 0);
    // Neighbouring quads share a batch while their picture and clip stay the same, and text takes
    // a draw of its own. The last plain rectangle cannot go back into batch 1, since the overlay
    // has to be painted in the order it was added.
    OverlayBatch& overlay = renderer->Overlay();
    overlay.AddRect({0, 0, 10, 10}, Color::Black());         // batch 1 (plain)
    overlay.AddRect({10, 0, 10, 10}, Color::White());        // same batch
    overlay.AddRect({20, 0, 10, 10}, Color::White(), icon);  // batch 2 (picture)
    overlay.AddText("", {0, 0, 100, 20}, TextStyle{});       // nothing to draw, no break
    overlay.AddRect({30, 0, 10, 10}, Color::White(), icon);  // still batch 2
    overlay.AddRect({40, 0, 10, 10}, Color::White(), icon, {0, 0}, {1, 1}, OverlayRect{0, 0, 50, 50});  // 3: clipped
    overlay.AddText("Pause", {0, 30, 100, 20}, TextStyle{});                                            // 4
    overlay.AddRect({0, 60, 10, 10}, Color::Black());                                                   // 5

    const FrameStats& stats = renderer->Render(640, 360);
    EXPECT_EQ(stats.OverlayDrawCalls, 5);
    // Six AddRect calls give six quads; the empty string adds neither a quad nor a text.
    EXPECT_EQ(stats.OverlayQuads, 6);
    EXPECT_EQ(stats.OverlayTexts, 1);
    // The scene has no camera, so the total is the overlay's share alone.
    EXPECT_EQ(stats.DrawCalls, 5);
    EXPECT_TRUE(renderer->Overlay().Empty());
    EXPECT_EQ(renderer->Render(640, 360).OverlayDrawCalls, 0);
}

// A headless run ends its frames with Present and asks for counts only when it reports: whenever
// it asks, it must get what drawing that frame would have counted, its overlay included and no
// earlier frame's, and the canvas must find the overlay empty for the next frame.
TEST_F(HeadlessRenderer, AFramePresentedUndrawnCountsWhenAskedAsDrawingItWould) {
    Camera& camera = AddCamera("Main", {0, 0, 0});
    std::vector<MeshRenderer*> props;
    for (int i = 0; i < 40; ++i) {
        // Eight columns and five rows, x from -8 to 6 and z from -6 to 6, with the camera among
        // them so that turning it changes what is seen.
        const Vector3 at{static_cast<float>(i % 8) * 2 - 8, 0, static_cast<float>(i / 8) * 3 - 6};
        props.push_back(&AddMesh("prop " + std::to_string(i), i % 3 ? cube : MeshBuilder::Box({2, 1, 1}), at));
    }
    // Depends on nothing but the frame number, so both renderers can be given the same overlay. It
    // holds one to four small rectangles, and on some frames a full backdrop or a text as well.
    const auto canvas = [](OverlayBatch& overlay, int frame) {
        for (int i = 0; i <= frame % 4; ++i)
            overlay.AddRect({i * 10.0f, 0, 10, 10}, i % 2 ? Color::White() : Color::Black());
        if (frame % 5 == 0) overlay.AddRect({0, 0, 640, 360}, Color::Black());  // a note's backdrop
        if (frame % 3 == 0) overlay.AddText("Pause", {0, 30, 100, 20}, TextStyle{});
    };
    // Looks at the same scene but really draws, which makes its counts the measure for the
    // renderer that only presents.
    const std::unique_ptr<Renderer> reference = Renderer::CreateHeadless();
    std::mt19937 random(5);
    std::uniform_real_distribution<float> place(-9, 9);
    for (int frame = 0; frame < 80; ++frame) {
        MeshRenderer& prop = *props[random() % props.size()];
        switch (random() % 3) {
            case 0: prop.GetTransform().SetPosition({place(random), 0, place(random)}); break;
            case 1: prop.SetEnabled(!prop.Enabled()); break;
            default: camera.GetTransform().SetEulerAngles({0, static_cast<float>(random() % 360), 0}); break;
        }
        canvas(renderer->Overlay(), frame);
        renderer->Present(640, 360);
        ASSERT_TRUE(renderer->Overlay().Empty()) << "frame " << frame;
        // Three frames in four are presented and never asked about, so their overlays must not
        // leak into the next answer. Frames 3, 7, 11 and so on are compared, 20 in all; of these
        // 15, 35, 55 and 75 also have the backdrop.
        if (frame % 4 != 3) continue;  // frames nobody asks about

        canvas(reference->Overlay(), frame);
        // Nothing in the scene changes between Present and this call, so both renderers count the
        // same state.
        const FrameStats& drawn = reference->Render(640, 360);
        const FrameStats& asked = renderer->LastFrame();
        SCOPED_TRACE("frame " + std::to_string(frame));
        EXPECT_EQ(asked.DrawCalls, drawn.DrawCalls);
        EXPECT_EQ(asked.Triangles, drawn.Triangles);
        EXPECT_EQ(asked.OverlayDrawCalls, drawn.OverlayDrawCalls);
        EXPECT_EQ(asked.OverlayQuads, drawn.OverlayQuads);
        EXPECT_EQ(asked.OverlayTexts, drawn.OverlayTexts);
        ASSERT_EQ(asked.Cameras.size(), 1u);
        // Compares the pointers in sequence, so the draw order must agree as well as the set of
        // renderers.
        EXPECT_EQ(asked.Cameras[0].VisibleRenderers, drawn.Cameras[0].VisibleRenderers);
        // A second question must give the same count, not add to it.
        EXPECT_EQ(renderer->LastFrame().DrawCalls, drawn.DrawCalls) << "asked again";
    }
}

// Only an opaque quad over the whole window, square to it and not clipped, hides what is under.
TEST(OverlayCover, IsTheLastOpaqueQuadOverTheWholeWindow) {
    auto picture = Texture::Solid(8, 8, 40, 40, 40);
    auto holed = Texture::Solid(8, 8, 40, 40, 40);
    // Works on a copy of the pixels; the texture changes only when SetPixels hands the copy back.
    Image pixels = holed->Pixels();
    pixels.Pixels[3] = 254;  // one texel a shade short of opaque
    holed->SetPixels(pixels);
    const OverlayRect window{0, 0, 640, 360};
    struct Case {
        const char* what;
        // The functions capture `window` and the textures by reference, which works because those
        // locals outlive the loop that calls them.
        std::function<void(OverlayBatch&)> add;
        bool covers;
    } cases[] = {
        {"plain colour", [&](OverlayBatch& o) { o.AddRect(window, Color::Black()); }, true},
        {"opaque picture",
         [&](OverlayBatch& o) {
             // The tint darkens the picture, but its alpha is 1, so the quad stays opaque.
             o.AddRect(window, {0.5f, 0.5f, 0.5f, 1}, picture);
         },
         true},
        {"over the edges",
         [&](OverlayBatch& o) {
             o.AddRect({-10, -10, 700, 400}, Color::Black());
         },
         true},
        {"translucent",
         [&](OverlayBatch& o) {
             o.AddRect(window, {0, 0, 0, 0.99f});
         },
         false},
        {"picture with a hole", [&](OverlayBatch& o) { o.AddRect(window, Color::White(), holed); }, false},
        {"a pixel short",
         [&](OverlayBatch& o) {
             // Leaves one row of the 360 uncovered, through which the scene would show.
             o.AddRect({0, 0, 640, 359}, Color::Black());
         },
         false},
        {"turned",
         [&](OverlayBatch& o) {
             // Large enough to hide the window even when turned: it reaches at least 1000 from the
             // centre, and the window's corners are about 367 away. It still does not count,
             // because only quads square to the window are considered.
             o.AddRotatedRect({320, 180}, {2000, 2000}, 30, Color::Black());
         },
         false},
        {"clipped",
         [&](OverlayBatch& o) {
             // The rectangle covers the window but its clip lets through only the left half.
             o.AddRect(window, Color::Black(), nullptr, {0, 0}, {1, 1}, OverlayRect{0, 0, 320, 360});
         },
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh batch for each case, with a small rectangle at index 0 and the case's own quad
        // at index 1. A cover must therefore be reported as 1, and text added later must not hide
        // it.
        OverlayBatch overlay;
        overlay.AddRect({10, 10, 50, 50}, Color::White());
        c.add(overlay);
        overlay.AddText("Resume", {0, 0, 200, 40}, TextStyle{});  // drawn over it either way
        EXPECT_EQ(overlay.LastCover(640, 360), c.covers ? std::optional<std::size_t>(1) : std::nullopt);
    }
}

TEST_F(HeadlessRenderer, UnderAPictureOverTheWholeWindowTheCamerasDrawNothing) {
    AddCamera("Main", {0, 0, 0});
    AddMesh("box", cube, {0, 0, 5});
    OverlayBatch& overlay = renderer->Overlay();
    overlay.AddRect({10, 10, 50, 50}, Color::White());     // hidden
    overlay.AddRect({0, 0, 640, 360}, Color::Black());     // the note's backdrop
    overlay.AddRect({100, 50, 400, 260}, Color::White());  // the note
    overlay.AddText("Dear diary", {120, 60, 360, 40}, TextStyle{});
    const FrameStats& stats = renderer->Render(640, 360);
    ASSERT_EQ(stats.Cameras.size(), 1u) << "the camera still took part (where it stood is logged)";
    EXPECT_EQ(stats.Cameras[0].DrawCalls, 0);
    EXPECT_TRUE(stats.Cameras[0].VisibleRenderers.empty());
    // Three rectangles were added but two are counted: the one beneath the backdrop is dropped
    // along with the cameras' work.
    EXPECT_EQ(stats.OverlayQuads, 2);
    EXPECT_EQ(stats.OverlayDrawCalls, 3) << "the backdrop on its own, the note, the text";
    EXPECT_EQ(stats.DrawCalls, 3);
    // Without the backdrop the box is drawn again.
    renderer->Overlay().AddRect({100, 50, 400, 260}, Color::White());
    EXPECT_EQ(renderer->Render(640, 360).Cameras[0].DrawCalls, 1);
}

TEST_F(HeadlessRenderer, ScreenshotWithoutPixelsIsLoggedNotWritten) {
    const std::string path = ::testing::TempDir() + "headless-shot.png";
    // A file left by an earlier run would make the last check fail; if there is none, the failed
    // removal does no harm.
    std::remove(path.c_str());
    // Only asks for the picture; the Render that follows is what deals with the request.
    renderer->RequestScreenshot(path);
    Log::StartCapture();
    renderer->Render(64, 64);
    Log::StopCapture();
    EXPECT_TRUE(Log::CapturedContains("no pixels"));
    EXPECT_FALSE(Image::Load(path).Pixels.size());
}

TEST_F(HeadlessRenderer, CameraConvertsBetweenScreenAndWorld) {
    Camera& camera = AddCamera("main", {1, 2, 3});
    camera.GetTransform().SetEulerAngles({0, 90, 0});  // looking along +x
    const Vector2 screen{800, 600};
    // The point is 10 units straight ahead of the camera, so it lands in the middle of the 800 by
    // 600 screen, and z carries the distance ahead.
    const Vector3 ahead = camera.WorldToScreenPoint({11, 2, 3}, screen);
    EXPECT_NEAR(ahead.x, 400, 1e-2f);
    EXPECT_NEAR(ahead.y, 300, 1e-2f);
    EXPECT_NEAR(ahead.z, 10, 1e-4f);
    // Screen y grows upwards; with the camera facing +x, world -z is to its right.
    const Vector3 upRight = camera.WorldToScreenPoint({11, 4, 1}, screen);
    EXPECT_GT(upRight.x, 400);
    EXPECT_GT(upRight.y, 300);

    const CameraRay centre = camera.ScreenPointToRay({400, 300}, screen);
    EXPECT_NEAR(centre.Direction.x, 1, 1e-5f);
    // A ray through a screen point passes through the world point that projects there.
    const CameraRay ray = camera.ScreenPointToRay({upRight.x, upRight.y}, screen);
    // Stretches the ray until it has gone 10 units along x. Starting from the camera at x 1 that
    // is the plane x 11, where the world point has y 4 and z 1.
    const Vector3 hit = ray.Origin + ray.Direction * (10.0f / ray.Direction.x);
    EXPECT_NEAR(hit.y, 4, 1e-3f);
    EXPECT_NEAR(hit.z, 1, 1e-3f);
}

}  // namespace
