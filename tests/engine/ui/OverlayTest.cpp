/*
 * Checks what the canvases put into an OverlayBatch: which items appear, in which order, and with
 * what corners, texture coordinates, tint and text style. Most tests build elements under the
 * fixture's canvas, call CanvasSystem::Fill on a fresh batch and read the items back; one goes
 * through whole frames and an overlay target instead. Layout counts y upwards from the bottom
 * while the batch counts it downwards from the top, so expected numbers are flipped about the
 * screen's height. Loops that rebuild the scene call the fixture's SetUp by hand, as elements
 * would otherwise pile up between cases.
 */
#include <cmath>
#include <cstdio>
#include <functional>
#include <limits>
#include <set>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "engine/render/Texture.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/CanvasSystem.h"
#include "engine/ui/Text.h"
#include "tests/engine/ui/UiFixture.h"

namespace engine::testing_ui {
namespace {

using OverlayTest = UiFixture;

// Both the index and the kind are checked: a missing item or one that isn't a quad throws, which
// fails the test rather than reading something else.
const OverlayQuad& QuadAt(const OverlayBatch& batch, std::size_t index) {
    return std::get<OverlayQuad>(batch.Items().at(index));
}

// Corner 0 is the top left and corner 2 the bottom right of an unturned quad. These two opposite
// corners settle an upright rectangle.
void ExpectCorners(const OverlayQuad& quad, Vector2 topLeft, Vector2 bottomRight, const char* label) {
    EXPECT_NEAR(quad.Corners[0].x, topLeft.x, 1e-3f) << label;
    EXPECT_NEAR(quad.Corners[0].y, topLeft.y, 1e-3f) << label;
    EXPECT_NEAR(quad.Corners[2].x, bottomRight.x, 1e-3f) << label;
    EXPECT_NEAR(quad.Corners[2].y, bottomRight.y, 1e-3f) << label;
}

// At 1920 x 1080 the canvas scales by 1.5; the overlay counts pixels from the top-left.
TEST_F(OverlayTest, SmallCanvasFillsTheBatchInHierarchyOrder) {
    SetScreen(1920, 1080);
    // 100 x 50 units become 150 x 75 pixels around the screen centre (960, 540): x from 885 to
    // 1035, y from 502.5 to 577.5.
    UiImage& box = ImageAt("Box", nullptr, {0, 0}, {100, 50});
    box.color = Color::Red();

    // Anchored and pivoted at the top left, the panel covers 300 x 300 pixels there. Its child is
    // centred at (150, 150) and 30 pixels wide, so it runs from 135 to 165.
    RectTransform& faded = Element("Faded", nullptr, {0, 0}, {200, 200}, {0, 1}, {0, 1}, {0, 1});
    faded.Object().AddComponent<CanvasGroup>().alpha = 0.5f;
    UiImage& tinted = ImageAt("Tinted", &faded.GetTransform(), {0, 0}, {20, 20});
    // The element's own alpha is multiplied by the group's: 0.8 * 0.5 = 0.4.
    tinted.color = Color(1, 1, 1, 0.8f);
    tinted.sprite = Sprite::FromTexture(Texture::Solid(4, 4, 255, 255, 255));

    // 100 units below the centre is 150 pixels further down in overlay terms, y 690. The height of
    // 60 pixels then puts the top at 660.
    RectTransform& labelRect = Element("Label", nullptr, {0, -100}, {300, 40});
    Text& label = labelRect.Object().AddComponent<Text>();
    label.text = "Выход / Exit";
    label.fontSize = 20;
    label.alignment = TextAnchor::MiddleCenter;

    // An inactive object and one faded to nothing both add no item. That leaves three: box, tinted
    // image and label.
    UiImage& hidden = ImageAt("Hidden", nullptr, {0, 0}, {10, 10});
    hidden.Object().SetActive(false);
    UiImage& invisible = ImageAt("Invisible", nullptr, {0, 0}, {10, 10});
    invisible.Object().AddComponent<CanvasGroup>().alpha = 0.0f;

    OverlayBatch batch;
    CanvasSystem::Fill(batch);
    ASSERT_EQ(batch.Items().size(), 3u);

    const OverlayQuad& boxQuad = QuadAt(batch, 0);
    ExpectCorners(boxQuad, {885, 502.5f}, {1035, 577.5f}, "box");
    EXPECT_EQ(boxQuad.Tint, Color::Red());
    // An image without a sprite is a plain coloured quad with no texture.
    EXPECT_EQ(boxQuad.Image, nullptr);

    // Centred in a panel pinned to the canvas's top-left corner.
    const OverlayQuad& tintedQuad = QuadAt(batch, 1);
    ExpectCorners(tintedQuad, {135, 135}, {165, 165}, "tinted");
    EXPECT_NEAR(tintedQuad.Tint.a, 0.4f, 1e-5f);
    EXPECT_EQ(tintedQuad.Image, tinted.sprite->SourceTexture);

    const auto& text = std::get<OverlayText>(batch.Items().at(2));
    EXPECT_EQ(text.Utf8, "Выход / Exit");
    EXPECT_EQ(text.Style.FontSize, 30);
    EXPECT_EQ(text.Style.Align, TextAlign::Center);
    EXPECT_EQ(text.Style.VerticalAlign, TextVerticalAlign::Middle);
    EXPECT_NEAR(text.Rect.X, 735.0f, 1e-3f);
    EXPECT_NEAR(text.Rect.Y, 660.0f, 1e-3f);
    EXPECT_NEAR(text.Rect.Width, 450.0f, 1e-3f);
    EXPECT_NEAR(text.Rect.Height, 60.0f, 1e-3f);
}

TEST_F(OverlayTest, FilledImagesShowTheirShareFromTheOrigin) {
    UiImage& bar = ImageAt("Bar", nullptr, {0, 0}, {200, 100});  // x 540..740, overlay y 310..410
    bar.sprite = Sprite::FromTexture(Texture::Solid(8, 8, 0, 255, 0));
    bar.type = ImageType::Filled;
    // The fill cuts the quad and the texture coordinates by the same share, so the picture is
    // uncovered, not squeezed. A quarter of 200 pixels is 50: from the left, x 540 to 590 with u 0
    // to 0.25; from the right, 690 to 740 with u 0.75 to 1. Texture v grows upwards while overlay
    // y grows downwards, so the bottom half has the larger y and the smaller v.
    struct Case {
        const char* label;
        FillMethod method;
        int origin;
        float amount;
        Vector2 topLeft, bottomRight, uvMin, uvMax;
    };
    const std::vector<Case> cases = {
        {"left quarter", FillMethod::Horizontal, 0, 0.25f, {540, 310}, {590, 410}, {0, 0}, {0.25f, 1}},
        {"right quarter", FillMethod::Horizontal, 1, 0.25f, {690, 310}, {740, 410}, {0.75f, 0}, {1, 1}},
        {"bottom half", FillMethod::Vertical, 0, 0.5f, {540, 360}, {740, 410}, {0, 0}, {1, 0.5f}},
        {"top half", FillMethod::Vertical, 1, 0.5f, {540, 310}, {740, 360}, {0, 0.5f}, {1, 1}},
        {"over full clamps", FillMethod::Horizontal, 0, 3.0f, {540, 310}, {740, 410}, {0, 0}, {1, 1}},
    };
    for (const Case& c : cases) {
        bar.fillMethod = c.method;
        bar.fillOrigin = c.origin;
        bar.fillAmount = c.amount;
        OverlayBatch batch;
        CanvasSystem::Fill(batch);
        ASSERT_EQ(batch.Items().size(), 1u) << c.label;
        const OverlayQuad& quad = QuadAt(batch, 0);
        ExpectCorners(quad, c.topLeft, c.bottomRight, c.label);
        EXPECT_NEAR(quad.UvMin.x, c.uvMin.x, 1e-5f) << c.label;
        EXPECT_NEAR(quad.UvMin.y, c.uvMin.y, 1e-5f) << c.label;
        EXPECT_NEAR(quad.UvMax.x, c.uvMax.x, 1e-5f) << c.label;
        EXPECT_NEAR(quad.UvMax.y, c.uvMax.y, 1e-5f) << c.label;
    }
    // Nothing filled means no quad at all, not one of zero width.
    bar.fillAmount = 0.0f;
    OverlayBatch empty;
    CanvasSystem::Fill(empty);
    EXPECT_TRUE(empty.Empty());
}

TEST_F(OverlayTest, CanvasesDrawBySortingOrderIntoTheTargetEachFrame) {
    // Made first but expected last: the canvas with sorting order -1 goes beneath it, whatever the
    // order of creation.
    ImageAt("Front", nullptr, {0, 0}, {10, 10}).color = Color::Red();
    SceneObject& backObject = SceneManager::CreateObject("Back canvas");
    backObject.AddComponent<RectTransform>();
    backObject.AddComponent<Canvas>().sortingOrder = -1;
    ImageAt("Back", &backObject.GetTransform(), {0, 0}, {10, 10}).color = Color::Black();
    SceneObject& offObject = SceneManager::CreateObject("Disabled canvas");
    offObject.AddComponent<RectTransform>();
    offObject.AddComponent<Canvas>().SetEnabled(false);
    ImageAt("Off", &offObject.GetTransform(), {0, 0}, {10, 10});

    OverlayBatch batch;
    batch.AddRect({0, 0, 1, 1}, Color::White());  // last frame's leftovers are replaced
    // The system keeps this pointer and writes through it on later frames, so the batch has to
    // outlive the Frame calls below.
    CanvasSystem::Instance().SetOverlayTarget(&batch);
    Frame();
    // The second frame shows that the target is cleared each time. If items were added on, there
    // would be four.
    Frame();
    ASSERT_EQ(batch.Items().size(), 2u);
    EXPECT_EQ(QuadAt(batch, 0).Tint, Color::Black());
    EXPECT_EQ(QuadAt(batch, 1).Tint, Color::Red());
}

// What a canvas draws is kept between frames: every kind of change to the hierarchy shows at
// the very next fill, and so do the values read each time (positions, fades, sorting order).
TEST_F(OverlayTest, TheDrawnCanvasFollowsEveryChangeAtTheNextFill) {
    // Gives each element its own red so that it can be recognised in the batch. With 10 pixels of
    // width at the screen centre, the left edge starts at 635.
    const auto tinted = [this](const std::string& name, float red, Transform* parent = nullptr) -> UiImage& {
        UiImage& image = ImageAt(name, parent, {0, 0}, {10, 10});
        image.color = Color(red, 0, 0, 1);
        return image;
    };
    UiImage& a = tinted("A", 0.1f);
    UiImage& b = tinted("B", 0.2f);
    RectTransform& panel = Element("Panel", nullptr, {100, 0}, {50, 50});
    CanvasGroup& group = panel.Object().AddComponent<CanvasGroup>();
    group.alpha = 0.5f;
    SceneObject& otherObject = SceneManager::CreateObject("Other canvas");
    otherObject.AddComponent<RectTransform>();
    Canvas& other = otherObject.AddComponent<Canvas>();
    other.sortingOrder = -1;
    tinted("O", 0.9f, &otherObject.GetTransform());
    // Filled in by the step that adds C and used by the one that destroys it, so those steps can't
    // change places.
    UiImage* c = nullptr;

    // Each quad as "element alpha left-edge", the element told by its red.
    const auto drawn = [] {
        OverlayBatch batch;
        CanvasSystem::Fill(batch);
        std::string out;
        for (const auto& item : batch.Items()) {
            const OverlayQuad& quad = std::get<OverlayQuad>(item);
            char entry[48];
            // Ten times the red, rounded, picks the letter: 0.2 gives index 2, "B", and 0.9 gives
            // index 9, "O". A question mark stands for a red that no element here has.
            std::snprintf(entry, sizeof entry, "%c %.2f %.0f; ", "?ABC?????O"[std::lround(quad.Tint.r * 10)],
                          quad.Tint.a, quad.Corners[0].x);
            out += entry;
        }
        return out;
    };
    // The steps run in order on one scene and their effects add up. Each expected string therefore
    // includes the changes before it, and a new step in the middle alters those that follow.
    const struct {
        const char* change;
        std::function<void()> make;
        std::string expected;
    } steps[] = {
        {"none", [] {}, "O 1.00 635; A 1.00 635; B 1.00 635; "},
        {"an image added", [&] { c = &tinted("C", 0.3f); }, "O 1.00 635; A 1.00 635; B 1.00 635; C 1.00 635; "},
        {"an object switched off", [&] { b.Object().SetActive(false); }, "O 1.00 635; A 1.00 635; C 1.00 635; "},
        {"switched on under a faded panel",
         [&] {
             b.Object().SetActive(true);
             // With false the local values are kept, so B's zero offset now counts from the panel.
             // It moves by 100, from 635 to 735, and takes on the group's alpha of 0.5.
             b.GetTransform().SetParent(&panel.GetTransform(), false);
         },
         "O 1.00 635; A 1.00 635; B 0.50 735; C 1.00 635; "},
        {"the group disabled", [&] { group.SetEnabled(false); }, "O 1.00 635; A 1.00 635; B 1.00 735; C 1.00 635; "},
        {"an image disabled", [&] { a.SetEnabled(false); }, "O 1.00 635; B 1.00 735; C 1.00 635; "},
        {"an object destroyed",
         [&] {
             // A frame runs before the check, so the result is what remains after that frame's
             // work. The pointer c must not be used from here on.
             SceneManager::Destroy(&c->Object());
             Frame();
         },
         "O 1.00 635; B 1.00 735; "},
        {"the group enabled", [&] { group.SetEnabled(true); }, "O 1.00 635; B 0.50 735; "},
        {"values only",
         [&] {
             // Changes only plain fields, with no call that could tell the canvas about it. B goes
             // to 640 + 200 - 5 = 835 at alpha 0.25, and O, now with the higher order, moves to
             // the end.
             group.alpha = 0.25f;
             panel.anchoredPosition = {200, 0};
             other.sortingOrder = 1;
         },
         "B 0.25 835; O 1.00 635; "},
    };
    for (const auto& step : steps) {
        step.make();
        EXPECT_EQ(drawn(), step.expected) << "after " << step.change;
    }
}

// The label's size in pixels follows the canvas scale; sizes no font can have (a damaged file)
// still come out as a size, never as a negative number or zero.
TEST_F(OverlayTest, LabelFontSizeScalesAndStaysAPixelSize) {
    // Expected sizes are ranges because the upper cap isn't fixed here. The largest int times 1.5
    // doesn't fit an int, so it has to be limited before it is converted; the result may be any
    // size from 512 up. Zero and -40 both end at 1.
    struct Case {
        int fontSize;
        float scale;
        int atLeast, atMost;
    };
    const std::vector<Case> cases = {
        {20, 1.5f, 30, 30},
        {0, 1.0f, 1, 1},
        {-40, 2.0f, 1, 1},
        {std::numeric_limits<int>::max(), 1.5f, 512, std::numeric_limits<int>::max()},
    };
    // StyleFor is asked directly, so the label needs neither an object nor a canvas.
    Text label;
    for (const Case& c : cases) {
        label.fontSize = c.fontSize;
        const int pixels = label.StyleFor(c.scale, 1.0f).FontSize;
        EXPECT_GE(pixels, c.atLeast) << c.fontSize;
        EXPECT_LE(pixels, c.atMost) << c.fontSize;
    }
}

// An outlined label lays four dark copies around the letters, under them, fading with the label.
TEST_F(OverlayTest, OutlinedLabelsDrawADarkRimUnderTheirLetters) {
    RectTransform& rect = Element("Message", nullptr, {0, 0}, {600, 90});
    Text& label = rect.Object().AddComponent<Text>();
    label.text = "Where am I?";
    label.fontSize = 30;
    label.color = Color(0.9f, 0.88f, 0.82f, 0.5f);
    // Fills a new batch on each call, so it sees the label as it is now. The texts are copied out
    // because the batch ends with the call.
    const auto texts = [&] {
        OverlayBatch batch;
        CanvasSystem::Fill(batch);
        std::vector<OverlayText> found;
        for (const auto& item : batch.Items())
            if (const auto* t = std::get_if<OverlayText>(&item)) found.push_back(*t);
        return found;
    };
    // Without the outline there is one text, so the four extra ones below come from the outline
    // alone.
    ASSERT_EQ(texts().size(), 1u);

    label.outline = true;
    const std::vector<OverlayText> drawn = texts();
    ASSERT_EQ(drawn.size(), 5u);
    const OverlayText& letters = drawn.back();
    EXPECT_FLOAT_EQ(letters.Style.Tint.r, 0.9f) << "the letters come last, over the rim";
    // A set leaves the order of the four copies open but still catches a repeated offset, since it
    // would then hold fewer than four pairs.
    std::set<std::pair<float, float>> offsets;
    for (std::size_t i = 0; i < 4; ++i) {
        EXPECT_FLOAT_EQ(drawn[i].Style.Tint.r, 0.0f);
        // The rim's own alpha of 0.85 is multiplied by the label's 0.5, so it fades together with
        // the letters.
        EXPECT_NEAR(drawn[i].Style.Tint.a, 0.85f * 0.5f, 1e-5f);
        offsets.insert({drawn[i].Rect.X - letters.Rect.X, drawn[i].Rect.Y - letters.Rect.Y});
    }
    EXPECT_EQ(offsets, (std::set<std::pair<float, float>>{{-2, -2}, {-2, 2}, {2, -2}, {2, 2}}));
}

}  // namespace
}  // namespace engine::testing_ui

