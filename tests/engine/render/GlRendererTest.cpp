#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <utility>
#include <vector>

#include "RenderScene.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/render/GlRenderBackend.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/RenderWindow.h"
#include "engine/render/Renderer.h"
#include "engine/render/SpriteRenderer.h"

using namespace engine;
using test::AddCamera;
using test::AddMesh;
using test::Flat;

namespace {

constexpr int WIDTH = 320;
constexpr int HEIGHT = 180;

float Luminance(Color c) { return 0.299f * c.r + 0.587f * c.g + 0.114f * c.b; }

float MeanLuminance(const Image& image, int x0, int y0, int x1, int y1) {
    float sum = 0;
    int count = 0;
    for (int y = y0; y < y1; ++y) {
        for (int x = x0; x < x1; ++x, ++count) sum += Luminance(image.PixelAt(x, y));
    }
    return count ? sum / static_cast<float>(count) : 0.0f;
}

// The player's flashlight as the Player template sets it, on the camera.
Light& AddPlayersFlashlight(Camera& camera, float intensity) {
    Light& flashlight = camera.Object().AddComponent<Light>();
    flashlight.Type = LightType::Spot;
    flashlight.Range = 16;
    flashlight.SpotAngle = 54;
    flashlight.InnerSpotAngle = 26;
    flashlight.Intensity = intensity;
    return flashlight;
}

// Real pixels from Mesa's software rasterizer: one hidden window for the whole suite.
class GlRenderer : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        Log::StartCapture(true);
        window = RenderWindow::Create({"render tests", WIDTH, HEIGHT, false, false, false}).release();
        Log::StopCapture();
        if (!window) {
            skipReason = "no OpenGL 3.3 context on this machine";
            for (const auto& line : Log::Captured()) skipReason += ": " + line.text;
        }
    }
    static void TearDownTestSuite() {
        delete window;
        window = nullptr;
    }

    void SetUp() override {
        if (!window) GTEST_SKIP() << skipReason;
        Engine::ResetForTests();
        auto backend = std::make_unique<GlRenderBackend>();
        ASSERT_TRUE(backend->IsReady()) << "shaders must build wherever a context exists";
        renderer = std::make_unique<Renderer>(std::move(backend));
    }
    void TearDown() override {
        renderer.reset();
        Engine::ResetForTests();
    }

    Image Frame() {
        const FrameStats& stats = renderer->Render(WIDTH, HEIGHT);
        lastStats = stats;
        Image pixels;
        EXPECT_TRUE(renderer->ReadPixels(pixels));
        return pixels;
    }

    // A corridor 3 m wide and high running 30 m along +z, with a flashlight on the camera and
    // a dark fog. Walls are boxes, as the level builds them.
    Camera& BuildCorridor() {
        auto plaster = Flat({0.75f, 0.75f, 0.7f, 1});
        AddMesh("floor", MeshBuilder::Box({3, 0.2f, 30}), {0, -0.1f, 15}, plaster);
        AddMesh("ceiling", MeshBuilder::Box({3, 0.2f, 30}), {0, 3.1f, 15}, plaster);
        AddMesh("left wall", MeshBuilder::Box({0.2f, 3, 30}), {-1.6f, 1.5f, 15}, plaster);
        AddMesh("right wall", MeshBuilder::Box({0.2f, 3, 30}), {1.6f, 1.5f, 15}, plaster);
        AddMesh("end wall", MeshBuilder::Box({3, 3, 0.2f}), {0, 1.5f, 30.1f}, plaster);
        auto& settings = SceneManager::CreateObject("lighting").AddComponent<RenderSettings>();
        settings.AmbientLight = {0.02f, 0.02f, 0.025f, 1};
        settings.Fog = true;
        settings.FogColor = {0.01f, 0.01f, 0.02f, 1};
        settings.FogStartDistance = 4;
        settings.FogEndDistance = 22;

        Camera& camera = AddCamera("player camera", {0, 1.7f, 1});
        camera.GetTransform().SetEulerAngles({5, 0, 0});  // looking slightly down
        Light& flashlight = camera.Object().AddComponent<Light>();
        flashlight.Type = LightType::Spot;
        flashlight.Range = 12;
        flashlight.SpotAngle = 55;
        flashlight.InnerSpotAngle = 30;
        flashlight.Intensity = 2.5f;
        return camera;
    }

    static RenderWindow* window;
    static std::string skipReason;
    std::unique_ptr<Renderer> renderer;
    FrameStats lastStats;
};

RenderWindow* GlRenderer::window = nullptr;
std::string GlRenderer::skipReason;

