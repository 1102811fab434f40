/*
 * Drives Button and Slider in three ways: by direct calls, by scripted mouse input carried through
 * whole frames, and by level text built into a scene. Listeners append to local vectors, so a test
 * can compare the exact order and number of notifications, and not just the final value. The input
 * tests set the mouse state first and then run a frame, which is when the controls see it. The
 * level tests register the UI types before building, and read the captured log for the faults that
 * a bad value or picture leaves.
 */
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "engine/core/Scene.h"
#include "engine/data/Resources.h"
#include "engine/data/SceneFile.h"
#include "engine/ui/Button.h"
#include "engine/ui/Slider.h"
#include "engine/ui/UiTypes.h"
#include "tests/engine/platform/TemporaryFolder.h"
#include "tests/engine/ui/UiFixture.h"

namespace engine::testing_ui {
namespace {

using ControlsTest = UiFixture;

// A receiver for method listeners. Two instances can share one journal, so calls to either land in
// a single list in the order they happened.
struct Menu {
    std::vector<std::string>* calls;
    void OnPlay() { calls->push_back("play"); }
    void OnBack() { calls->push_back("back"); }
};

TEST_F(ControlsTest, ButtonListenersAreKeptInOrderAndRemovedByIdentity) {
    auto& button = SceneManager::CreateObject("Button").AddComponent<Button>();
    std::vector<std::string> calls;
    Menu menu{&calls};
    Menu other{&calls};

    button.onClick.AddListener(&menu, &Menu::OnPlay);
    // The returned number is the only handle for removing a lambda, which has no receiver and
    // method to be named by.
    const int lambda = button.onClick.AddListener([&calls] { calls.push_back("lambda"); });
    button.onClick.AddListener(&other, &Menu::OnPlay);
    button.onClick.AddListener(&menu, &Menu::OnBack);
    button.Press();
    EXPECT_EQ(calls, (std::vector<std::string>{"play", "lambda", "play", "back"}));

    // Removing names one listener exactly: the same method of another receiver stays, as do
    // listeners never added (a removal of something absent changes nothing).
    calls.clear();
    // Takes away menu's OnPlay but not other's. With the lambda gone as well, other's OnPlay and
    // menu's OnBack remain, hence "play", "back" and a count of two.
    button.onClick.RemoveListener(&menu, &Menu::OnPlay);
    button.onClick.RemoveListener(lambda);
    button.onClick.RemoveListener(lambda + 100);
    button.onClick.RemoveListener(&other, &Menu::OnBack);
    button.Press();
    EXPECT_EQ(calls, (std::vector<std::string>{"play", "back"}));
    EXPECT_EQ(button.onClick.ListenerCount(), 2);

    // A listener that removes every listener while the click runs: this click finishes, the
    // next does nothing.
    calls.clear();
    button.onClick.AddListener([&button] { button.onClick.RemoveAllListeners(); });
    // Added after the listener that clears the list, so "late" shows that the click under way
    // still reaches those behind it.
    button.onClick.AddListener([&calls] { calls.push_back("late"); });
    button.Press();
    button.Press();
    EXPECT_EQ(calls, (std::vector<std::string>{"play", "back", "late"}));
    EXPECT_EQ(button.onClick.ListenerCount(), 0);
}

TEST_F(ControlsTest, SliderClampsRoundsAndReportsOnlyChanges) {
    auto& slider = SceneManager::CreateObject("Slider").AddComponent<Slider>();
    std::vector<float> reported;
    slider.onValueChanged.AddListener([&reported](float value) { reported.push_back(value); });
    // Only the upper end is set. The lower end stays at zero, which is why -3 comes back as 0
    // below.
    slider.SetMaxValue(10.0f);

    struct Step {
        float input;
        float expected;
    };
    // Five inputs but four reports: the second 5 changes nothing. 12 is reported as 10, the value
    // after clamping, not the one asked for.
    const std::vector<Step> steps = {{5.0f, 5.0f}, {5.0f, 5.0f}, {12.0f, 10.0f}, {-3.0f, 0.0f}, {2.5f, 2.5f}};
    for (const Step& step : steps) {
        slider.SetValue(step.input);
        EXPECT_EQ(slider.Value(), step.expected) << step.input;
    }
    EXPECT_EQ(reported, (std::vector<float>{5.0f, 10.0f, 0.0f, 2.5f}));

    reported.clear();
    // Switching the mode changes the present value at once and reports it. std::round takes halves
    // away from zero, so 2.5 becomes 3.
    slider.SetWholeNumbers(true);  // 2.5 rounds
    EXPECT_EQ(slider.Value(), std::round(2.5f));
    slider.SetValue(7.4f);
    EXPECT_EQ(slider.Value(), 7.0f);
    slider.SetMaxValue(6.0f);  // the range shrinks under the value
    EXPECT_EQ(slider.Value(), 6.0f);
    // NaN is refused with a logged message naming the object. The value stays 6 and nothing is
    // reported, as the list of three below confirms.
    slider.SetValue(std::numeric_limits<float>::quiet_NaN());
    EXPECT_EQ(slider.Value(), 6.0f);
    EXPECT_TRUE(Log::CapturedContains("Slider 'Slider'"));
    // Changes the value silently, so 1 is missing from the reports.
    slider.SetValueWithoutNotify(1.0f);
    EXPECT_EQ(slider.Value(), 1.0f);
    EXPECT_EQ(reported, (std::vector<float>{std::round(2.5f), 7.0f, 6.0f}));
    // The share of the range from 0 to 6, so 1 gives one sixth.
    EXPECT_FLOAT_EQ(slider.NormalizedValue(), 1.0f / 6.0f);
}

TEST_F(ControlsTest, DraggingTheSliderSetsItsValueAndMovesTheHandle) {
    // A 400-unit slide area centred on the screen: x from 440 to 840.
    RectTransform& sliderRect = Element("Slider", nullptr, {0, 0}, {400, 20});
    sliderRect.Object().AddComponent<UiImage>();
    // Anchors at both corners with no size of its own make the area exactly as large as the
    // slider, 400 units wide.
    RectTransform& area = Element("Area", &sliderRect.GetTransform(), {0, 0}, {0, 0}, {0, 0}, {1, 1});
    RectTransform& handle = Element("Handle", &area.GetTransform(), {0, 0}, {20, 20});
    RectTransform& fill = Element("Fill", &sliderRect.GetTransform(), {0, 0}, {0, 0}, {0, 0}, {1, 1});
    auto& slider = sliderRect.Object().AddComponent<Slider>();
    slider.handleRect = &handle;
    slider.fillRect = &fill;
    slider.SetMaxValue(100.0f);
    std::vector<float> reported;
    slider.onValueChanged.AddListener([&reported](float value) { reported.push_back(value); });

    // 100 units into the 400-unit area is a quarter of the range: 25 of 100.
    ScriptedInput::MoveMouse({540, 360});
    ScriptedInput::PressMouseButton(0);
    Frame();
    EXPECT_FLOAT_EQ(slider.Value(), 25.0f);
    ScriptedInput::MoveMouse({2000, 360});  // beyond the end: clamped
    Frame();
    EXPECT_FLOAT_EQ(slider.Value(), 100.0f);
    // Moved and released within one frame: the last position still counts, (740 - 440) / 400 =
    // 0.75. At y 300 the pointer is well off the 20-unit-high slider, yet a drag that has begun
    // goes on.
    ScriptedInput::MoveMouse({740, 300});
    ScriptedInput::ReleaseMouseButton(0);
    Frame();
    EXPECT_FLOAT_EQ(slider.Value(), 75.0f);
    EXPECT_EQ(reported, (std::vector<float>{25.0f, 100.0f, 75.0f}));
    // The handle's centre follows the value, 440 + 0.75 * 400 = 740, and the fill covers the same
    // 300 units from the left end.
    EXPECT_FLOAT_EQ(handle.ScreenRect().Center().x, 740.0f);
    EXPECT_FLOAT_EQ(fill.ScreenRect().Width, 300.0f);

    slider.interactable = false;
    // The far left would give 0 if the press were taken. The value staying at 75 shows that a
    // slider that isn't interactable ignores it.
    ScriptedInput::MoveMouse({440, 360});
    ScriptedInput::PressMouseButton(0);
    Frame();
    EXPECT_FLOAT_EQ(slider.Value(), 75.0f);
}

// Level files build canvases through the registry: a button whose click hides a panel, and a
// slider whose range arrives before its value whatever order the file writes them in.
TEST_F(ControlsTest, LevelFileBuildsAWorkingCanvas) {
    RegisterUiTypes();
    const std::string level = R"({"objects": [
        {"id": "canvas", "components": [{"type": "RectTransform"},
                                        {"type": "Canvas", "sortingOrder": 3, "matchWidthOrHeight": 1}]},
        {"id": "panel", "parent": "canvas",
         "components": [{"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]}]},
        {"id": "close", "parent": "canvas",
         "components": [{"type": "RectTransform", "anchoredPosition": [0, 0], "sizeDelta": [80, 40]},
                        {"type": "Image", "color": [1, 0, 0, 0.5], "imageType": "Filled", "fillAmount": 1},
                        {"type": "Button",
                         "onClick": [{"target": "panel", "type": "SceneObject", "method": "SetActive", "argument": false}]}]},
        {"id": "volume", "parent": "canvas",
         "components": [{"type": "RectTransform"},
                        {"type": "Slider", "value": 7, "minValue": 5, "maxValue": 10, "wholeNumbers": true}]}
    ]})";
    // The builder captures the text by value, so it doesn't depend on this function's local
    // string.
    SceneManager::RegisterScene("menu", [level](Scene& scene) { return SceneFile::BuildScene(level, "menu", scene); });
    ASSERT_TRUE(SceneManager::LoadScene("menu"));
    SceneObject* panel = SceneManager::Find("panel");
    ASSERT_NE(panel, nullptr);
    auto* slider = SceneManager::FindObjectOfType<Slider>();
    ASSERT_NE(slider, nullptr);
    EXPECT_EQ(slider->Value(), 7.0f);
    EXPECT_EQ(slider->MinValue(), 5.0f);

    // The middle of the 1280 x 720 screen, where the 80 x 40 button lies.
    ScriptedInput::MoveMouse({640, 360});
    ScriptedInput::PressMouseButton(0);
    Frame();
    // Press and release get a frame each, so the click is made of two states that the UI has seen
    // in turn.
    ScriptedInput::ReleaseMouseButton(0);
    Frame();
    EXPECT_FALSE(panel->ActiveSelf());
}

TEST_F(ControlsTest, LevelFileWithABadUiValueIsRefusedWithItsField) {
    RegisterUiTypes();
    const std::string level = R"({"objects": [
        {"id": "bar", "components": [{"type": "Image", "fillMethod": "Sideways"}]}]})";
    Scene scene("broken");
    EXPECT_FALSE(SceneFile::BuildScene(level, "broken", scene));
    EXPECT_TRUE(Log::CapturedContains("fillMethod"));
    EXPECT_TRUE(Log::CapturedContains("Sideways"));
}

