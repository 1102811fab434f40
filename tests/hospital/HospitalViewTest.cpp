// The hospital through the real renderer: at fixed spots of each floor the picture is dark but
// readable (neither black nor washed out, with some contrast), and the start message on the
// canvas stands out from the scene. The pictures are kept in the build tree to be looked at.
#include <cstdlib>

#include "engine/core/Transform.h"
#include "engine/input/ScriptedInput.h"
#include "engine/math/Quaternion.h"
#include "engine/render/GlRenderBackend.h"
#include "engine/render/Image.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderWindow.h"
#include "engine/render/Renderer.h"
#include "engine/ui/CanvasSystem.h"
#include "game/doors/CommodeDoor.h"
#include "game/presentation/UICanvas.h"
#include "game/rendering/FloorRenderersController.h"
#include "tests/hospital/HospitalTest.h"

using namespace engine;

namespace {

constexpr int WIDTH = 640;
constexpr int HEIGHT = 360;

struct Spot {
    const char* name;
    int floor;
    Vector3 position;  // of the player's feet
    float yaw;
};

struct Brightness {
    float mean = 0, spread = 0;  // luminance [0, 1]: average and standard deviation
};

float Luminance(Color c) { return 0.299f * c.r + 0.587f * c.g + 0.114f * c.b; }

Brightness Measure(const Image& image, int y0, int y1) {
    double sum = 0, squares = 0;
    int count = 0;
    for (int y = y0; y < y1; y += 2) {
        for (int x = 0; x < image.Width; x += 2, ++count) {
            const double l = Luminance(image.PixelAt(x, y));
            sum += l;
            squares += l * l;
        }
    }
    const double mean = sum / count;
    return {static_cast<float>(mean), static_cast<float>(std::sqrt(std::max(0.0, squares / count - mean * mean)))};
}

class HospitalView : public test::HospitalTest {
protected:
    static void SetUpTestSuite() {
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        window = RenderWindow::Create({"hospital views", WIDTH, HEIGHT, false, false, false}).release();
    }
    static void TearDownTestSuite() {
        delete window;
        window = nullptr;
    }
    void SetUp() override {
        if (!window) GTEST_SKIP() << "no OpenGL 3.3 context on this machine";
    }
    void TearDown() override {
        CanvasSystem::Instance().SetOverlayTarget(nullptr);
        renderer.reset();
        HospitalTest::TearDown();
    }
    void StartRenderer() {
        // The canvas lays itself out for the screen it is drawn on.
        ScriptedInput::SetScreenSize(WIDTH, HEIGHT);
        renderer = std::make_unique<Renderer>(std::make_unique<GlRenderBackend>());
        CanvasSystem::Instance().SetOverlayTarget(&renderer->Overlay());
    }
    // The player stands at the spot, on that floor, with its lamps on.
    Image Look(const Spot& spot) {
        DrawOnlyFloor(spot.floor);
        PlayerBody().SetPositionAndRotation(spot.position + Vector3{0, 4.0f * static_cast<float>(spot.floor), 0},
                                            Quaternion::Euler(0, spot.yaw, 0));
        Frames(20);
        Image pixels = Draw();
        pixels.SavePng(std::string(NIGHTWARD_HOSPITAL_VIEWS) + "/" + spot.name + ".png");
        return pixels;
    }

    // As the floor volumes leave it when the player has walked onto `floor`.
    static void DrawOnlyFloor(int floor) {
        auto* controller = game::FloorRenderersController::Instance();
        for (int other = 0; other < 4; ++other) {
            if (other == floor)
                controller->EnableFloor(other);
            else
                controller->DisableFloor(other);
        }
        game::FloorRenderersController::RaiseEnterOnFloor(floor);
    }
    Image Draw() {
        renderer->Render(WIDTH, HEIGHT);
        Image pixels;
        EXPECT_TRUE(renderer->ReadPixels(pixels));
        return pixels;
    }