TEST_F(GlRenderer, LitCorridorWithLabelInTheScreenshot) {
    BuildCorridor();
    TextStyle style;
    style.FontSize = 22;
    style.Bold = true;
    style.Tint = {1.0f, 0.85f, 0.1f, 1};
    renderer->Overlay().AddText("ВЫХОД exit", {8, 8, 200, 40}, style);

    const std::string path = ::testing::TempDir() + "corridor.png";
    std::remove(path.c_str());
    renderer->RequestScreenshot(path);
    renderer->Render(WIDTH, HEIGHT);
    const Image shot = Image::Load(path);
    ASSERT_EQ(shot.Width, WIDTH);
    ASSERT_EQ(shot.Height, HEIGHT);

    // The flashlight's cone on the floor and walls a few metres ahead is far brighter than the
    // end of the corridor, 29 m away, beyond the light's range and deep in the fog.
    const float lit = MeanLuminance(shot, WIDTH / 2 - 30, HEIGHT / 2 + 45, WIDTH / 2 + 30, HEIGHT / 2 + 65);
    const float far = MeanLuminance(shot, WIDTH / 2 - 4, HEIGHT / 2 - 12, WIDTH / 2 + 4, HEIGHT / 2 - 4);
    EXPECT_GT(lit, 0.15f);
    EXPECT_GT(lit, far * 5);
    // The cone fades smoothly: outside it the walls next to the camera stay in the dark.
    const float corner = MeanLuminance(shot, 0, HEIGHT - 12, 12, HEIGHT);
    EXPECT_LT(corner, lit * 0.5f);

    // The label: its colour appears inside its rectangle (top-left, so rows are not flipped)
    // and nowhere else.
    const auto isLabelColour = [](Color c) { return c.r > 0.8f && c.g > 0.65f && c.b < 0.3f; };
    int inside = 0, outside = 0;
    for (int y = 0; y < HEIGHT; ++y) {
        for (int x = 0; x < WIDTH; ++x) {
            if (!isLabelColour(shot.PixelAt(x, y))) continue;
            (x >= 8 && x < 208 && y >= 8 && y < 48 ? inside : outside) += 1;
        }
    }
    EXPECT_GT(inside, 60);
    EXPECT_EQ(outside, 0);
}

TEST_F(GlRenderer, CountsDrawCallsAndTriangles) {
    BuildCorridor();
    renderer->Overlay().AddRect({0, 0, 10, 10}, Color::Black());
    const FrameStats& stats = renderer->Render(WIDTH, HEIGHT);
    ASSERT_EQ(stats.Cameras.size(), 1u);
    EXPECT_EQ(stats.Cameras[0].VisibleRenderers.size(), 5u);
    EXPECT_EQ(stats.DrawCalls, 6);
    EXPECT_EQ(stats.Triangles, 5 * 12 + 2);
}

TEST_F(GlRenderer, OverlayCameraDrawsOverTheMainViewInDepthOrder) {
    Camera& main = BuildCorridor();
    main.CullingMask = LayerMask::ALL_LAYERS & ~(1 << 5);
    // The note camera: far away from the corridor, clears depth only, sees layer 5 only.
    Camera& note = AddCamera("note camera", {100, 0, 0}, 1);
    note.ClearFlags = CameraClearFlags::DepthOnly;
    note.CullingMask = 1u << 5;
    SceneObject& paper = SceneManager::CreateObject("note picture");
    paper.SetLayer(5);
    paper.GetTransform().SetPosition({100, 0, 1});
    auto& sprite = paper.AddComponent<SpriteRenderer>();
    sprite.Sprite = Sprite::FromTexture(Texture::Solid(20, 20, 230, 20, 20), 100);  // 0.2 m square

    Image pixels = Frame();
    const Color centre = pixels.PixelAt(WIDTH / 2, HEIGHT / 2);
    EXPECT_GT(centre.r, 0.85f);
    EXPECT_LT(centre.g, 0.15f);
    // Around the note the corridor stays: the note camera did not clear colour.
    EXPECT_GT(MeanLuminance(pixels, WIDTH / 2 - 60, HEIGHT / 2 + 40, WIDTH / 2 + 60, HEIGHT / 2 + 50), 0.15f);

    // With the note camera off, the corridor shows through the same pixel again.
    note.SetEnabled(false);
    pixels = Frame();
    EXPECT_LT(pixels.PixelAt(WIDTH / 2, HEIGHT / 2).r, 0.5f);
}

// A mirrored object (negative scale on one axis) turns its triangles' winding round on screen;
// it must still show its outside, not its inside.
TEST_F(GlRenderer, BackFacesAreCulledSoABoxIsSolidOutsideAndOpenInside) {
    for (const Vector3 scale : {Vector3{1, 1, 1}, Vector3{-1, 1, 1}}) {
        SCOPED_TRACE(scale.x < 0 ? "mirrored crate" : "crate");
        Engine::ResetForTests();
        auto white = Flat(Color::White());
        white->Unlit = true;
        AddMesh("crate", MeshBuilder::Box({2, 2, 2}), {0, 0, 0}, white).GetTransform().SetLocalScale(scale);
        Camera& camera = AddCamera("main", {0, 0, -6});
        camera.BackgroundColor = {0, 0, 1, 1};

        Image pixels = Frame();
        EXPECT_GT(pixels.PixelAt(WIDTH / 2, HEIGHT / 2).r, 0.95f);  // the crate's front face
        EXPECT_GT(pixels.PixelAt(2, 2).b, 0.95f);                   // the background around it

        camera.GetTransform().SetPosition({0, 0, 0});  // inside the crate: every face looks away
        pixels = Frame();
        EXPECT_LT(pixels.PixelAt(WIDTH / 2, HEIGHT / 2).r, 0.05f);
        EXPECT_GT(pixels.PixelAt(WIDTH / 2, HEIGHT / 2).b, 0.95f);
    }
}