// A damaged picture is one fault, said once, however many images use it; a missing one names the
// field that asks for it, so it can be found in the file.
TEST_F(ControlsTest, ADamagedPictureIsReportedOnceHoweverManyUseIt) {
    RegisterUiTypes();
    TemporaryFolder assets;
    assets.Write("Pictures/broken.png", "\x89PNG\r\n\x1a\n but then nothing a picture holds");
    // The roots are shared by the whole process. The reset at the end keeps later tests from
    // searching this test's folder.
    Resources::SetRoots({assets.Path()});
    std::string objects;
    for (int i = 0; i < 11; ++i) {
        objects += R"({"id": "image)" + std::to_string(i) +
                   R"(", "components": [{"type": "Image", "sprite": "Pictures/broken"}]},)";
    }
    // Comes last because the loop ends each entry with a comma, and JSON allows none after the
    // final one.
    objects += R"({"id": "lost", "components": [{"type": "Image", "sprite": "Pictures/lost"}]})";
    Scene scene("gallery");
    // The build succeeds in spite of both pictures, unlike the unknown fill method above, which
    // makes it fail.
    EXPECT_TRUE(SceneFile::BuildScene(R"({"objects": [)" + objects + "]}", "gallery.json", scene));
    // Twelve images but two messages in all: one for the damaged file shared by eleven, one for
    // the missing one.
    EXPECT_EQ(Log::Captured().size(), 2u);
    EXPECT_EQ(Log::CapturedCount("broken.png"), 1);
    EXPECT_EQ(Log::CapturedCount("gallery.json: object 'lost': field 'sprite': resource 'Pictures/lost' is missing"),
              1);
    Resources::ResetForTests();
}

}  // namespace
}  // namespace engine::testing_ui
