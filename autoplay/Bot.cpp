#include "autoplay/Bot.h"

#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <cstdio>

#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/input/ScriptedInput.h"
#include "engine/math/MathUtil.h"
#include "engine/nav/NavMesh.h"
#include "engine/nav/NavigationWorld.h"
#include "engine/platform/Application.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/doors/SingleDoor.h"
#include "game/player/Player.h"
#include "game/player/TouchScreenInput.h"
#include "game/presentation/UICanvas.h"

using namespace engine;

namespace autoplay {

namespace {

// How near the bot walks to a goal before it counts as there, metres on the floor.
constexpr float ARRIVAL_RADIUS = 0.35f;
// How far above or below the goal the feet may be (a floor is 4 m, a stair step a fraction).
constexpr float ARRIVAL_HEIGHT = 1.0f;
// A corner this near is passed; the bot steers for the next one.
constexpr float CORNER_RADIUS = 0.3f;
// Turning further than this off the way, the bot stops walking and turns on the spot.
constexpr float WALK_WHILE_TURNING = 25.0f;
// The turn keys move the body about 1.7 degrees a physics step: a smaller tolerance would
// rock from side to side.
constexpr float YAW_TOLERANCE = 3.0f;
constexpr float PITCH_TOLERANCE = 5.0f;
// A fine aim rests this long on its point before the use, as the player's aim is checked only
// every tenth of a second.
constexpr double AIM_SETTLE_SECONDS = 0.2;
// Seconds between new plans of the way, and between tries of a use that brought nothing.
constexpr double REPLAN_SECONDS = 1.0;
constexpr double USE_RETRY_SECONDS = 2.0;
constexpr int USE_ATTEMPTS = 3;
// A player takes a moment to see a panel before pressing on it; the fades of the panels get
// their time too.
constexpr double REACTION_SECONDS = 0.3;
// The fingers of a phone: the thumb on the joystick, the one that taps buttons, the one that
// drags on the right half of the screen to turn and look.
constexpr int JOYSTICK_FINGER = 0;
constexpr int TAP_FINGER = 1;
constexpr int LOOK_FINGER = 2;
// The look finger drags this many pixels a frame for each degree still to turn, within limits:
// under 3 pixels a frame the game takes it for a trembling finger, and a finger lifted stops
// the turn at once.
constexpr float LOOK_PIXELS_PER_DEGREE = 0.5f;
constexpr float LOOK_MIN_PIXELS = 3.5f;
constexpr float LOOK_MAX_PIXELS = 10.0f;

float YawOf(Vector3 direction) { return std::atan2(direction.x, direction.z) * RAD_TO_DEG; }

float PitchOf(Vector3 direction) {
    const float flat = std::sqrt(direction.x * direction.x + direction.z * direction.z);
    return std::atan2(-direction.y, flat) * RAD_TO_DEG;
}

float FlatDistance(Vector3 a, Vector3 b) { return std::hypot(a.x - b.x, a.z - b.z); }

[[gnu::format(printf, 1, 2)]] std::string Format(const char* format, ...) {
    char text[128];
    std::va_list arguments;
    va_start(arguments, format);
    std::vsnprintf(text, sizeof text, format, arguments);
    va_end(arguments);
    return text;
}

std::string Point(Vector3 p) { return Format("(%.2f, %.2f, %.2f)", p.x, p.y, p.z); }

const char* StateName(game::SingleDoor::STATE state) {
    switch (state) {
        case game::SingleDoor::STATE::Closed: return "closed";
        case game::SingleDoor::STATE::Moving: return "moving";
        case game::SingleDoor::STATE::Opened: return "open";
    }
    return "?";
}

// The button a leg names: an object's id in the open scene, else the shown button of that name
// (several panels have their "Back Button"; only the one on screen can be pressed).
SceneObject* ShownButton(const std::string& target) {
    SceneObject* byId = SceneManager::ActiveScene().FindById(target);
    if (byId && byId->ActiveInHierarchy()) return byId;
    // Among the buttons, not every object: the bot asks every frame while it waits for one.
    // Two shown of one name are settled in the scene's order, as a walk over it would.
    SceneObject* shown = nullptr;
    int named = 0;
    for (Button* button : SceneManager::FindObjectsOfType<Button>()) {
        if (button->Object().Name() != target) continue;
        shown = &button->Object();
        ++named;
    }
    if (named > 1) {
        shown = nullptr;
        SceneManager::ForEachObject([&](SceneObject& object) {
            if (!shown && object.Name() == target && object.ActiveInHierarchy() && object.GetComponent<Button>())
                shown = &object;
        });
    }
    return shown ? shown : byId;
}

}  // namespace

std::string Leg::Describe() const {
    switch (kind) {
        case Kind::WaitFor: return "wait for '" + expect + "'";
        case Kind::WalkTo:
        case Kind::WalkStraight: return "walk to " + target + (offset == Vector3{} ? "" : " " + Point(offset));
        case Kind::Use: return "use " + target;
        case Kind::Press: return "press '" + target + "'";
        case Kind::Tap: return "tap " + target;
    }
    return "?";
}

Bot::Bot(Route routeToPlay, const MilestoneLog& log, Sink lineSink)
    : route(std::move(routeToPlay)), milestones(log), sink(std::move(lineSink)) {
    StartLeg(0);
}

void Bot::StartLeg(std::size_t index) {
    leg = index;
    legStart = Time::UnscaledTime();
    actionDone = false;
    attempts = 0;
    lastAttempt = -1e9;
    path = {};
    pathPlanned = -1e9;
    goalDistance = -1;
    buttonShown = -1;
    aimedSince = -1;
}

void Bot::FinishLeg() {
    ReleaseAll();
    // The milestone this leg waited for is used up; later legs look at what came after it.
    const Leg& current = route.legs[leg];
    if (const MilestoneLog::Milestone* reached =
            current.expect.empty() ? nullptr : milestones.Find(current.expect, searchFrom))
        searchFrom = static_cast<std::size_t>(reached - milestones.Reached().data()) + 1;
    if (leg + 1 < route.legs.size()) {
        StartLeg(leg + 1);
        return;
    }
    status = Status::Done;
    sink("autoplay: route '" + route.name + "' ended where it should: " + std::to_string(route.legs.size()) +
         " legs, " + Format("%.2f s of game time, ", Time::TimeSinceStart()) + std::to_string(Time::FrameCount()) +
         " frames");
}

bool Bot::Expected() const {
    const Leg& current = route.legs[leg];
    return current.expect.empty() || milestones.Find(current.expect, searchFrom) != nullptr;
}

void Bot::BeforeFrame() {
    if (Ended()) return;
    if (pointerDown) LiftPointer();
    const Leg& current = route.legs[leg];
    if (Time::UnscaledTime() - legStart > current.timeout) {
        Pose pose;
        Fail(FindPose(pose) ? Describe(&pose) : Describe(nullptr));
        return;
    }
    // A walk towards a milestone (a checkpoint's volume) is over once the milestone is reached:
    // the volume may well be gone by then.
    const bool walking = current.kind == Leg::Kind::WalkTo || current.kind == Leg::Kind::WalkStraight;
    if (walking && !current.expect.empty() && Expected()) {
        FinishLeg();
        return;
    }
    Pose pose;
    const bool hasPlayer = FindPose(pose);
    if (!actionDone) {
        switch (current.kind) {
            case Leg::Kind::WaitFor: actionDone = true; break;
            case Leg::Kind::WalkTo:
            case Leg::Kind::WalkStraight: actionDone = hasPlayer && Walk(pose); break;
            case Leg::Kind::Use: actionDone = hasPlayer && Use(pose); break;
            case Leg::Kind::Press: actionDone = Press(); break;
            case Leg::Kind::Tap: actionDone = Tap(); break;
        }
        if (!actionDone) return;
        ReleaseAll();
    }
    if (Expected()) {
        FinishLeg();
        return;
    }
    // A use that brought nothing is tried again after a while, as a player would.
    if (current.kind == Leg::Kind::Use && attempts < USE_ATTEMPTS &&
        Time::UnscaledTime() - lastAttempt > USE_RETRY_SECONDS)
        actionDone = false;
}

void Bot::RunStopped(const std::string& why) {
    if (Ended()) return;
    Pose pose;
    Fail(why + "; " + (FindPose(pose) ? Describe(&pose) : Describe(nullptr)));
}

void Bot::Fail(const std::string& what) {
    ReleaseAll();
    status = Status::Stuck;
    sink("autoplay: route '" + route.name + "' stuck on leg " + std::to_string(leg + 1) + " of " +
         std::to_string(route.legs.size()) + " (" + route.legs[leg].Describe() + ") " +
         Format("after %.1f s: ", Time::UnscaledTime() - legStart) + what);
}

bool Bot::FindPose(Pose& pose) {
    if (!player) player = SceneManager::FindObjectOfType<game::Player>();
    game::Player* found = player.Get();
    if (!found || !found->Transform || !found->Camera) return false;
    pose.feet = found->Transform->Position();
    pose.eye = found->Camera->Position();
    pose.yaw = YawOf(found->Transform->Forward());
    pose.pitch = PitchOf(found->Camera->Forward());
    return true;
}

bool Bot::TargetPoint(Vector3& point) const {
    const Leg& current = route.legs[leg];
    const SceneObject* target = SceneManager::ActiveScene().FindById(current.target);
    if (!target) return false;
    point = target->GetTransform().Position() + current.offset;
    return true;
}

bool Bot::Walk(const Pose& pose) {
    const Leg& current = route.legs[leg];
    Vector3 goal;
    if (!TargetPoint(goal)) return false;
    goalDistance = FlatDistance(pose.feet, goal);
    // Floors lie on one footprint: the goal's floor counts as much as its place on it.
    if (goalDistance < ARRIVAL_RADIUS && std::fabs(pose.feet.y - goal.y) < ARRIVAL_HEIGHT) return true;
    const double now = Time::UnscaledTime();
    if (now - pathPlanned > REPLAN_SECONDS) {
        pathPlanned = now;
        const NavMesh* mesh = current.kind == Leg::Kind::WalkTo ? NavigationWorld::Mesh() : nullptr;
        path = mesh ? mesh->FindPath(pose.feet, goal) : NavPath{};
        // Without a way over the mesh the bot heads straight for the goal, as a player would.
        if (path.Status == NavPathStatus::Invalid) path.Corners = {pose.feet, goal};
    }
    Vector3 next = goal;
    for (std::size_t i = 1; i < path.Corners.size(); ++i) {
        if (FlatDistance(pose.feet, path.Corners[i]) > CORNER_RADIUS ||
            std::fabs(pose.feet.y - path.Corners[i].y) > ARRIVAL_HEIGHT) {
            next = path.Corners[i];
            break;
        }
    }
    next.y = pose.eye.y;
    const float error = DeltaAngle(pose.yaw, YawOf(next - pose.feet));
    Face(pose, next, YAW_TOLERANCE, true, PITCH_TOLERANCE);
    Forward(std::fabs(error) < WALK_WHILE_TURNING);
    return false;
}

bool Bot::Use(const Pose& pose) {
    Vector3 point;
    if (!TargetPoint(point)) return false;
    Forward(false);
    const float aim = route.legs[leg].aim;
    if (!Face(pose, point, aim > 0 ? aim : YAW_TOLERANCE, false, aim > 0 ? aim : PITCH_TOLERANCE)) {
        aimedSince = -1;
        return false;
    }
    if (aim > 0) {
        if (aimedSince < 0) aimedSince = Time::UnscaledTime();
        if (Time::UnscaledTime() - aimedSince < AIM_SETTLE_SECONDS) return false;
    }
    if (!UseAhead()) return false;
    ++attempts;
    lastAttempt = Time::UnscaledTime();
    return true;
}

bool Bot::Press() {
    // An advertisement card covers every button: close it once it offers its close button, as a
    // player would, and wait for it until then.
    if (const SceneObject* card = SceneManager::Find("AdvertisementCard")) {
        const SceneObject* close = SceneManager::Find("Close");
        const RectTransform* closeLayout = close ? close->GetComponent<RectTransform>() : nullptr;
        if (closeLayout && close->GetTransform().IsChildOf(card->GetTransform())) {
            PressPointer(closeLayout->ScreenRect().Center());
        }
        return false;
    }
    SceneObject* object = ShownButton(route.legs[leg].target);
    if (!object || !object->ActiveInHierarchy()) {
        buttonShown = -1;
        return false;
    }
    if (buttonShown < 0) buttonShown = Time::UnscaledTime();
    if (Time::UnscaledTime() - buttonShown < REACTION_SECONDS) return false;
    const Button* button = object->GetComponent<Button>();
    const RectTransform* layout = object->GetComponent<RectTransform>();
    if (!button || !layout || !button->IsInteractable()) return false;
    PressPointer(layout->ScreenRect().Center());
    return true;
}

bool Bot::Tap() {
    if (Time::UnscaledTime() - legStart < REACTION_SECONDS) return false;
    ScriptedInput::Tap(route.legs[leg].target);
    return true;
}

bool Bot::Face(const Pose& pose, Vector3 point, float yawTolerance, bool level, float pitchTolerance) {
    const Vector3 toPoint = point - pose.eye;
    const float yawError = DeltaAngle(pose.yaw, YawOf(toPoint));
    const float pitchError = (level ? 0.0f : PitchOf(toPoint)) - pose.pitch;
    Look(yawError, pitchError, yawTolerance, pitchTolerance);
    return std::fabs(yawError) <= yawTolerance && std::fabs(pitchError) <= pitchTolerance;
}

void Bot::Look(float yawError, float pitchError, float yawTolerance, float pitchTolerance) {
    if (!Application::IsMobilePlatform()) {
        Hold("e", yawError > yawTolerance);
        Hold("q", yawError < -yawTolerance);
        Hold("r", pitchError > pitchTolerance);
        Hold("t", pitchError < -pitchTolerance);
        return;
    }
    const auto drag = [](float error, float tolerance) {
        if (std::fabs(error) <= tolerance) return 0.0f;
        const float pixels = std::clamp(std::fabs(error) * LOOK_PIXELS_PER_DEGREE, LOOK_MIN_PIXELS, LOOK_MAX_PIXELS);
        return error > 0 ? pixels : -pixels;
    };
    // Dragging right turns right; dragging up looks up, and the pitch grows downwards.
    const Vector2 step{drag(yawError, yawTolerance), -drag(pitchError, pitchTolerance)};
    if (step == Vector2::Zero()) {
        if (lookFingerDown) ScriptedInput::FingerUp(LOOK_FINGER);
        lookFingerDown = false;
        return;
    }
    const float width = static_cast<float>(Input::ScreenWidth()), height = static_cast<float>(Input::ScreenHeight());
    if (!lookFingerDown) {
        // Right of the middle, above the context buttons.
        lookFinger = {width * 0.7f, height * 0.65f};
        ScriptedInput::FingerDown(LOOK_FINGER, lookFinger);
        lookFingerDown = true;
        return;
    }
    const Vector2 next = lookFinger + step;
    if (next.x < width * 0.55f || next.x > width * 0.9f || next.y < height * 0.5f || next.y > height * 0.9f) {
        // At the edge of its room the finger lifts and comes down again in the middle.
        ScriptedInput::FingerUp(LOOK_FINGER);
        lookFingerDown = false;
        return;
    }
    lookFinger = next;
    ScriptedInput::FingerMove(LOOK_FINGER, lookFinger);
}

void Bot::Forward(bool walking) {
    if (!Application::IsMobilePlatform()) {
        Hold("w", walking);
        return;
    }
    if (walking == thumbOnJoystick) return;
    if (!walking) {
        ScriptedInput::FingerUp(JOYSTICK_FINGER);
        thumbOnJoystick = false;
        return;
    }
    const auto* input = SceneManager::FindObjectOfType<game::TouchScreenInput>();
    const SceneObject* joystick = input && input->joystick ? &input->joystick->Object() : nullptr;
    const RectTransform* layout = joystick ? joystick->GetComponent<RectTransform>() : nullptr;
    if (!layout || !joystick->ActiveInHierarchy()) return;
    // The thumb goes down high on the joystick, which pushes it straight ahead.
    const UiRect rect = layout->ScreenRect();
    ScriptedInput::FingerDown(JOYSTICK_FINGER, rect.Center() + Vector2{0, rect.Height * 0.45f});
    thumbOnJoystick = true;
}

bool Bot::UseAhead() {
    if (!Application::IsMobilePlatform()) {
        ScriptedInput::Tap("f");
        return true;
    }
    // The context buttons in the order the desktop's use key takes them.
    const auto* canvas = SceneManager::FindObjectOfType<game::UICanvas>();
    if (!canvas) return false;
    for (const Ref<Button>& offered : {canvas->Unlock, canvas->Interaction, canvas->ViewObject}) {
        const Button* button = offered.Get();
        if (!button || !button->Object().ActiveInHierarchy() || !button->IsInteractable()) continue;
        const RectTransform* layout = button->Object().GetComponent<RectTransform>();
        if (!layout) continue;
        PressPointer(layout->ScreenRect().Center());
        return true;
    }
    return false;
}

void Bot::Hold(const std::string& key, bool down) {
    bool& isDown = held[key];
    if (isDown == down) return;
    isDown = down;
    if (down)
        ScriptedInput::Press(key);
    else
        ScriptedInput::Release(key);
}

void Bot::ReleaseAll() {
    for (auto& [key, isDown] : held) {
        if (!isDown) continue;
        ScriptedInput::Release(key);
        isDown = false;
    }
    Forward(false);
    if (lookFingerDown) ScriptedInput::FingerUp(LOOK_FINGER);
    lookFingerDown = false;
}

// A press lasts one frame: down now, up before the next.
void Bot::PressPointer(Vector2 point) {
    if (Application::IsMobilePlatform()) {
        ScriptedInput::FingerDown(TAP_FINGER, point);
    } else {
        ScriptedInput::MoveMouse(point);
        ScriptedInput::PressMouseButton(0);
    }
    pointerDown = true;
}

void Bot::LiftPointer() {
    if (Application::IsMobilePlatform())
        ScriptedInput::FingerUp(TAP_FINGER);
    else
        ScriptedInput::ReleaseMouseButton(0);
    pointerDown = false;
}

std::string Bot::Describe(const Pose* pose) const {
    const Leg& current = route.legs[leg];
    std::string seen;
    if (!pose) {
        seen = "no player in scene '" + SceneManager::ActiveScene().Name() + "'";
    } else {
        seen = "the player stands at " + Point(pose->feet) + Format(" facing %.0f degrees", Repeat360(pose->yaw));
        Vector3 goal;
        if (current.kind == Leg::Kind::WalkTo || current.kind == Leg::Kind::WalkStraight ||
            current.kind == Leg::Kind::Use) {
            if (TargetPoint(goal))
                seen += Format(", %.1f m from ", FlatDistance(pose->feet, goal)) + current.target + " " + Point(goal);
            else
                seen += "; no object '" + current.target + "' in scene '" + SceneManager::ActiveScene().Name() + "'";
        }
        if (current.kind == Leg::Kind::WalkTo && path.Status != NavPathStatus::Invalid) {
            seen += "; its way: ";
            for (const Vector3& corner : path.Corners) seen += Point(corner) + " ";
            seen += path.Status == NavPathStatus::Complete ? "(complete)" : "(the goal out of reach)";
        }
        for (const game::SingleDoor* door : SceneManager::FindObjectsOfType<game::SingleDoor>()) {
            const float distance = Vector3::Distance(door->GetTransform().Position(), pose->feet);
            if (distance > 4.0f) continue;
            seen += "; door " + door->Object().Id() + " " + StateName(door->State) +
                    (door->IsLocked ? " and locked" : "") + Format(" %.1f m away", distance);
        }
    }
    if (current.kind == Leg::Kind::Press) {
        const SceneObject* object = ShownButton(current.target);
        seen += object ? (object->ActiveInHierarchy() ? "; the button shows" : "; the button is hidden")
                       : "; no such button";
    }
    if (const auto* canvas = SceneManager::FindObjectOfType<game::UICanvas>();
        canvas && canvas->Message && canvas->IsMessageShowing())
        seen += "; the message line reads '" + canvas->Message->text + "'";
    if (!current.expect.empty()) seen += "; still waiting for '" + current.expect + "'";
    const auto& reached = milestones.Reached();
    seen += reached.empty() ? "; no milestone yet" : "; last milestone '" + reached.back().text + "'";
    return seen;
}

}  // namespace autoplay
