#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/math/Vector3.h"
#include "engine/nav/NavPath.h"

namespace engine {

class NavMesh;

// Walks its object over the navigation mesh towards a destination, every frame, by scaled time:
// up and down stairs, round walls, turning to face where it goes. Disabling the component stops
// it where it stands; it keeps its destination and sets off again when enabled. While disabled
// the object may be moved freely (parked somewhere): on enabling, the agent starts from wherever
// the object then is.
class NavMeshAgent : public Component {
public:
    NavMeshAgent();
    ~NavMeshAgent() override;

    float Speed = 3.5f;             // top speed, metres per second
    float Acceleration = 8.0f;      // metres per second squared
    float AngularSpeed = 120.0f;    // turning, degrees per second
    float StoppingDistance = 0.0f;  // metres short of the destination where the agent halts
    bool AutoBraking = true;        // slow down to halt there instead of running into it
    bool UpdateRotation = true;     // turn the object to face its movement
    float BaseOffset = 0.0f;        // height of the object's origin above the mesh, metres

    // Sets where to walk. The point is moved onto the mesh; when it is not near the mesh the
    // agent keeps its last path and false is returned. A disabled agent keeps the destination
    // and plans its path when enabled; so does an agent while there is no mesh yet (false is
    // returned then). An unreachable point sends the agent as near as it can get (PathStatus
    // Partial).
    bool SetDestination(Vector3 target);
    // Moves the agent at once to the point of the mesh nearest `position`, enabled or not, and
    // drops its path and destination. False, and nothing moves, when no mesh is near it.
    bool Warp(Vector3 position);
    // Forgets the destination; the agent halts.
    void ResetPath();

    Vector3 Destination() const { return destination; }
    bool HasDestination() const { return hasDestination; }
    // A path is there (complete or partial) for the agent to follow.
    bool HasPath() const { return pathStatus != NavPathStatus::Invalid; }
    NavPathStatus PathStatus() const { return pathStatus; }
    // Metres left along the path to its end; 0 without a path.
    float RemainingDistance() const;
    // The corners still ahead, the end of the path last.
    const std::vector<Vector3>& Corners() const { return corners; }
    // Holding still on its path (true) keeps path and destination but does not move.
    bool IsStopped() const { return stopped; }
    void SetStopped(bool value);
    // Metres per second of the last step.
    Vector3 Velocity() const { return velocity; }
    // The agent stands on the current mesh.
    bool IsOnNavMesh() const;

protected:
    void OnEnabled() override;
    void OnDisabled() override;
    void OnFrame() override;

private:
    // Finds the agent's polygon under the object; false (logged once) when there is none.
    bool Place(bool report);
    // Plans the path from the agent's place to the destination.
    void Plan();
    // The mesh it was placed on is still the current one and the object has not been moved.
    bool PlacementCurrent() const;
    void RefreshCorners();
    Vector3 OnSurface(const NavMesh& mesh) const;
    void WritePosition(Vector3 onMesh);
    void Halt();
    std::string Describe() const;

    // Detour's corridor of polygons the agent walks through, and what it hands back when asked
    // for its corners (kept, so the two asks of every frame allocate nothing). In the source, so
    // this header needs no Detour.
    struct Walk;
    std::unique_ptr<Walk> walk;
    bool corridorReady = false;
    bool placed = false;
    std::uint64_t placedGeneration = 0;
    Vector3 writtenPosition;  // where this agent last put its object
    Vector3 surfacePosition;  // the point of the mesh under it

    Vector3 destination;
    bool hasDestination = false;
    NavPathStatus pathStatus = NavPathStatus::Invalid;
    std::vector<Vector3> corners;
    // The gates' state the path was planned with: a door opening or shutting since means a new plan.
    std::uint64_t plannedGateVersion = 0;

    float currentSpeed = 0.0f;
    Vector3 velocity;
    bool stopped = false;

    bool reportedNoMesh = false;
    bool reportedOffMesh = false;
    bool reportedBadDestination = false;
};

}  // namespace engine