TEST_F(GlRenderer, TexturesKeepTheirOrientationAndFogTakesTheDistance) {
    // Top half red, bottom half green: seen on a quad, red must be on top.
    Image picture;
    picture.Width = 2;
    picture.Height = 2;
    picture.Pixels = {255, 0, 0, 255, 255, 0, 0, 255, 0, 255, 0, 255, 0, 255, 0, 255};
    auto texture = std::make_shared<Texture>(picture);
    texture->Filter = TextureFilter::Point;
    auto material = std::make_shared<Material>();
    material->MainTexture = texture;
    material->Unlit = true;
    AddMesh("poster", MeshBuilder::Quad(2, 2), {0, 0, 3}, material);
    AddCamera("main", {0, 0, 0});

    Image pixels = Frame();
    EXPECT_GT(pixels.PixelAt(WIDTH / 2, HEIGHT / 2 - 20).r, 0.95f);
    EXPECT_GT(pixels.PixelAt(WIDTH / 2, HEIGHT / 2 + 20).g, 0.95f);

    auto& settings = SceneManager::CreateObject("lighting").AddComponent<RenderSettings>();
    settings.Fog = true;
    settings.Mode = FogMode::Linear;
    settings.FogColor = {0, 0, 1, 1};
    settings.FogStartDistance = 0;
    settings.FogEndDistance = 6;  // the poster, 3 m away, is half fogged
    pixels = Frame();
    const Color fogged = pixels.PixelAt(WIDTH / 2, HEIGHT / 2 - 20);
    EXPECT_NEAR(fogged.r, 0.5f, 0.06f);
    EXPECT_NEAR(fogged.b, 0.5f, 0.06f);
}

// Lamps are shaded per vertex and spots per pixel, each draw compiled for the lights it has: a
// floor cut into half-metre cells, seen from above, shows a pool under every light and dark between,
// whatever the mix (one lamp, more lamps than the smaller variant holds, more spots than are shaded
// per pixel, a directional light from above and from below).
TEST_F(GlRenderer, EveryLightOfADrawLightsItsOwnPatchOfFloor) {
    struct Lamp {
        LightType type;
        float x;
        Vector3 towards{0, -1, 0};
    };
    struct Case {
        const char* name;
        std::vector<Lamp> lamps;
        std::vector<float> darkAt;  // floor x between the pools, or anywhere when unlit
    };
    const std::vector<Case> cases = {
        {"one lamp", {{LightType::Point, 0}}, {-5, 5}},
        {"six lamps",
         {{LightType::Point, -5},
          {LightType::Point, -3},
          {LightType::Point, -1},
          {LightType::Point, 1},
          {LightType::Point, 3},
          {LightType::Point, 5}},
         {-6.5f, -4, -2, 0, 2, 4, 6.5f}},
        {"three spots", {{LightType::Spot, -4}, {LightType::Spot, 0}, {LightType::Spot, 4}}, {-6.5f, -2, 2, 6.5f}},
        {"a spot and lamps",
         {{LightType::Point, -4}, {LightType::Spot, 0}, {LightType::Point, 4}},
         {-6.5f, -2, 2, 6.5f}},
        {"directional from above", {{LightType::Directional, 0}}, {}},
        {"directional from below", {{LightType::Directional, 0, {0, 1, 0}}}, {-4, 0, 4}},
    };
    for (const Case& c : cases) {
        Engine::ResetForTests();
        AddMesh("floor", MeshBuilder::Plane(16, 4, 32, 8), {0, 0, 0}, Flat({0.8f, 0.8f, 0.8f, 1}));
        SceneManager::CreateObject("lighting").AddComponent<RenderSettings>().AmbientLight = {0, 0, 0, 1};
        Camera& camera = AddCamera("above", {0, 8, 0});
        camera.GetTransform().SetEulerAngles({90, 0, 0});
        for (const Lamp& lamp : c.lamps) {
            SceneObject& object = SceneManager::CreateObject("lamp");
            object.GetTransform().SetPosition({lamp.x, 0.6f, 0});
            object.GetTransform().SetRotation(Quaternion::LookRotation(lamp.towards, {0, 0, 1}));
            Light& light = object.AddComponent<Light>();
            light.Type = lamp.type;
            light.Range = 1.0f;
            light.SpotAngle = 90;
            light.InnerSpotAngle = 60;
            light.Intensity = lamp.type == LightType::Directional ? 0.8f : 3.0f;
        }
        const Image pixels = Frame();
        const Vector2 screen{static_cast<float>(WIDTH), static_cast<float>(HEIGHT)};
        const auto floorAt = [&](float x) {
            const Vector3 at = camera.WorldToScreenPoint({x, 0, 0}, screen);
            const int px = static_cast<int>(at.x), py = HEIGHT - static_cast<int>(at.y);
            return MeanLuminance(pixels, px - 1, py - 1, px + 2, py + 2);
        };
        const bool fromAbove = c.lamps.front().type != LightType::Directional || c.lamps.front().towards.y < 0;
        for (const Lamp& lamp : c.lamps) {
            if (fromAbove) {
                EXPECT_GT(floorAt(lamp.x), 0.3f) << c.name << ": under the light at " << lamp.x;
            }
        }
        for (float x : c.darkAt) EXPECT_LT(floorAt(x), 0.08f) << c.name << ": between the lights, at " << x;
    }
}

