#include "engine/input/Input.h"

#include "engine/core/Log.h"
#include "engine/input/KeyNames.h"
#include "engine/math/MathUtil.h"
#include "engine/platform/Application.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <set>
#include <string>

namespace engine {

namespace {

struct Axis {
    std::string_view name;
    std::array<std::string, 2> positiveKeys;
    std::array<std::string, 2> negativeKeys;
    float value = 0.0f;
    float raw = 0.0f;
};

// Units per second towards the pressed value and back to rest.
constexpr float AXIS_SENSITIVITY = 3.0f;
constexpr float AXIS_GRAVITY = 3.0f;
constexpr int MOUSE_BUTTONS = 3;
// The most a frame's mouse motion carries on either axis, in pixels: no hand moves a mouse this
// far between two frames, and an unbounded sum (a damaged recording, a device gone wild) would
// turn the camera's angles into infinities and then NaN.
constexpr float MAX_FRAME_MOTION = 10000.0f;
constexpr std::array<std::string_view, 6> PAD_AXES{"left x",  "left y",       "right x",
                                                   "right y", "left trigger", "right trigger"};

int PadAxisIndex(std::string_view name) {
    for (std::size_t i = 0; i < PAD_AXES.size(); ++i)
        if (PAD_AXES[i] == name) return static_cast<int>(i);
    return -1;
}

struct TrackedTouch {
    Touch touch;
    Vector2 positionAtFrameStart;
    // A finger that went down and up within one frame is shown as began first and ended in the
    // frame after, so the tap is not lost.
    bool endsNextFrame = false;
    TouchPhase endPhase = TouchPhase::Ended;
};

struct InputState {
    std::vector<InputEvent> queue;
    std::set<std::string, std::less<>> held;
    std::set<std::string, std::less<>> wentDown;
    std::set<std::string, std::less<>> wentUp;
    // Held now, or pressed and released since the last frame: a quick tap is held for one frame.
    std::set<std::string, std::less<>> heldThisFrame;
    std::set<std::string, std::less<>> warnedNames;
    std::array<Axis, 2> axes{Axis{"Horizontal", {"d", "right"}, {"a", "left"}},
                             Axis{"Vertical", {"w", "up"}, {"s", "down"}}};
    std::vector<TrackedTouch> tracked;
    std::vector<Touch> touches;
    Vector2 mouse;
    Vector2 mouseMotion;  // summed over this frame's events
    std::array<float, PAD_AXES.size()> padAxes{};
    std::array<bool, MOUSE_BUTTONS> mouseHeld{};
    std::array<bool, MOUSE_BUTTONS> mouseHeldThisFrame{};
    std::array<bool, MOUSE_BUTTONS> mouseDown{};
    std::array<bool, MOUSE_BUTTONS> mouseUp{};
    int screenWidth = Input::DEFAULT_SCREEN_WIDTH;
    int screenHeight = Input::DEFAULT_SCREEN_HEIGHT;
};

InputState& State() {
    static InputState state;
    return state;
}

Input::PostObserver& Observer() {
    static Input::PostObserver observer;
    return observer;
}

void WarnOnce(std::string_view what, std::string_view name) {
    InputState& state = State();
    const std::string key = std::string(what) + ":" + std::string(name);
    if (state.warnedNames.insert(key).second)
        Log::Error("Input: unknown " + std::string(what) + " '" + std::string(name) + "'");
}

// The normalised form of a key name as game code spells it, empty for a name no key has. Game
// code asks for the same few names every frame, so each is worked out once.
const std::string& CheckedKeyName(std::string_view name) {
    static std::map<std::string, std::string, std::less<>> checked;
    if (const auto found = checked.find(name); found != checked.end()) return found->second;
    // Names come from code and bindings; a flood of made-up ones must not grow this for ever.
    constexpr std::size_t MOST_NAMES = 512;
    if (checked.size() >= MOST_NAMES) checked.clear();
    std::string normalized = KeyNames::Normalize(name);
    if (!KeyNames::IsKnown(normalized)) normalized.clear();
    return checked.emplace(std::string(name), std::move(normalized)).first->second;
}

// Reads the key sets after checking the name, so a typo in game code shows in the log.
bool KeyIn(const std::set<std::string, std::less<>>& keys, std::string_view name) {
    const std::string& normalized = CheckedKeyName(name);
    if (normalized.empty()) {
        WarnOnce("key", name);
        return false;
    }
    return keys.contains(normalized);
}

TrackedTouch* FindTouch(int fingerId) {
    for (TrackedTouch& t : State().tracked)
        if (t.touch.fingerId == fingerId) return &t;
    return nullptr;
}

bool ValidButton(int button) { return button >= 0 && button < MOUSE_BUTTONS; }

void ApplyKey(const InputEvent& event) {
    InputState& state = State();
    const std::string name = KeyNames::Normalize(event.key);
    if (event.kind == InputEvent::Kind::KeyDown) {
        // Auto-repeat of a held key is not a new press.
        if (state.held.insert(name).second) state.wentDown.insert(name);
    } else if (state.held.erase(name) > 0) {
        state.wentUp.insert(name);
    }
}

bool Ending(const TrackedTouch& t) {
    return t.endsNextFrame || t.touch.phase == TouchPhase::Ended || t.touch.phase == TouchPhase::Canceled;
}

// False when the event has to wait for a later frame: a finger id comes back down (sources
// reuse small ids at once) while the touch it named is still showing its end.
bool ApplyFinger(const InputEvent& event) {
    InputState& state = State();
    TrackedTouch* tracked = FindTouch(event.index);
    switch (event.kind) {
        case InputEvent::Kind::FingerDown:
            if (tracked != nullptr) return !Ending(*tracked);  // else a repeated down of a finger on the screen
            state.tracked.push_back({Touch{event.index, event.position, {}, TouchPhase::Began}, event.position});
            break;
        case InputEvent::Kind::FingerMove:
            if (tracked == nullptr || Ending(*tracked)) break;
            tracked->touch.position = event.position;
            if (tracked->touch.phase == TouchPhase::Began) break;
            tracked->touch.deltaPosition = event.position - tracked->positionAtFrameStart;
            tracked->touch.phase =
                tracked->touch.deltaPosition == Vector2::Zero() ? TouchPhase::Stationary : TouchPhase::Moved;
            break;
        case InputEvent::Kind::FingerUp:
        case InputEvent::Kind::FingerCancel: {
            if (tracked == nullptr || Ending(*tracked)) break;
            const TouchPhase end = event.kind == InputEvent::Kind::FingerUp ? TouchPhase::Ended : TouchPhase::Canceled;
            if (tracked->touch.phase == TouchPhase::Began) {
                tracked->endsNextFrame = true;
                tracked->endPhase = end;
                break;
            }
            tracked->touch.deltaPosition = tracked->touch.position - tracked->positionAtFrameStart;
            tracked->touch.phase = end;
            break;
        }
        default: break;
    }
    return true;
}

bool IsFingerEvent(const InputEvent& event) {
    return event.kind == InputEvent::Kind::FingerDown || event.kind == InputEvent::Kind::FingerMove ||
           event.kind == InputEvent::Kind::FingerUp || event.kind == InputEvent::Kind::FingerCancel;
}

void Apply(const InputEvent& event) {
    InputState& state = State();
    switch (event.kind) {
        case InputEvent::Kind::KeyDown:
        case InputEvent::Kind::KeyUp: ApplyKey(event); break;
        case InputEvent::Kind::MouseMove: state.mouse = event.position; break;
        case InputEvent::Kind::MouseButtonDown:
            if (!ValidButton(event.index) || state.mouseHeld[event.index]) break;
            state.mouseHeld[event.index] = true;
            state.mouseDown[event.index] = true;
            break;
        case InputEvent::Kind::MouseButtonUp:
            if (!ValidButton(event.index) || !state.mouseHeld[event.index]) break;
            state.mouseHeld[event.index] = false;
            state.mouseUp[event.index] = true;
            break;
        case InputEvent::Kind::MouseMotion:
            if (std::isfinite(event.position.x) && std::isfinite(event.position.y)) {
                state.mouseMotion = {std::clamp(state.mouseMotion.x + event.position.x, -MAX_FRAME_MOTION,
                                                MAX_FRAME_MOTION),
                                     std::clamp(state.mouseMotion.y + event.position.y, -MAX_FRAME_MOTION,
                                                MAX_FRAME_MOTION)};
            }
            break;
        case InputEvent::Kind::PadAxis:
            if (const int axis = PadAxisIndex(event.key); axis >= 0)
                state.padAxes[static_cast<std::size_t>(axis)] = std::clamp(event.position.x, -1.0f, 1.0f);
            break;
        // The level's pause on a lost focus reads it from the application, in this frame.
        case InputEvent::Kind::FocusLost: Application::ReportFocusLost(); break;
        case InputEvent::Kind::ScreenSize:
            if (event.width > 0 && event.height > 0) {
                state.screenWidth = event.width;
                state.screenHeight = event.height;
            }
            break;
        default: break;
    }
}

// Touches that ended last frame leave; the rest start this frame at rest where they were.
void CarryTouchesOver() {
    InputState& state = State();
    std::erase_if(state.tracked, [](const TrackedTouch& t) {
        return t.touch.phase == TouchPhase::Ended || t.touch.phase == TouchPhase::Canceled;
    });
    for (TrackedTouch& t : state.tracked) {
        t.positionAtFrameStart = t.touch.position;
        t.touch.deltaPosition = Vector2::Zero();
        if (t.endsNextFrame) {
            t.endsNextFrame = false;
            t.touch.phase = t.endPhase;
        } else {
            t.touch.phase = TouchPhase::Stationary;
        }
    }
}

bool AnyHeld(const std::array<std::string, 2>& keys) {
    const auto& held = State().heldThisFrame;
    return std::any_of(keys.begin(), keys.end(), [&](const std::string& k) { return held.contains(k); });
}

void MoveAxes(float dt) {
    for (Axis& axis : State().axes) {
        axis.raw = (AnyHeld(axis.positiveKeys) ? 1.0f : 0.0f) - (AnyHeld(axis.negativeKeys) ? 1.0f : 0.0f);
        if (axis.raw == 0.0f) {
            axis.value = MoveTowards(axis.value, 0.0f, AXIS_GRAVITY * dt);
            continue;
        }
        // Reversing snaps through zero instead of gliding back across it.
        if (axis.value * axis.raw < 0.0f) axis.value = 0.0f;
        axis.value = MoveTowards(axis.value, axis.raw, AXIS_SENSITIVITY * dt);
    }
}

Axis* FindAxis(std::string_view name) {
    for (Axis& axis : State().axes)
        if (axis.name == name) return &axis;
    WarnOnce("axis", name);
    return nullptr;
}

}  // namespace

void Input::NewFrame(float unscaledDelta) {
    InputState& state = State();
    state.wentDown.clear();
    state.wentUp.clear();
    state.mouseDown.fill(false);
    state.mouseUp.fill(false);
    state.mouseMotion = Vector2::Zero();
    CarryTouchesOver();

    // A source may post while we apply (it never does today); take the queue first.
    std::vector<InputEvent> events;
    events.swap(state.queue);
    // Once one event of a finger waits, the rest of that finger's events wait behind it, in order.
    std::vector<InputEvent> waiting;
    std::set<int> waitingFingers;
    for (InputEvent& event : events) {
        if (!IsFingerEvent(event)) {
            Apply(event);
        } else if (waitingFingers.contains(event.index) || !ApplyFinger(event)) {
            waitingFingers.insert(event.index);
            waiting.push_back(std::move(event));
        }
    }
    state.queue.insert(state.queue.begin(), std::make_move_iterator(waiting.begin()),
                       std::make_move_iterator(waiting.end()));

    state.heldThisFrame = state.held;
    for (const std::string& key : state.wentDown)
        if (state.wentUp.contains(key)) state.heldThisFrame.insert(key);
    for (int button = 0; button < MOUSE_BUTTONS; ++button)
        state.mouseHeldThisFrame[button] =
            state.mouseHeld[button] || (state.mouseDown[button] && state.mouseUp[button]);

    MoveAxes(std::max(0.0f, unscaledDelta));
    state.touches.clear();
    for (const TrackedTouch& t : state.tracked) state.touches.push_back(t.touch);
}

void Input::Reset() { State() = InputState{}; }

void Input::Post(InputEvent event) {
    if (const PostObserver& observer = Observer()) observer(event);
    State().queue.push_back(std::move(event));
}

void Input::SetPostObserver(PostObserver observer) { Observer() = std::move(observer); }

bool Input::GetKey(std::string_view name) { return KeyIn(State().heldThisFrame, name); }
bool Input::GetKeyDown(std::string_view name) { return KeyIn(State().wentDown, name); }
bool Input::GetKeyUp(std::string_view name) { return KeyIn(State().wentUp, name); }

void Input::SetAxisKeys(std::string_view name, std::string_view positive, std::string_view negative) {
    Axis* axis = FindAxis(name);
    if (axis == nullptr) return;
    axis->positiveKeys[0] = KeyNames::Normalize(positive);
    axis->negativeKeys[0] = KeyNames::Normalize(negative);
}

std::vector<std::string> Input::KeysDown() {
    const auto& down = State().wentDown;
    return {down.begin(), down.end()};
}

void Input::ConsumeKeyDown(std::string_view name) {
    auto& down = State().wentDown;
    if (const auto found = down.find(KeyNames::Normalize(name)); found != down.end()) down.erase(found);
}

float Input::GetAxis(std::string_view name) {
    const Axis* axis = FindAxis(name);
    return axis ? axis->value : 0.0f;
}

float Input::GetAxisRaw(std::string_view name) {
    const Axis* axis = FindAxis(name);
    return axis ? axis->raw : 0.0f;
}

int Input::TouchCount() { return static_cast<int>(State().touches.size()); }

Touch Input::GetTouch(int index) {
    const auto& touches = State().touches;
    if (index < 0 || index >= static_cast<int>(touches.size())) {
        Log::Error("Input: touch index " + std::to_string(index) + " out of range (" + std::to_string(touches.size()) +
                   " touches)");
        return Touch{};
    }
    return touches[static_cast<std::size_t>(index)];
}

const std::vector<Touch>& Input::Touches() { return State().touches; }

Vector2 Input::MousePosition() { return State().mouse; }
bool Input::GetMouseButton(int button) { return ValidButton(button) && State().mouseHeldThisFrame[button]; }
bool Input::GetMouseButtonDown(int button) { return ValidButton(button) && State().mouseDown[button]; }
bool Input::GetMouseButtonUp(int button) { return ValidButton(button) && State().mouseUp[button]; }

Vector2 Input::MouseMotion() { return State().mouseMotion; }

float Input::GetPadAxis(std::string_view name) {
    const int axis = PadAxisIndex(name);
    if (axis < 0) {
        WarnOnce("controller axis", name);
        return 0.0f;
    }
    return State().padAxes[static_cast<std::size_t>(axis)];
}

int Input::ScreenWidth() { return State().screenWidth; }
int Input::ScreenHeight() { return State().screenHeight; }

}  // namespace engine