namespace engine::testing_ui {
namespace {

// A 100 x 50 image at the screen centre (640, 360), turned and scaled about its pivot.
TEST_F(OverlayTest, TurnedAndScaledImagesKeepTheirPivot) {
    // Corners keep their identity when the image turns. For the quarter turn, the top left lies 50
    // left of and 25 above the centre; turned anticlockwise it lies 25 left and 50 below, which is
    // (615, 410) with y downwards. For the half turn the pivot is the bottom-left corner (590,
    // 385), so the top left swings from 50 above it to 50 below: (590, 435).
    struct Case {
        const char* label;
        float degrees;
        float scale;
        Vector2 pivot;
        Vector2 firstCorner, thirdCorner;  // top-left and bottom-right before turning
    };
    const std::vector<Case> cases = {
        {"quarter turn anticlockwise", 90, 1, {0.5f, 0.5f}, {615, 410}, {665, 310}},
        {"double size", 0, 2, {0.5f, 0.5f}, {540, 310}, {740, 410}},
        {"half turn about the bottom-left", 180, 1, {0, 0}, {590, 435}, {490, 385}},
    };
    for (const Case& c : cases) {
        // Starts each case on a fresh scene, so the batch holds one icon. The test framework calls
        // SetUp and TearDown around the body as well, so both must stand being called repeatedly.
        SetUp();
        RectTransform& rect = Element("Icon", nullptr, {0, 0}, {100, 50}, {0.5f, 0.5f}, {0.5f, 0.5f}, c.pivot);
        // The position moves the pivot, not the middle. Pivot (0, 0) needs (-50, -25) for the
        // image to stay centred.
        rect.anchoredPosition = {(c.pivot.x - 0.5f) * 100, (c.pivot.y - 0.5f) * 50};  // same place as centred
        rect.Object().AddComponent<UiImage>();
        rect.GetTransform().SetLocalEulerAngles({0, 0, c.degrees});
        rect.GetTransform().SetLocalScale({c.scale, c.scale, 1});
        OverlayBatch batch;
        CanvasSystem::Fill(batch);
        ASSERT_EQ(batch.Items().size(), 1u) << c.label;
        ExpectCorners(QuadAt(batch, 0), c.firstCorner, c.thirdCorner, c.label);
        TearDown();
    }
}

}  // namespace
}  // namespace engine::testing_ui

