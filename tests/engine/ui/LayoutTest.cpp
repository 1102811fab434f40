/*
 * Checks where RectTransforms land on the screen and how screen points turn into local ones. Each
 * test places elements under the fixture's canvas or under one it makes itself, then compares
 * ScreenRect with pixels worked out by hand, y counted upwards from the bottom. The canvas scale,
 * the camera's viewport and the parent's rectangle all feed into that result, so the tests vary
 * one of them at a time. Rectangles are read again after a change without running a frame, so
 * layout must answer from the present values.
 */
#include <cmath>
#include <vector>

#include "engine/render/Camera.h"
#include "engine/ui/RectTransformUtility.h"
#include "tests/engine/ui/UiFixture.h"

namespace engine::testing_ui {
namespace {

using LayoutTest = UiFixture;

// Compares to a thousandth of a pixel, since scaling and anchoring in floats needn't give exact
// numbers.
void ExpectRect(const UiRect& actual, const UiRect& expected, const char* label) {
    EXPECT_NEAR(actual.X, expected.X, 1e-3f) << label;
    EXPECT_NEAR(actual.Y, expected.Y, 1e-3f) << label;
    EXPECT_NEAR(actual.Width, expected.Width, 1e-3f) << label;
    EXPECT_NEAR(actual.Height, expected.Height, 1e-3f) << label;
}

// A 400 x 200 panel with its bottom-left corner at (100, 50) holds each element. Expected
// rectangles are screen pixels; the probe point is converted into the element's local space.
TEST_F(LayoutTest, AnchorsPivotsAndOffsetsPlaceTheRectangleAndConvertPoints) {
    // Anchors and pivot at zero make the position the panel's own corner, so it spans x 100 to 500
    // and y 50 to 250.
    RectTransform& panel = Element("Panel", nullptr, {100, 50}, {400, 200}, {0, 0}, {0, 0}, {0, 0});
    // Size is added to the span between the anchors, and position moves the pivot. For the last
    // case: the span is 400 wide and the size adds 0; the pivot lies a quarter along, 100 + 100 +
    // 10 = 210; the left edge is 210 - 0.25 * 400 = 110. The probe at (210, 149) is one pixel
    // below the pivot, so local (0, -1) and outside.
    struct Case {
        const char* label;
        Vector2 anchorMin, anchorMax, pivot, position, size;
        UiRect screen;
        Vector2 probe, local;
        bool inside;
    };
    const std::vector<Case> cases = {
        {"centred",
         {0.5f, 0.5f},
         {0.5f, 0.5f},
         {0.5f, 0.5f},
         {0, 0},
         {40, 20},
         {280, 140, 40, 20},
         {300, 150},
         {0, 0},
         true},
        {"bottom-left pivot at the top-right corner",
         {1, 1},
         {1, 1},
         {0, 0},
         {-50, -30},
         {50, 30},
         {450, 220, 50, 30},
         {451, 221},
         {1, 1},
         true},
        {"top-right pivot, offset",
         {0, 0},
         {0, 0},
         {1, 1},
         {60, 40},
         {60, 40},
         {100, 50, 60, 40},
         {99, 60},
         {-61, -30},
         false},
        {"stretched with margins",
         {0, 0},
         {1, 1},
         {0.5f, 0.5f},
         {0, 0},
         {-20, -10},
         {110, 55, 380, 190},
         {110, 55},
         {-190, -95},
         true},
        {"stretched horizontally, pivot off centre",
         {0, 0.5f},
         {1, 0.5f},
         {0.25f, 0},
         {10, 0},
         {0, 30},
         {110, 150, 400, 30},
         {210, 149},
         {0, -1},
         false},
    };
    for (const Case& c : cases) {
        RectTransform& rect =
            Element(c.label, &panel.GetTransform(), c.position, c.size, c.anchorMin, c.anchorMax, c.pivot);
        ExpectRect(rect.ScreenRect(), c.screen, c.label);
        // A value no case expects, so a call that returns true without writing the result is
        // noticed.
        Vector2 local{999, 999};
        ASSERT_TRUE(RectTransformUtility::ScreenPointToLocalPointInRectangle(rect, c.probe, nullptr, local)) << c.label;
        EXPECT_NEAR(local.x, c.local.x, 1e-3f) << c.label;
        EXPECT_NEAR(local.y, c.local.y, 1e-3f) << c.label;
        EXPECT_EQ(RectTransformUtility::RectangleContainsScreenPoint(rect, c.probe), c.inside) << c.label;
        // The local rectangle is the same rectangle with the pivot at the origin.
        const UiRect own = rect.Rect();
        // The canvas scale is 1 here, so local and screen sizes are equal. With the pivot at the
        // top right, a width of 60 starts at -60.
        EXPECT_NEAR(own.X, -c.pivot.x * c.screen.Width, 1e-3f) << c.label;
        EXPECT_NEAR(own.Y, -c.pivot.y * c.screen.Height, 1e-3f) << c.label;
    }
}

TEST_F(LayoutTest, CanvasScalesFromTheReferenceResolution) {
    // Match 0 follows the width, 1 the height, and values between blend the two as powers. 2560 x
    // 720 at 0.5 has ratios 2 and 1, which gives the square root of 2, not 1.5.
    struct Case {
        int width, height;
        float match;
        float scale;
    };
    const std::vector<Case> cases = {
        {1280, 720, 0.0f, 1.0f}, {1920, 1080, 0.0f, 1.5f}, {1920, 1080, 1.0f, 1.5f},
        {640, 720, 0.0f, 0.5f},  {640, 720, 1.0f, 1.0f},   {2560, 720, 0.5f, std::sqrt(2.0f)},
    };
    for (const Case& c : cases) {
        SetScreen(c.width, c.height);
        canvas->matchWidthOrHeight = c.match;
        EXPECT_NEAR(canvas->ScaleFactor(), c.scale, 1e-4f) << c.width << "x" << c.height << " match " << c.match;
    }

    // A minimised window or a zero reference must not give an infinite or NaN scale.
    EXPECT_EQ(canvas->ScaleFactorFor({0, 720}), 1.0f);
    canvas->referenceResolution = {0, 0};
    EXPECT_EQ(canvas->ScaleFactorFor({1280, 720}), 1.0f);
    // Put back because the layout checks below rely on this reference.
    canvas->referenceResolution = {1280, 720};

    // The same layout at two screen sizes: a corner button keeps its corner and grows.
    canvas->matchWidthOrHeight = 0.0f;
    // Pinned by its top-right corner, 10 units in from both edges. At scale 1.5 the margin is 15
    // pixels, so the right edge is 1905 and the left edge 1905 - 150 = 1755.
    RectTransform& corner = Element("Corner", nullptr, {-10, -10}, {100, 50}, {1, 1}, {1, 1}, {1, 1});
    SetScreen(1280, 720);
    ExpectRect(corner.ScreenRect(), {1170, 660, 100, 50}, "1280x720");
    SetScreen(1920, 1080);
    ExpectRect(corner.ScreenRect(), {1755, 990, 150, 75}, "1920x1080");
    Vector2 local;
    // This point is the pivot itself at the larger size, so it must come out as the local origin.
    ASSERT_TRUE(RectTransformUtility::ScreenPointToLocalPointInRectangle(corner, {1905, 1065}, nullptr, local));
    EXPECT_NEAR(local.x, 0.0f, 1e-3f);
    EXPECT_NEAR(local.y, 0.0f, 1e-3f);

    // The reference resolution no longer counts and the given factor applies directly: the right
    // edge is 1920 - 20 = 1900, the left edge 1700.
    canvas->scaleMode = CanvasScaleMode::ConstantPixelSize;
    canvas->scaleFactor = 2.0f;
    ExpectRect(corner.ScreenRect(), {1700, 960, 200, 100}, "constant 2");
}

TEST_F(LayoutTest, CameraCanvasCoversTheCameraViewport) {
    SceneObject& cameraObject = SceneManager::CreateObject("Camera");
    Camera& camera = cameraObject.AddComponent<Camera>();
    camera.Viewport = {0.5f, 0.0f, 0.5f, 1.0f};  // the right half of 1280 x 720
    canvas->worldCamera = &camera;
    canvas->matchWidthOrHeight = 1.0f;  // 640 x 720 by height: one pixel a unit

    // The viewport runs from x 640 to 1280, so its centre is 960 and the element starts at 910.
    RectTransform& centre = Element("Centre", nullptr, {0, 0}, {100, 100});
    ExpectRect(centre.ScreenRect(), {910, 310, 100, 100}, "centre of the right half");
    Vector2 local;
    ASSERT_TRUE(RectTransformUtility::ScreenPointToLocalPointInRectangle(centre, {970, 370}, &camera, local));
    EXPECT_NEAR(local.x, 10.0f, 1e-3f);
    EXPECT_NEAR(local.y, 10.0f, 1e-3f);

    // A viewport without area can't be converted into. The call must return false and leave the
    // output as it was, which the 7s show.
    camera.Viewport = {0, 0, 0, 0};
    local = {7, 7};
    EXPECT_FALSE(RectTransformUtility::ScreenPointToLocalPointInRectangle(centre, {970, 370}, &camera, local));
    EXPECT_EQ(local, Vector2(7, 7));
}

TEST_F(LayoutTest, LayoutStopsAtTheCanvas) {
    // No canvas stands above this element, so it has an empty rectangle and no point can be
    // converted.
    SceneObject& loose = SceneManager::CreateObject("Loose");
    auto& rect = loose.AddComponent<RectTransform>();
    rect.anchoredPosition = {5000, 5000};
    EXPECT_EQ(rect.ScreenRect(), UiRect{});
    Vector2 local;
    EXPECT_FALSE(RectTransformUtility::ScreenPointToLocalPointInRectangle(rect, {1, 1}, nullptr, local));

    // A canvas without a RectTransform of its own, below that element: its children are laid
    // out in the canvas, not in the element above it.
    SceneObject& bare = SceneManager::CreateObject("Bare canvas", &loose.GetTransform());
    bare.AddComponent<Canvas>();
    // Centred on the screen, 640 - 50 = 590. If the loose element's offset of 5000 were inherited,
    // the child would be far off.
    RectTransform& child = Element("Child", &bare.GetTransform(), {0, 0}, {100, 100});
    ExpectRect(child.ScreenRect(), {590, 310, 100, 100}, "child of a bare canvas");
}

}  // namespace
}  // namespace engine::testing_ui
