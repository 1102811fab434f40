#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>

#include "autoplay/MilestoneLog.h"
#include "autoplay/Route.h"
#include "engine/core/Ref.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"
#include "engine/nav/NavPath.h"

namespace game {
class Player;
}

namespace autoplay {

// The walkthrough player. Before each frame it looks at the scene (where the player stands and
// faces, where its goal is, the navigation mesh between them, which buttons show) and answers
// with input events only, the ones a player's keyboard, mouse or finger would send: it never
// moves, calls or changes a game object. It follows its route leg by leg and writes a line
// when the route ends where it should, or when a leg takes too long (where it got stuck and
// what it saw).
class Bot {
public:
    using Sink = std::function<void(const std::string& line)>;

    Bot(Route route, const MilestoneLog& milestones, Sink sink);

    // Just before each frame: reads the state the last frame left and posts this frame's input.
    void BeforeFrame();
    // The run is over before the route (a frame or time limit, the window closed): fails the
    // route with `why` unless it had already ended.
    void RunStopped(const std::string& why);

    bool Ended() const { return status != Status::Playing; }
    // 0 when the route ended where it should; 3 when it got stuck or the run stopped first.
    int ExitStatus() const { return status == Status::Done ? 0 : 3; }

    static constexpr int STUCK_EXIT = 3;

private:
    enum class Status { Playing, Done, Stuck };

    struct Pose {
        engine::Vector3 feet;
        engine::Vector3 eye;
        float yaw = 0;    // degrees, 0 faces +z, 90 faces +x
        float pitch = 0;  // degrees, positive looks down
    };

    bool FindPose(Pose& pose);
    bool TargetPoint(engine::Vector3& point) const;
    void StartLeg(std::size_t index);
    void FinishLeg();
    void Fail(const std::string& what);
    bool Expected() const;

    // Leg work: true once the leg's own action is over (its milestone may still be due).
    bool Walk(const Pose& pose);
    bool Use(const Pose& pose);
    bool Press();
    bool Tap();

    // Turns towards the point, with the turn and look keys (on a phone, a finger dragged on the
    // right half of the screen); true once facing it.
    bool Face(const Pose& pose, engine::Vector3 point, float yawTolerance, bool level, float pitchTolerance);
    // Walks forward or stops: the walk key, or on a phone the thumb pushed up on the joystick.
    void Forward(bool walking);
    // Uses what the player faces: the use key, or on a phone a tap on the context button shown.
    bool UseAhead();
    void Hold(const std::string& key, bool down);
    void Look(float yawError, float pitchError, float yawTolerance, float pitchTolerance);
    void ReleaseAll();
    void PressPointer(engine::Vector2 point);
    void LiftPointer();

    std::string Describe(const Pose* pose) const;

    Route route;
    const MilestoneLog& milestones;
    Sink sink;
    Status status = Status::Playing;

    std::size_t leg = 0;
    double legStart = 0;
    // Milestones before this one were waited for by earlier legs (or came before them). A leg
    // may find its milestone reached already, during the leg before it.
    std::size_t searchFrom = 0;
    bool actionDone = false;
    int attempts = 0;
    double lastAttempt = 0;
    bool pointerDown = false;
    engine::NavPath path;
    double pathPlanned = -1;
    float goalDistance = -1;
    double buttonShown = -1;  // when the leg's button was first seen on screen
    double aimedSince = -1;   // when a fine aim came to rest on its point

    std::map<std::string, bool> held;
    bool thumbOnJoystick = false;
    bool lookFingerDown = false;
    engine::Vector2 lookFinger;
    engine::Ref<game::Player> player;
};

}  // namespace autoplay