// The lit variants sharing one vertex program through pipelines draw the very pixels of the same
// variants linked whole, as the browser builds them: a textured wall and a plain floor with baked
// light, a box without, lamps per vertex and the flashlight per pixel, in linear fog.
TEST_F(GlRenderer, VariantsSharingAVertexStageDrawAsTheyDoLinkedWhole) {
    const auto scene = [] {
        Engine::ResetForTests();
        Image picture;
        picture.Width = 2;
        picture.Height = 2;
        picture.Pixels = {200, 60, 60, 255, 60, 200, 60, 255, 60, 60, 200, 255, 200, 200, 60, 255};
        auto tiles = std::make_shared<Material>();
        tiles->MainTexture = std::make_shared<Texture>(picture);
        auto wall = MeshBuilder::Plane(6, 3, 12, 6);
        auto floor = MeshBuilder::Plane(6, 12, 12, 24);
        for (auto* baked : {wall.get(), floor.get()}) {
            for (std::size_t i = 0; i < baked->Vertices.size(); ++i) {
                baked->BakedLight.push_back({0.1f + 0.05f * static_cast<float>(i % 5), 0.1f, 0.08f, 0.6f});
            }
        }
        AddMesh("floor", floor, {0, 0, 6}, Flat({0.7f, 0.7f, 0.7f, 1}));
        MeshRenderer& back = AddMesh("back wall", wall, {0, 1.5f, 10}, tiles);
        back.GetTransform().SetEulerAngles({-90, 0, 0});
        AddMesh("box", MeshBuilder::Box({1, 1, 1}), {1, 0.5f, 4}, Flat({0.5f, 0.6f, 0.9f, 1}));
        auto& settings = SceneManager::CreateObject("lighting").AddComponent<RenderSettings>();
        settings.AmbientLight = {0.05f, 0.05f, 0.06f, 1};
        settings.Fog = true;
        settings.FogStartDistance = 2;
        settings.FogEndDistance = 14;
        for (float x : {-2.0f, 2.0f}) {
            SceneObject& lamp = SceneManager::CreateObject("lamp");
            lamp.GetTransform().SetPosition({x, 2.5f, 6});
            Light& light = lamp.AddComponent<Light>();
            light.Range = 5;
            light.Intensity = 1.5f;
        }
        Camera& camera = AddCamera("player camera", {0, 1.6f, 0});
        camera.GetTransform().SetEulerAngles({10, 0, 0});
        AddPlayersFlashlight(camera, 2.0f);
    };
    scene();
    const Image shared = Frame();
    renderer = std::make_unique<Renderer>(std::make_unique<GlRenderBackend>(GlRenderBackend::Stages::Linked));
    scene();
    const Image linked = Frame();
    ASSERT_EQ(shared.Pixels.size(), linked.Pixels.size());
    std::size_t differing = 0;
    for (std::size_t i = 0; i < shared.Pixels.size(); ++i) differing += shared.Pixels[i] != linked.Pixels[i];
    EXPECT_EQ(differing, 0u);
    EXPECT_GT(MeanLuminance(shared, 0, 0, WIDTH, HEIGHT), 0.02f) << "a scene to compare, not a black frame";
}