    static RenderWindow* window;
    std::unique_ptr<Renderer> renderer;
};

RenderWindow* HospitalView::window = nullptr;

TEST_F(HospitalView, EveryFloorIsDarkButReadable) {
    Load(0);
    StartRenderer();
    Frames(200);  // past the fade-in and the start message
    const std::vector<Spot> spots = {
        {"floor3_ward_306", 3, {44.0f, 0.05f, 9.0f}, 270},
        {"floor3_corridor", 3, {38.0f, 0.05f, 10.0f}, 270},
        {"floor3_ward_301", 3, {10.0f, 0.05f, 13.0f}, 0},
        {"floor2_nurse_station", 2, {34.0f, 0.05f, 10.0f}, 0},
        {"floor2_corridor", 2, {40.0f, 0.05f, 10.0f}, 270},
        {"floor1_lobby", 1, {24.0f, 0.05f, 10.0f}, 20},
        {"floor1_corridor", 1, {8.0f, 0.05f, 10.0f}, 90},
        {"floor1_final_room", 1, {27.5f, 0.05f, 27.0f}, 270},
        {"floor0_morgue", 0, {22.0f, 0.05f, 13.0f}, 10},
        {"floor0_corridor", 0, {8.0f, 0.05f, 10.0f}, 90},
        {"stairs_main", 2, {4.5f, 0.05f, 11.0f}, 180},
        {"stairs_top_landing", 3, {3.8f, 0.05f, 11.2f}, 195},
        {"floor3_blood_on_the_wall", 3, {24.0f, 0.05f, 9.6f}, 0},
        {"floor2_padlocked_store", 2, {17.3f, 0.05f, 10.3f}, 0},
    };
    for (const Spot& spot : spots) {
        SCOPED_TRACE(spot.name);
        const Brightness b = Measure(Look(spot), 0, HEIGHT);
        EXPECT_GT(b.mean, 0.02f) << "too dark to read";
        EXPECT_LT(b.mean, 0.45f) << "washed out";
        EXPECT_GT(b.spread, 0.02f) << "no contrast: a flat picture";
    }
}

// The brightest pixel of the band where the message line sits, low on the screen.
float BrightestOfMessageLine(const Image& pixels) {
    float brightest = 0;
    for (int y = HEIGHT * 78 / 100; y < HEIGHT * 92 / 100; ++y) {
        for (int x = 0; x < WIDTH; ++x) {
            brightest = std::max(brightest, Luminance(pixels.PixelAt(x, y)));
        }
    }
    return brightest;
}

TEST_F(HospitalView, AMessageLineStandsOutOfTheDark) {
    Load(0);
    StartRenderer();
    Frames(60 * 12);  // the start message has come and gone
    const Spot corridor{"floor3_message_line", 3, {40.0f, 0.05f, 10.0f}, 270};
    const float without = BrightestOfMessageLine(Look(corridor));
    SceneManager::FindObjectOfType<game::UICanvas>()->ShowMessages({"Where am I? I have to get out of here."});
    Frames(60);
    ASSERT_TRUE(SceneManager::FindObjectOfType<game::UICanvas>()->Message);
    EXPECT_EQ(SceneManager::FindObjectOfType<game::UICanvas>()->Message->text,
              "Where am I? I have to get out of here.");
    const float with = BrightestOfMessageLine(Look(corridor));
    EXPECT_GT(with, 0.75f) << "the letters are bright";
    EXPECT_GT(with, without + 0.3f) << "and stand out from the lit floor behind them";
}

struct MonsterSeen {
    bool seen = false;
    void Seen() { seen = true; }
};

// The ending's last lit frame, from wherever a player may stand to open the cabinet: the final
// monster fills the middle of the view and is lit enough to read. Its pixels are those that
// change when the same frame is drawn again without it.
TEST_F(HospitalView, TheEndingsLastLitFrameShowsTheMonsterInTheMiddleOfTheView) {
    struct Stand {
        const char* name;
        Vector3 fromCabinet;  // the player's feet
        float yaw;
    };
    const std::vector<Stand> stands = {{"ending_in_front", {0, 0, -1.05f}, 0},
                                       {"ending_off_to_the_right", {0.7f, 0, -1.1f}, 335},
                                       {"ending_stepped_back", {0, 0, -1.6f}, 0}};
    for (const Stand& stand : stands) {
        SCOPED_TRACE(stand.name);
        Load(3);
        StartRenderer();
        Frames(200);
        DrawOnlyFloor(1);
        SceneObject* cabinet = SceneManager::Find("Final Cabinet");
        ASSERT_NE(cabinet, nullptr);
        PlayerBody().SetPositionAndRotation(cabinet->GetTransform().Position() + stand.fromCabinet +
                                                Vector3{0, 0.05f, 0},
                                            Quaternion::Euler(0, stand.yaw, 0));
        Frames(20);
        auto* monster = SceneManager::Find("Final Monster")->GetComponentInChildren<MeshRenderer>(true);
        ASSERT_NE(monster, nullptr);
        MonsterSeen moments;
        game::EventManager::PlayerHadSeenFinalMonster.Subscribe(&moments, &MonsterSeen::Seen);
        SceneManager::Find("Final Cabinet Door")->GetComponent<game::CommodeDoor>()->InteractWith();
        for (int i = 0; i < 60 * 6 && !moments.seen; ++i) Frames(1);
        game::EventManager::PlayerHadSeenFinalMonster.Unsubscribe(&moments, &MonsterSeen::Seen);
        ASSERT_TRUE(moments.seen);

        // The screen goes black a second after the camera arrives: the frame before it is the
        // last one the player sees.
        Frames(50);
        SceneObject* black = SceneManager::FindObjectOfType<game::UICanvas>()->BlackImage.Get();
        ASSERT_NE(black, nullptr);
        Image with, without;
        for (int i = 0; i < 30 && !black->ActiveSelf(); ++i) {
            with = Draw();
            monster->SetEnabled(false);
            without = Draw();
            monster->SetEnabled(true);
            Frames(1);
        }
        ASSERT_TRUE(black->ActiveSelf());
        ASSERT_EQ(with.Width, WIDTH);
        with.SavePng(std::string(NIGHTWARD_HOSPITAL_VIEWS) + "/" + stand.name + ".png");

        // The monster's pixels: how many, how tall their span, how many of the few at the
        // very middle (where the camera looks, at its face), how bright.
        int covered = 0, centreCovered = 0, centre = 0, top = HEIGHT, bottom = -1;
        double lit = 0, standsOut = 0;
        for (int y = 0; y < HEIGHT; ++y) {
            for (int x = 0; x < WIDTH; ++x) {
                const Color a = with.PixelAt(x, y), b = without.PixelAt(x, y);
                const bool atCentre = std::abs(x - WIDTH / 2) < WIDTH / 32 && std::abs(y - HEIGHT / 2) < HEIGHT / 18;
                centre += atCentre;
                const float change = std::max({std::fabs(a.r - b.r), std::fabs(a.g - b.g), std::fabs(a.b - b.b)});
                if (change < 0.02f) continue;
                ++covered;
                centreCovered += atCentre;
                top = std::min(top, y);
                bottom = std::max(bottom, y);
                lit += Luminance(a);
                standsOut += std::fabs(Luminance(a) - Luminance(b));
            }
        }
        ASSERT_GT(covered, 0) << "the monster is not in the picture at all";
        EXPECT_GT(static_cast<float>(covered) / (WIDTH * HEIGHT), 0.05f) << "too small to be the scare";
        EXPECT_GT(static_cast<float>(bottom - top) / HEIGHT, 0.5f) << "it should loom over half the view";
        EXPECT_GT(static_cast<float>(centreCovered) / centre, 0.5f) << "not in the middle of the view";
        EXPECT_GT(lit / covered, 0.1) << "too dark to read";
        EXPECT_GT(standsOut / covered, 0.05) << "lost against what stands behind it";
    }
}

}  // namespace