namespace engine::testing_ui {
namespace {

// A picture of 200 x 100 pixels in a box of another shape: stretched, whole inside, or over all
// of it, centred either way.
class PictureShapeTest : public UiFixture {};

TEST_F(PictureShapeTest, FitShowsThePictureWholeAndCoverFillsTheBoxCuttingItEvenly) {
    // The picture is twice as wide as high. Fit takes the smaller ratio and shrinks the quad: in
    // 400 x 400 that is 2, so 400 x 200 with the top at 260. Cover takes the larger and keeps the
    // quad but trims the texture: there it is 4, so the picture would be 800 wide, and the middle
    // half, u 0.25 to 0.75, is shown.
    struct Case {
        const char* name;
        AspectMode mode;
        Vector2 box;
        OverlayRect drawn;  // top-left origin, pixels
        Vector2 uvMin, uvMax;
    };
    // The canvas is 1280 x 720 pixels, one pixel a unit; boxes are centred.
    const Case cases[] = {
        {"stretch", AspectMode::Stretch, {400, 400}, {440, 160, 400, 400}, {0, 0}, {1, 1}},
        {"fit in a tall box", AspectMode::Fit, {400, 400}, {440, 260, 400, 200}, {0, 0}, {1, 1}},
        {"fit in a wide box", AspectMode::Fit, {800, 200}, {440, 260, 400, 200}, {0, 0}, {1, 1}},
        {"cover a tall box", AspectMode::Cover, {400, 400}, {440, 160, 400, 400}, {0.25f, 0}, {0.75f, 1}},
        {"cover a wide box", AspectMode::Cover, {800, 200}, {240, 260, 800, 200}, {0, 0.25f}, {1, 0.75f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Clears away the picture of the case before; otherwise the batch would hold more than one
        // item.
        SetUp();
        SetScreen(1280, 720);
        UiImage& picture = ImageAt("Picture", nullptr, {0, 0}, c.box);
        picture.sprite = Sprite::FromTexture(Texture::Solid(200, 100, 255, 255, 255));
        picture.aspectMode = c.mode;
        OverlayBatch batch;
        CanvasSystem::Fill(batch);
        ASSERT_EQ(batch.Items().size(), 1u);
        const OverlayQuad& quad = QuadAt(batch, 0);
        // Turns origin and size into the two opposite corners that the helper compares.
        ExpectCorners(quad, {c.drawn.X, c.drawn.Y}, {c.drawn.X + c.drawn.Width, c.drawn.Y + c.drawn.Height}, c.name);
        EXPECT_NEAR(quad.UvMin.x, c.uvMin.x, 1e-5f);
        EXPECT_NEAR(quad.UvMin.y, c.uvMin.y, 1e-5f);
        EXPECT_NEAR(quad.UvMax.x, c.uvMax.x, 1e-5f);
        EXPECT_NEAR(quad.UvMax.y, c.uvMax.y, 1e-5f);
    }
}

// Expand keeps the whole reference on any screen: the canvas grows on the longer side, so
// nothing laid out for 1280 x 720 is cut on a phone held upright or on a wide one.
TEST_F(PictureShapeTest, ExpandKeepsTheWholeReferenceOnEveryScreen) {
    canvas->referenceResolution = {1280, 720};
    canvas->screenMatchMode = ScreenMatchMode::Expand;
    // Expand takes the smaller of the two ratios. For 720 x 1280 these are 0.5625 and about 1.78,
    // so the canvas is 1280 units wide and about 2276 high. For 2400 x 1080 they are 1.875 and
    // 1.5, which gives 1600 x 720.
    struct Case {
        int width, height;
        float scale;
    };
    for (const Case c :
         {Case{1280, 720, 1.0f}, Case{720, 1280, 0.5625f}, Case{2400, 1080, 1.5f}, Case{854, 480, 480.0f / 720}}) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
        SetScreen(c.width, c.height);
        EXPECT_NEAR(canvas->ScaleFactor(), c.scale, 1e-4f);
        const Vector2 size = canvas->CanvasSize();
        // The small margin allows for rounding when the screen size is divided by the scale.
        EXPECT_GE(size.x, 1280 - 0.01f);
        EXPECT_GE(size.y, 720 - 0.01f);
    }
}

}  // namespace
}  // namespace engine::testing_ui