// A mesh that carries baked light draws as its colour times that light, plus its share of the
// scene's ambient light; a baked lamp is not added to it again, while a lamp that is not baked
// (a flickering one) still lights it, and a mesh without baked light still takes the baked lamp.
TEST_F(GlRenderer, BakedLightIsDrawnAsBakedAndNeverLitTwice) {
    struct Case {
        const char* name;
        bool lampBaked;
        float bakedLit, bakedShaded;  // the baked floor's two halves
    };
    const float albedo = 0.8f, ambient = 0.2f;
    const std::vector<Case> cases = {
        {"a baked lamp", true, albedo * (ambient + 0.5f), albedo * ambient * 0.5f},
        {"a lamp lit as the game goes", false, -1, -1},
    };
    for (const Case& c : cases) {
        Engine::ResetForTests();
        SceneManager::CreateObject("lighting").AddComponent<RenderSettings>().AmbientLight = {ambient, ambient, ambient,
                                                                                              1};
        auto baked = MeshBuilder::Plane(4, 4, 8, 8);
        baked->BakedLight.resize(baked->Vertices.size());
        for (std::size_t i = 0; i < baked->Vertices.size(); ++i) {
            // Lamp light and all the ambient on the near half, no lamp and half the ambient beyond.
            baked->BakedLight[i] = baked->Vertices[i].z <= 0 ? Color{0.5f, 0.5f, 0.5f, 1} : Color{0, 0, 0, 0.5f};
        }
        baked->MarkChanged();
        AddMesh("baked floor", baked, {-2.5f, 0, 0}, Flat({albedo, albedo, albedo, 1}));
        AddMesh("plain floor", MeshBuilder::Plane(4, 4, 8, 8), {2.5f, 0, 0}, Flat({albedo, albedo, albedo, 1}));
        for (const float x : {-2.5f, 2.5f}) {
            SceneObject& lamp = SceneManager::CreateObject("lamp");
            lamp.GetTransform().SetPosition({x, 1, 0});
            Light& light = lamp.AddComponent<Light>();
            light.Range = 4;
            light.Intensity = 2;
            light.Static = true;
            light.Baked = c.lampBaked;
        }
        Camera& camera = AddCamera("above", {0, 8, 0});
        camera.GetTransform().SetEulerAngles({90, 0, 0});
        const Image pixels = Frame();
        const Vector2 screen{static_cast<float>(WIDTH), static_cast<float>(HEIGHT)};
        const auto floorAt = [&](float x, float z) {
            const Vector3 at = camera.WorldToScreenPoint({x, 0, z}, screen);
            const int px = static_cast<int>(at.x), py = HEIGHT - static_cast<int>(at.y);
            return MeanLuminance(pixels, px - 1, py - 1, px + 2, py + 2);
        };
        const float plainUnderItsLamp = floorAt(2.5f, 0);
        EXPECT_GT(plainUnderItsLamp, 0.5f) << c.name << ": a mesh without baked light takes every lamp";
        if (c.lampBaked) {
            EXPECT_NEAR(floorAt(-2.5f, -1.2f), c.bakedLit, 0.03f) << c.name;
            EXPECT_NEAR(floorAt(-2.5f, 1.2f), c.bakedShaded, 0.02f) << c.name;
        } else {
            EXPECT_GT(floorAt(-2.5f, 1.2f), albedo * ambient * 0.5f + 0.1f)
                << c.name << ": the lamp adds to the baked light";
        }
    }
}

// The flashlight on a wall far off (shaded per vertex there) and near by (per pixel) makes the
// same pool: bright in its core, dark outside its cone, at the brightness its distance gives.
TEST_F(GlRenderer, TheFlashlightMakesTheSamePoolNearAndFar) {
    for (const float distance : {3.0f, 9.0f}) {
        Engine::ResetForTests();
        SceneManager::CreateObject("lighting").AddComponent<RenderSettings>().AmbientLight = {0, 0, 0, 1};
        // A wall cut into cells of half a metre, facing the camera, as the level's walls are.
        MeshRenderer& wall =
            AddMesh("wall", MeshBuilder::Plane(24, 14, 48, 28), {0, 0, distance}, Flat({0.5f, 0.5f, 0.5f, 1}));
        wall.GetTransform().SetEulerAngles({-90, 0, 0});
        Camera& camera = AddCamera("player", {0, 0, 0});
        camera.FieldOfView = 90;
        AddPlayersFlashlight(camera, 1.0f);
        const Image pixels = Frame();
        const float core = MeanLuminance(pixels, WIDTH / 2 - 3, HEIGHT / 2 - 3, WIDTH / 2 + 3, HEIGHT / 2 + 3);
        const float outside = MeanLuminance(pixels, 0, HEIGHT / 2 - 3, 6, HEIGHT / 2 + 3);
        const float x2 = distance * distance / (16.0f * 16.0f);
        const float expected = 0.5f * (1 - x2) * (1 - x2) / (1 + 4 * x2);
        EXPECT_NEAR(core, expected, 0.03f) << distance << " m";
        EXPECT_LT(outside, core * 0.2f) << distance << " m";
    }
}

// Light past what the level's own lamps give is eased towards white, not clipped: a page held in
// the flashlight's core keeps its ink apart from its paper.
TEST_F(GlRenderer, AFlashlightHeldCloseLeavesAPageReadable) {
    SceneManager::CreateObject("lighting").AddComponent<RenderSettings>().AmbientLight = {0, 0, 0, 1};
    AddMesh("paper", MeshBuilder::Quad(0.3f, 0.4f), {-0.15f, 0, 0.5f}, Flat({0.85f, 0.85f, 0.82f, 1}));
    AddMesh("ink", MeshBuilder::Quad(0.3f, 0.4f), {0.15f, 0, 0.5f}, Flat({0.5f, 0.5f, 0.48f, 1}));
    AddPlayersFlashlight(AddCamera("player", {0, 0, 0}), 2.4f);
    const Image pixels = Frame();
    const float paper = MeanLuminance(pixels, WIDTH / 2 - 30, HEIGHT / 2 - 10, WIDTH / 2 - 20, HEIGHT / 2 + 10);
    const float ink = MeanLuminance(pixels, WIDTH / 2 + 20, HEIGHT / 2 - 10, WIDTH / 2 + 30, HEIGHT / 2 + 10);
    EXPECT_GT(paper, 0.7f) << "the core is bright";
    EXPECT_LT(paper, 0.97f) << "but the paper is not flat white";
    EXPECT_GT(paper - ink, 0.15f) << "and the ink stands apart from it";
}

