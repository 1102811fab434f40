/*
 * Scripts mouse and finger input against small canvases and checks which object the UI hands each
 * pointer event to. Each test builds its elements through the fixture, hangs a Recorder on those
 * it watches, queues input and runs frames. The recorders write to one list owned by the fixture,
 * so comparing that list checks the receivers, the kinds of event and their order together. Button
 * tests count listener calls instead. Input is queued first and takes effect in the next Frame, so
 * a press and its release are put in separate frames.
 */
#include <string>
#include <vector>

#include "engine/render/Camera.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/PointerHandlers.h"
#include "tests/engine/ui/UiFixture.h"

namespace engine::testing_ui {
namespace {

// Writes "name:event" for every pointer event it receives.
class Recorder : public Component,
                 public IPointerDownHandler,
                 public IPointerUpHandler,
                 public IDragHandler,
                 public IPointerClickHandler {
public:
    // Points at the fixture's list and has to be set before the first event, because Note uses it
    // without a null check. Record does this.
    std::vector<std::string>* events = nullptr;
    // Holds the data of the latest event alone, so read it before a later event overwrites it.
    PointerEventData last;

    void OnPointerDown(const PointerEventData& data) override { Note("down", data); }
    void OnPointerUp(const PointerEventData& data) override { Note("up", data); }
    void OnDrag(const PointerEventData& data) override { Note("drag", data); }
    void OnPointerClick(const PointerEventData& data) override { Note("click", data); }

private:
    void Note(const char* what, const PointerEventData& data) {
        events->push_back(Object().Name() + ":" + what);
        last = data;
    }
};

class PointerTest : public UiFixture {
protected:
    // Use this rather than a bare AddComponent, which would leave the recorder with no list. One
    // list for all recorders keeps the order of events across objects.
    Recorder& Record(SceneObject& object) {
        auto& recorder = object.AddComponent<Recorder>();
        recorder.events = &events;
        return recorder;
    }
    // The mouse presses at `at` and releases at `release`, one frame each.
    static void MouseClick(Vector2 at, Vector2 release) {
        ScriptedInput::MoveMouse(at);
        ScriptedInput::PressMouseButton(0);
        // The press gets a frame of its own, so it is handled before the release is queued.
        Frame();
        ScriptedInput::MoveMouse(release);
        ScriptedInput::ReleaseMouseButton(0);
        Frame();
    }
    // Belongs to the test object and not to the scene, so it outlives the recorders that point to
    // it but is not emptied by SetUp.
    std::vector<std::string> events;
};

// Back (200 x 200) and Front (100 x 100) overlap around the screen centre (640, 360).
TEST_F(PointerTest, TopmostReceiverTakesThePointerUnlessItLetsItThrough) {
    struct Case {
        const char* label;
        // A plain function pointer, so the lambdas below cannot capture anything; a change reaches
        // other objects through `front`, as the parent group case does.
        void (*change)(UiImage& front);
        // Name of the one object expected to get the down, the up and the click.
        const char* receiver;
    };
    const std::vector<Case> cases = {
        {"front on top", [](UiImage&) {}, "Front"},
        {"front inactive", [](UiImage& f) { f.Object().SetActive(false); }, "Back"},
        {"front image disabled", [](UiImage& f) { f.SetEnabled(false); }, "Back"},
        {"front not a raycast target", [](UiImage& f) { f.raycastTarget = false; }, "Back"},
        {"group does not block raycasts",
         [](UiImage& f) { f.Object().AddComponent<CanvasGroup>().blocksRaycasts = false; }, "Back"},
        {"parent group does not block raycasts",
         [](UiImage& f) { f.GetTransform().Parent()->Object().AddComponent<CanvasGroup>().blocksRaycasts = false; },
         "Back"},
        {"group not interactable still blocks",
         [](UiImage& f) { f.Object().AddComponent<CanvasGroup>().interactable = false; }, "Front"},
    };
    for (const Case& c : cases) {
        // Every case gets a fresh engine and canvas. The framework has already run SetUp once and
        // runs TearDown once more after the loop, so both must stand being repeated.
        SetUp();
        UiImage& back = ImageAt("Back", nullptr, {0, 0}, {200, 200});
        // Gives Front a parent that Back does not share. The parent group case can then switch
        // raycasts off for Front alone; a group on the canvas would sit above Back as well.
        RectTransform& holder = Element("Holder", nullptr, {0, 0}, {100, 100});
        UiImage& front = ImageAt("Front", &holder.GetTransform(), {0, 0}, {100, 100});
        Record(back.Object());
        Record(front.Object());
        c.change(front);
        // Inside both images: Front covers x 590 to 690 and y 310 to 410, Back covers x 540 to 740
        // and y 260 to 460. The order and the change alone decide who receives.
        MouseClick({650, 370}, {650, 370});
        const std::string r = c.receiver;
        EXPECT_EQ(events, (std::vector<std::string>{r + ":down", r + ":up", r + ":click"})) << c.label;
        // SetUp does not empty this list, so events left here would count against the next case.
        events.clear();
        TearDown();
    }
}

TEST_F(PointerTest, EventsBubbleToTheNearestObjectWithAHandler) {
    // Panel has a handler but no image, while Icon has an image but no handler. The pointer hits
    // Icon and the event climbs to its parent Panel.
    RectTransform& panel = Element("Panel", nullptr, {0, 0}, {300, 300});
    Record(panel.Object());
    UiImage& icon = ImageAt("Icon", &panel.GetTransform(), {0, 0}, {50, 50});
    MouseClick({640, 360}, {640, 360});
    EXPECT_EQ(events, (std::vector<std::string>{"Panel:down", "Panel:up", "Panel:click"}));

    // A miss of every element reaches nobody; a press on bare canvas is not a click later.
    events.clear();
    // Icon was the sole image here, so with it out of raycasts the release at the centre has
    // nothing to hit either.
    icon.raycastTarget = false;
    MouseClick({10, 10}, {640, 360});
    EXPECT_TRUE(events.empty());
}

// Left spans x 390 to 490 and Right spans x 790 to 890. The pointer is pressed on Left, passes
// through the empty gap at x 600 and is released on Right, while the drags and the release keep
// going to Left.
TEST_F(PointerTest, DragFollowsThePressAndClickNeedsTheSameTarget) {
    UiImage& left = ImageAt("Left", nullptr, {-200, 0}, {100, 100});
    UiImage& right = ImageAt("Right", nullptr, {200, 0}, {100, 100});
    Record(left.Object());
    // Right needs a recorder even though it should get nothing: a stray event would show up in the
    // shared list.
    Recorder& rightRecorder = Record(right.Object());
    (void)rightRecorder;
    Recorder* leftRecorder = left.GetComponent<Recorder>();

    ScriptedInput::MoveMouse({440, 360});
    ScriptedInput::PressMouseButton(0);
    Frame();
    Frame();  // held still: no drag
    ScriptedInput::MoveMouse({600, 380});
    Frame();
    // The delta is the move since the previous frame: 600 - 440 = 160 and 380 - 360 = 20.
    EXPECT_EQ(leftRecorder->last.delta, Vector2(160, 20));
    // The press position stays at the start of the gesture while the pointer moves on.
    EXPECT_EQ(leftRecorder->last.pressPosition, Vector2(440, 360));
    EXPECT_TRUE(leftRecorder->last.dragging);
    // Move and release fall in the same frame, which yields the second drag and then the up.
    ScriptedInput::MoveMouse({840, 360});
    ScriptedInput::ReleaseMouseButton(0);
    Frame();
    // Released over Right: the release goes to the pressed element, and nobody is clicked.
    EXPECT_EQ(events, (std::vector<std::string>{"Left:down", "Left:drag", "Left:drag", "Left:up"}));
    EXPECT_EQ(leftRecorder->last.position, Vector2(840, 360));
}

TEST_F(PointerTest, EachFingerIsItsOwnPointerAndCancelledTouchesDoNotClick) {
    UiImage& left = ImageAt("Left", nullptr, {-200, 0}, {100, 100});
    UiImage& right = ImageAt("Right", nullptr, {200, 0}, {100, 100});
    Record(left.Object());
    Record(right.Object());

    ScriptedInput::FingerDown(0, {440, 360});
    ScriptedInput::FingerDown(1, {840, 360});
    Frame();
    // Still inside Right, so the missing click at the end comes from the cancel and not from
    // leaving the element.
    ScriptedInput::FingerMove(1, {850, 365});
    Frame();
    // Both touches end in one frame. Finger 0 lifts over Left and gives up and click; finger 1 is
    // cancelled and gives Right an up with no click, so it is not left pressed.
    ScriptedInput::FingerUp(0);
    ScriptedInput::FingerCancel(1);
    Frame();
    EXPECT_EQ(events,
              (std::vector<std::string>{"Left:down", "Right:down", "Right:drag", "Left:up", "Left:click", "Right:up"}));
    EXPECT_EQ(right.GetComponent<Recorder>()->last.pointerId, 1);
}

TEST_F(PointerTest, HigherSortingOrderCanvasIsOnTopAndGivesItsCamera) {
    UiImage& under = ImageAt("Under", nullptr, {0, 0}, {100, 100});
    Record(under.Object());

    // The second canvas is built by hand as its own root object, the same way the fixture builds
    // the first. Both images cover the same area at the centre.
    SceneObject& overlayObject = SceneManager::CreateObject("Overlay");
    overlayObject.AddComponent<RectTransform>();
    Canvas& top = overlayObject.AddComponent<Canvas>();
    Camera& camera = SceneManager::CreateObject("Camera").AddComponent<Camera>();
    top.worldCamera = &camera;
    UiImage& over = ImageAt("Over", &overlayObject.GetTransform(), {0, 0}, {100, 100});
    Record(over.Object());

    // Under's canvas now has the higher order, although the other canvas was created later.
    canvas->sortingOrder = 5;
    MouseClick({640, 360}, {640, 360});
    // Stops the test here when nothing arrived, since front() on an empty vector is undefined.
    ASSERT_FALSE(events.empty());
    EXPECT_EQ(events.front(), "Under:down");
    // The fixture's canvas was given no camera, so the event carries null.
    EXPECT_EQ(under.GetComponent<Recorder>()->last.pressEventCamera, nullptr);

    events.clear();
    // 6 beats 5, so the same click now lands on Over and brings the camera of its canvas.
    top.sortingOrder = 6;
    MouseClick({640, 360}, {640, 360});
    ASSERT_FALSE(events.empty());
    EXPECT_EQ(events.front(), "Over:down");
    EXPECT_EQ(over.GetComponent<Recorder>()->last.pressEventCamera, &camera);
}

TEST_F(PointerTest, ButtonClicksOnlyWhileInteractable) {
    UiImage& image = ImageAt("Button", nullptr, {0, 0}, {100, 100});
    auto& button = image.Object().AddComponent<Button>();
    int clicks = 0;
    // The listener refers to a local counter, so it is good for clicks made within this test body.
    button.onClick.AddListener([&clicks] { ++clicks; });

    MouseClick({640, 360}, {640, 360});
    EXPECT_EQ(clicks, 1);
    button.interactable = false;
    MouseClick({640, 360}, {640, 360});
    EXPECT_EQ(clicks, 1);
    button.interactable = true;
    // The group sits on the canvas object, above the button, so this shows that a parent group can
    // disable a button whose own flag is on.
    auto& group = canvasObject->AddComponent<CanvasGroup>();
    group.interactable = false;
    MouseClick({640, 360}, {640, 360});
    EXPECT_EQ(clicks, 1);
    group.interactable = true;
    MouseClick({640, 360}, {640, 360});
    EXPECT_EQ(clicks, 2);
}

}  // namespace
}  // namespace engine::testing_ui

namespace engine::testing_ui {
namespace {

// The desktop window can report the left button both as the mouse and as a finger.
TEST_F(PointerTest, MousePressThatIsAlsoAFingerClicksOnce) {
    UiImage& image = ImageAt("Button", nullptr, {0, 0}, {100, 100});
    auto& button = image.Object().AddComponent<Button>();
    int clicks = 0;
    button.onClick.AddListener([&clicks] { ++clicks; });

    // Mouse and finger go down at the same point in the same frame and are released together; a
    // count of 2 would mean both pointers had clicked.
    ScriptedInput::MoveMouse({640, 360});
    ScriptedInput::PressMouseButton(0);
    ScriptedInput::FingerDown(0, {640, 360});
    Frame();
    ScriptedInput::ReleaseMouseButton(0);
    ScriptedInput::FingerUp(0);
    Frame();
    EXPECT_EQ(clicks, 1);
    // The mouse pointer must also end up released, whichever of the two pointers made the click.
    EXPECT_FALSE(CanvasSystem::Instance().IsPointerDown(PointerEventData::MOUSE_POINTER_ID));
}

}  // namespace
}  // namespace engine::testing_ui