// Static pieces merged into batches draw the picture their pieces drew one by one: placed,
// turned, mirrored and lit by the same lamps and the flashlight. Only pixels on an edge may
// round the other way (the batch's corners are placed on the CPU).
TEST_F(GlRenderer, StaticPiecesMergedLookAsTheyDidDrawnAlone) {
    const auto build = [](bool merged) {
        Engine::ResetForTests();
        SceneObject& room = SceneManager::CreateObject("room");
        auto plaster = Flat({0.75f, 0.72f, 0.7f, 1});
        const auto piece = [&](const char* name, std::shared_ptr<Mesh> mesh, Vector3 at, Vector3 euler, Vector3 scale) {
            MeshRenderer& drawn = AddMesh(name, std::move(mesh), at, plaster);
            drawn.SetEnabled(false);
            drawn.Static = merged;
            drawn.GetTransform().SetEulerAngles(euler);
            drawn.GetTransform().SetLocalScale(scale);
            drawn.GetTransform().SetParent(&room.GetTransform());
            drawn.SetEnabled(true);
        };
        piece("floor", MeshBuilder::Plane(6, 6, 12, 12), {0, 0, 4}, {0, 0, 0}, {1, 1, 1});
        piece("left wall", MeshBuilder::Box({0.2f, 3, 6}), {-2.5f, 1.5f, 4}, {0, 0, 0}, {1, 1, 1});
        piece("turned cabinet", MeshBuilder::Box({1, 1.6f, 0.5f}), {1.2f, 0.8f, 5}, {0, 35, 0}, {1.5f, 1, 1});
        piece("mirrored bench", MeshBuilder::Box({1.2f, 0.5f, 0.4f}), {-0.8f, 0.25f, 3.5f}, {0, -20, 0}, {-1, 1, 1});
        for (const Vector3 at : {Vector3{-1.5f, 2.6f, 3}, Vector3{1.5f, 2.6f, 5.5f}}) {
            SceneObject& lamp = SceneManager::CreateObject("lamp");
            lamp.GetTransform().SetPosition(at);
            Light& light = lamp.AddComponent<Light>();
            light.Range = 4;
            light.Intensity = 1.2f;
            light.Static = true;
        }
        SceneManager::CreateObject("lighting").AddComponent<RenderSettings>().AmbientLight = {0.05f, 0.05f, 0.05f, 1};
        Camera& camera = AddCamera("player", {0, 1.6f, 0});
        camera.GetTransform().SetEulerAngles({20, 0, 0});
        Light& flashlight = camera.Object().AddComponent<Light>();
        flashlight.Type = LightType::Spot;
        flashlight.Range = 10;
        flashlight.SpotAngle = 50;
        flashlight.Intensity = 1.5f;
    };
    build(false);
    const Image alone = Frame();
    const int drawsAlone = lastStats.DrawCalls;
    build(true);
    const Image merged = Frame();
    EXPECT_LT(lastStats.DrawCalls, drawsAlone);
    ASSERT_EQ(merged.Pixels.size(), alone.Pixels.size());
    int differing = 0, lit = 0;
    for (std::size_t i = 0; i < alone.Pixels.size(); i += 4) {
        int largest = 0;
        for (std::size_t c = 0; c < 3; ++c)
            largest = std::max(largest, std::abs(alone.Pixels[i + c] - merged.Pixels[i + c]));
        differing += largest > 3 ? 1 : 0;
        lit += alone.Pixels[i] > 20 ? 1 : 0;
    }
    EXPECT_GT(lit, WIDTH * HEIGHT / 4) << "the room is in view and lit";
    EXPECT_LE(differing, WIDTH * HEIGHT / 500) << differing << " pixels differ";
}

// The player's brightness lifts or deepens the dark and middle tones of the scene and leaves
// black black and white white.
TEST_F(GlRenderer, BrightnessIsAGammaOfTheSceneOnly) {
    auto grey = Flat({0.25f, 0.25f, 0.25f, 1});
    grey->Unlit = true;
    auto white = Flat({1, 1, 1, 1});
    white->Unlit = true;
    AddMesh("grey card", MeshBuilder::Quad(1, 2), {-0.6f, 0, 3}, grey);
    AddMesh("white card", MeshBuilder::Quad(1, 2), {0.6f, 0, 3}, white);
    AddCamera("main", {0, 0, 0});
    struct Case {
        float brightness;
        float grey;
    };
    for (const Case& c : {Case{1.0f, 0.25f}, Case{2.0f, 0.5f}, Case{0.5f, 0.0625f}}) {
        Renderer::SetBrightness(c.brightness);
        const Image pixels = Frame();
        EXPECT_NEAR(pixels.PixelAt(WIDTH / 2 - 30, HEIGHT / 2).r, c.grey, 0.02f) << c.brightness;
        EXPECT_GT(pixels.PixelAt(WIDTH / 2 + 30, HEIGHT / 2).r, 0.98f) << c.brightness;
        EXPECT_LT(pixels.PixelAt(WIDTH / 2, HEIGHT / 2).r, 0.02f) << "the black gap between, at " << c.brightness;
    }
}

}  // namespace

TEST_F(GlRenderer, ARenderScaleDrawsTheSceneSmallerAndScalesItUpUnderAFullSizeOverlay) {
    BuildCorridor();
    auto sign = std::make_shared<Material>();
    sign->Unlit = true;
    AddMesh("exit sign", MeshBuilder::Box({0.53f, 0.31f, 0.05f}), {0.37f, 1.93f, 4}, sign);
    const auto frameAt = [this](float scale) {
        renderer->SetRenderScale(scale);
        renderer->Overlay().AddRect({101, 20, 1, 40}, Color::White());  // one pixel wide
        return Frame();
    };
    const Image full = frameAt(1.0f);
    const Image half = frameAt(0.5f);
    ASSERT_EQ(half.Width, WIDTH);
    ASSERT_EQ(half.Height, HEIGHT);
    // The same corridor, only softer: each region is about as bright as at full size.
    for (int region = 0; region < 4; ++region) {
        const int x0 = region * WIDTH / 4, x1 = x0 + WIDTH / 4;
        EXPECT_NEAR(MeanLuminance(half, x0, 60, x1, 170), MeanLuminance(full, x0, 60, x1, 170), 0.04f) << region;
    }
    // ...but softer indeed: the sign's hard edges blur into pixels between black and white.
    // Counted only around the sign (where the full picture is white, and three pixels more):
    // the dim walls' shades sit near any threshold and move across it with a rounding.
    int left = WIDTH, right = 0, top = HEIGHT, bottom = 0;
    for (int y = 0; y < HEIGHT; ++y) {
        for (int x = 110; x < WIDTH; ++x) {
            if (Luminance(full.PixelAt(x, y)) <= 0.95f) continue;
            left = std::min(left, x - 3), right = std::max(right, x + 3);
            top = std::min(top, y - 3), bottom = std::max(bottom, y + 3);
        }
    }
    ASSERT_LT(left, right) << "the sign is in the picture";
    const auto blurred = [&](const Image& image) {
        int count = 0;
        for (int y = std::max(top, 0); y <= std::min(bottom, HEIGHT - 1); ++y) {
            for (int x = left; x <= std::min(right, WIDTH - 1); ++x) {
                const float value = Luminance(image.PixelAt(x, y));
                count += value > 0.15f && value < 0.85f;
            }
        }
        return count;
    };
    EXPECT_GT(blurred(half), blurred(full) + 40);
    // The overlay is drawn after the scaling: its one-pixel line is as sharp as at full size.
    for (const Image* image : {&full, &half}) {
        EXPECT_GT(Luminance(image->PixelAt(101, 40)), 0.95f);
        EXPECT_LT(Luminance(image->PixelAt(100, 40)), 0.9f);
        EXPECT_LT(Luminance(image->PixelAt(102, 40)), 0.9f);
    }
    EXPECT_GT(MeanLuminance(full, 0, 0, WIDTH, HEIGHT), 0.01f) << "the scene is lit at all";
}

// Depth hides the far at every render scale, whether the 3D goes through the renderer's
// target (always, in a window of colour alone) or, at full size, straight into a window with a
// depth buffer; what no camera covers is black, never a frame left over.
namespace {
void ExpectDepthAndBlackWhereNoCameraDraws(Renderer& renderer) {
    const auto frame = [&renderer]() {
        renderer.Render(WIDTH, HEIGHT);
        Image pixels;
        EXPECT_TRUE(renderer.ReadPixels(pixels));
        return pixels;
    };
    for (const float scale : {1.0f, 0.5f}) {
        SCOPED_TRACE(scale);
        Engine::ResetForTests();
        renderer.SetRenderScale(scale);
        const auto unlit = [](Color color) {
            auto material = Flat(color);
            material->Unlit = true;
            return material;
        };
        // Drawn nearest first, so without a depth test the far wall would paint over the box.
        AddMesh("near box", MeshBuilder::Box({1, 1, 1}), {0, 0, 3}, unlit({1, 0, 0, 1}));
        AddMesh("far wall", MeshBuilder::Box({8, 8, 0.2f}), {0, 0, 6}, unlit({0, 1, 0, 1}));
        Camera& camera = AddCamera("main", {0, 0, 0});
        camera.BackgroundColor = Color::White();

        Image pixels = frame();
        EXPECT_GT(pixels.PixelAt(WIDTH / 2, HEIGHT / 2).r, 0.9f);
        EXPECT_LT(pixels.PixelAt(WIDTH / 2, HEIGHT / 2).g, 0.1f);
        EXPECT_GT(pixels.PixelAt(WIDTH / 2 + 60, HEIGHT / 2).g, 0.9f) << "the wall beside the box";

        camera.Viewport.Width = 0.5f;  // the left half only
        pixels = frame();
        EXPECT_LT(Luminance(pixels.PixelAt(WIDTH * 3 / 4, HEIGHT / 2)), 0.02f) << "the uncovered half";
        EXPECT_GT(pixels.PixelAt(WIDTH / 4, HEIGHT / 2).r, 0.9f) << "the box, in the camera's half";
    }
    renderer.SetRenderScale(1.0f);
}
}  // namespace

TEST_F(GlRenderer, DepthHidesTheFarAndUncoveredWindowIsBlackAtEveryScale) {
    ExpectDepthAndBlackWhereNoCameraDraws(*renderer);
}

// A slide over the whole window (shown larger than its pixels, or smaller), or one colour (a
// clear), and what comes after it.
TEST_F(GlRenderer, APictureOverTheWholeWindowIsAllThatShowsWithWhatComesAfterIt) {
    BuildCorridor();
    const Color slate{40 / 255.0f, 80 / 255.0f, 120 / 255.0f, 1};
    const auto slide = [](int w, int h) {  // slate, with its top quarter white
        Image image;
        image.Width = w;
        image.Height = h;
        image.Pixels.resize(static_cast<std::size_t>(w) * h * 4);
        for (int y = 0; y < h; ++y) {
            for (int x = 0; x < w; ++x) {
                std::uint8_t* p = &image.Pixels[(static_cast<std::size_t>(y) * w + x) * 4];
                const bool top = y < h / 4;
                p[0] = top ? 255 : 40, p[1] = top ? 255 : 80, p[2] = top ? 255 : 120, p[3] = 255;
            }
        }
        auto texture = std::make_shared<Texture>(std::move(image));
        texture->Wrap = TextureWrap::Clamp;  // its bottom edge not blended with its top
        return texture;
    };
    struct Case {
        const char* what;
        std::shared_ptr<Texture> picture;
    } cases[] = {{"small picture", slide(16, 8)}, {"large picture", slide(WIDTH * 2, HEIGHT * 2)}, {"colour", nullptr}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        OverlayBatch& overlay = renderer->Overlay();
        overlay.AddRect({0, 0, 40, 40}, {1, 0, 0, 1});  // under it
        overlay.AddRect({0, 0, WIDTH, HEIGHT}, c.picture ? Color::White() : slate, c.picture);
        overlay.AddRect({100, 80, 40, 40}, {1, 1, 1, 0.5f});  // over it, blended
        const Image pixels = Frame();
        for (const auto& [x, y] :
             {std::pair{10, HEIGHT / 2}, std::pair{WIDTH / 2 + 40, HEIGHT / 2}, std::pair{WIDTH - 1, HEIGHT - 1}}) {
            const Color p = pixels.PixelAt(x, y);
            EXPECT_NEAR(p.r, slate.r, 0.01f) << x << "," << y;
            EXPECT_NEAR(p.b, slate.b, 0.01f) << x << "," << y;
        }
        if (c.picture) {
            EXPECT_GT(pixels.PixelAt(WIDTH / 2, 10).r, 0.95f) << "the picture's top at the top";
        }
        EXPECT_NEAR(pixels.PixelAt(120, 100).r, (slate.r + 1) / 2, 0.02f) << "half white over the slide";
        EXPECT_EQ(lastStats.Cameras.at(0).DrawCalls, 0);
        EXPECT_EQ(lastStats.OverlayDrawCalls, 2);
    }
}

namespace engine {
namespace {

// Fullscreen takes the desktop's size for the window itself, so what is drawn and where the
// canvas lays out follow it; leaving it brings back the windowed size.
TEST(RenderWindowFullscreen, TakesTheDesktopSizeAndGivesTheWindowedSizeBack) {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    std::unique_ptr<RenderWindow> window = RenderWindow::Create({"fullscreen test", 320, 200, false, true, false});
    if (!window) GTEST_SKIP() << "no GL window here";
    SDL_Rect desktop{};
    ASSERT_EQ(SDL_GetDisplayBounds(0, &desktop), 0) << SDL_GetError();
    if (desktop.w == 320 && desktop.h == 200) GTEST_SKIP() << "the desktop is the window's size";

    window->SetFullscreen(true);
    EXPECT_TRUE(window->IsFullscreen());
    EXPECT_EQ(window->PointSize(), Vector2(static_cast<float>(desktop.w), static_cast<float>(desktop.h)));
    window->SetFullscreen(false);
    EXPECT_FALSE(window->IsFullscreen());
    EXPECT_EQ(window->PointSize(), Vector2(320.0f, 200.0f));
}

// A window with a depth buffer of its own takes the 3D straight at full size.
TEST(RenderWindowWithDepth, DrawsTheSameAsThroughTheTarget) {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    RenderWindow::Settings settings{"depth test", WIDTH, HEIGHT, false, false, false};
    settings.DepthBuffer = true;
    std::unique_ptr<RenderWindow> window = RenderWindow::Create(settings);
    if (!window) GTEST_SKIP() << "no GL window here";
    Engine::ResetForTests();
    {
        Renderer renderer(std::make_unique<GlRenderBackend>());
        ExpectDepthAndBlackWhereNoCameraDraws(renderer);
    }
    Engine::ResetForTests();
}

}  // namespace
}  // namespace engine
