/*
 * Moves an object over the navigation mesh by holding a corridor of polygons and pushing a
 * position along it each frame. Plan turns the destination into a corridor, RefreshCorners turns
 * the corridor into corners, and OnFrame spends the frame's step on those corners and writes the
 * result to the transform. Placement comes first: Plan starts from the polygon that Place or Warp
 * set, and a rebuilt mesh or an object moved by other code makes that placement stale. A new gate
 * version makes the path stale in the same way.
 */
#include "engine/nav/NavMeshAgent.h"

#include <DetourPathCorridor.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/nav/NavMesh.h"
#include "engine/nav/NavMeshDetour.h"
#include "engine/nav/NavigationWorld.h"
#include "engine/nav/PathFollower.h"

namespace engine {

namespace {

// An object moved by someone else by more than this is taken as placed anew.
constexpr float MOVED_ELSEWHERE = 1e-3f;

std::string Format(Vector3 v) {
    char text[64];
    std::snprintf(text, sizeof text, "(%.2f, %.2f, %.2f)", static_cast<double>(v.x), static_cast<double>(v.y),
                  static_cast<double>(v.z));
    return text;
}

Vector3 Position(const float* raw) { return {raw[0], raw[1], raw[2]}; }

}  // namespace

std::string NavMeshAgent::Describe() const { return "NavMeshAgent on '" + Object().Name() + "'"; }

struct NavMeshAgent::Walk {
    dtPathCorridor corridor;
    std::vector<float> rawCorners;
    std::vector<unsigned char> cornerFlags;
    std::vector<NavPolygonRef> cornerPolygons;
};

// `walk` is declared before `corridorReady`, so it exists when the corridor is set up here. If
// that fails, Place and Warp refuse and the agent stays put.
NavMeshAgent::NavMeshAgent()
    : walk(std::make_unique<Walk>()), corridorReady(walk->corridor.init(NavMesh::MAX_PATH_POLYGONS)) {}

NavMeshAgent::~NavMeshAgent() = default;

void NavMeshAgent::OnEnabled() {
    Halt();
    // The object may have been parked anywhere while the agent was off: start from there. Quietly:
    // at a scene load the mesh is only built at the start of the next frame.
    placed = false;
    if (NavigationWorld::Mesh() != nullptr && Place(false) && hasDestination) Plan();
}

void NavMeshAgent::OnDisabled() { Halt(); }

void NavMeshAgent::Halt() {
    currentSpeed = 0.0f;
    velocity = Vector3::Zero();
}

// Polygon references only mean something in the mesh they came from, so a placement from an
// earlier generation does not count.
bool NavMeshAgent::IsOnNavMesh() const {
    return placed && placedGeneration == NavigationWorld::Generation() && NavigationWorld::Mesh() != nullptr;
}

bool NavMeshAgent::PlacementCurrent() const {
    return IsOnNavMesh() && Vector3::Distance(GetTransform().Position(), writtenPosition) <= MOVED_ELSEWHERE;
}

bool NavMeshAgent::Place(bool report) {
    placed = false;
    NavMesh* mesh = NavigationWorld::Mesh();
    if (mesh == nullptr || !corridorReady) {
        if (report && !reportedNoMesh) Log::Warning(Describe() + ": there is no navigation mesh; it stands still");
        reportedNoMesh = reportedNoMesh || report;
        return false;
    }
    reportedNoMesh = false;
    // The mesh is searched at the feet: with the origin at y = 1 and a BaseOffset of 1, that is y
    // = 0.
    const Vector3 feet = GetTransform().Position() - Vector3::Up() * BaseOffset;
    NavPolygonRef polygon = 0;
    Vector3 onMesh;
    if (!mesh->Locate(feet, polygon, onMesh)) {
        if (report && !reportedOffMesh) {
            Log::Warning(Describe() + ": " + Format(feet) + " is not on the navigation mesh; it stands still");
        }
        reportedOffMesh = reportedOffMesh || report;
        return false;
    }
    reportedOffMesh = false;
    // Shrinks the corridor to this one polygon, so a caller with a destination has to call Plan
    // afterwards.
    walk->corridor.reset(polygon, &onMesh.x);
    placed = true;
    placedGeneration = NavigationWorld::Generation();
    WritePosition(onMesh);
    return true;
}

Vector3 NavMeshAgent::OnSurface(const NavMesh& mesh) const {
    // The corridor keeps a height only as good as Detour's lookup, which fails along polygon
    // edges and then holds an old one; take the surface's own.
    const dtPathCorridor& corridor = walk->corridor;
    Vector3 at = Position(corridor.getPos());
    mesh.SurfaceHeight(corridor.getFirstPoly(), at, at.y);
    return at;
}

// Keeps the recorded position in step with the transform; moving the object without this would
// make PlacementCurrent take it as moved by someone else.
void NavMeshAgent::WritePosition(Vector3 onMesh) {
    surfacePosition = onMesh;
    writtenPosition = onMesh + Vector3::Up() * BaseOffset;
    GetTransform().SetPosition(writtenPosition);
}

void NavMeshAgent::Plan() {
    corners.clear();
    pathStatus = NavPathStatus::Invalid;
    NavMesh* mesh = NavigationWorld::Mesh();
    if (mesh == nullptr || !placed) return;
    const Vector3 from = surfacePosition;
    // Noted even when planning fails, so OnFrame does not repeat a hopeless search on every frame;
    // a gate change brings another try.
    plannedGateVersion = NavigationWorld::GateVersion();
    dtPathCorridor& corridor = walk->corridor;
    const NavMesh::Corridor route = mesh->PlanCorridor(corridor.getFirstPoly(), from, destination);
    if (route.Status == NavPathStatus::Invalid) {
        corridor.reset(corridor.getFirstPoly(), &from.x);
        return;
    }
    // The corridor's target is the route's end and not the destination, because a partial route
    // stops short and the target must lie in the last polygon.
    corridor.setCorridor(&route.End.x, route.Polygons.data(), static_cast<int>(route.Polygons.size()));
    pathStatus = route.Status;
    RefreshCorners();
}

void NavMeshAgent::RefreshCorners() {
    corners.clear();
    NavMesh* mesh = NavigationWorld::Mesh();
    if (mesh == nullptr || pathStatus == NavPathStatus::Invalid) return;
    Walk& held = *walk;
    held.rawCorners.resize(static_cast<size_t>(NavMesh::MAX_CORNERS) * 3);
    held.cornerFlags.resize(static_cast<size_t>(NavMesh::MAX_CORNERS));
    held.cornerPolygons.resize(static_cast<size_t>(NavMesh::MAX_CORNERS));
    NavMesh::Detour& library = mesh->Library();
    const int count =
        held.corridor.findCorners(held.rawCorners.data(), held.cornerFlags.data(), held.cornerPolygons.data(),
                                  NavMesh::MAX_CORNERS, library.query.get(), &library.filter);
    corners.reserve(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) corners.push_back(Position(&held.rawCorners[static_cast<size_t>(i) * 3]));
}

float NavMeshAgent::RemainingDistance() const {
    if (pathStatus == NavPathStatus::Invalid || !placed) return 0.0f;
    return PathFollower::RemainingDistance(surfacePosition, corners);
}

bool NavMeshAgent::SetDestination(Vector3 target) {
    NavMesh* mesh = NavigationWorld::Mesh();
    if (mesh != nullptr) {
        Vector3 onMesh;
        if (!mesh->ClosestPoint(target, onMesh)) {
            // Asked every frame while the target is out of reach: say it once per spell.
            if (!reportedBadDestination) {
                Log::Warning(Describe() + ": destination " + Format(target) +
                             " is not near the navigation mesh; keeping the last path");
            }
            reportedBadDestination = true;
            return false;
        }
    }
    reportedBadDestination = false;
    // Worked out before `destination` is overwritten, since it compares the two. An agent given
    // the same point every frame then keeps its path unless it was moved, the mesh was rebuilt or
    // a gate changed.
    const bool unchanged = hasDestination && Vector3::Distance(target, destination) < 1e-4f &&
                           pathStatus != NavPathStatus::Invalid && PlacementCurrent() &&
                           plannedGateVersion == NavigationWorld::GateVersion();
    destination = target;
    hasDestination = true;
    if (mesh == nullptr) return false;
    if (unchanged || !IsActiveAndEnabled()) return true;
    if (!PlacementCurrent() && !Place(true)) return false;
    Plan();
    return pathStatus != NavPathStatus::Invalid;
}

// Takes a point on the mesh, so unlike Place it does not subtract BaseOffset. The search comes
// before any change, which is why a failed warp moves nothing.
bool NavMeshAgent::Warp(Vector3 position) {
    NavMesh* mesh = NavigationWorld::Mesh();
    NavPolygonRef polygon = 0;
    Vector3 onMesh;
    if (mesh == nullptr || !corridorReady || !mesh->Locate(position, polygon, onMesh)) {
        Log::Warning(Describe() + ": cannot warp to " + Format(position) + ", which is not on the navigation mesh");
        return false;
    }
    walk->corridor.reset(polygon, &onMesh.x);
    placed = true;
    placedGeneration = NavigationWorld::Generation();
    reportedOffMesh = false;
    WritePosition(onMesh);
    // Comes after WritePosition, because ResetPath puts the corridor at `surfacePosition`;
    // earlier, that would pair the new polygon with the old point.
    ResetPath();
    Halt();
    return true;
}

void NavMeshAgent::ResetPath() {
    hasDestination = false;
    pathStatus = NavPathStatus::Invalid;
    corners.clear();
    if (placed) walk->corridor.reset(walk->corridor.getFirstPoly(), &surfacePosition.x);
}

void NavMeshAgent::SetStopped(bool value) {
    stopped = value;
    if (stopped) Halt();
}

void NavMeshAgent::OnFrame() {
    // Has to come before any use of the corridor, whose polygon may belong to an older mesh or lie
    // far from where the object now is.
    if (!PlacementCurrent()) {
        Halt();
        if (!Place(true)) return;
        if (hasDestination) Plan();
    } else if (hasDestination && plannedGateVersion != NavigationWorld::GateVersion()) {
        Plan();
    }
    const float deltaTime = Time::DeltaTime();
    // A paused clock gives a step of 0, which the velocity below would divide by.
    if (pathStatus == NavPathStatus::Invalid || stopped || deltaTime <= 0.0f) {
        Halt();
        return;
    }
    NavMesh& mesh = *NavigationWorld::Mesh();
    NavMesh::Detour& library = mesh.Library();

    RefreshCorners();
    const Vector3 start = surfacePosition;
    const PathFollower::Motion motion{Speed, Acceleration, StoppingDistance, AutoBraking};
    const float remaining = PathFollower::RemainingDistance(start, corners);
    currentSpeed = PathFollower::NextSpeed(currentSpeed, remaining, motion, deltaTime);
    float left = PathFollower::StepLength(currentSpeed, remaining, motion, deltaTime);

    // Corner by corner, so a long step never cuts across a wall between two of them.
    Vector3 end = start;
    // With 0.5 m to go and segments of 0.3 m and 1 m, the first pass reaches its corner and the
    // second covers the last 0.2 m. RefreshCorners must not be called inside, as it would empty
    // the list being walked.
    for (const Vector3& corner : corners) {
        if (left <= 0.0f) break;
        const float segment = Vector3::Distance(end, corner);
        const Vector3 next = segment <= left ? corner : Vector3::MoveTowards(end, corner, left);
        left -= std::min(segment, left);
        walk->corridor.movePosition(&next.x, library.query.get(), &library.filter);
        // Read back from the corridor, since Detour keeps the move on the mesh and may stop it
        // short of `next`.
        end = OnSurface(mesh);
    }
    velocity = (end - start) / deltaTime;
    WritePosition(end);
    if (UpdateRotation) {
        Transform& transform = GetTransform();
        transform.SetRotation(PathFollower::TurnTowards(transform.Rotation(), end - start, AngularSpeed, deltaTime));
    }
    // Brings the corners in line with the new position for whoever asks for them or the remaining
    // distance before the next frame.
    RefreshCorners();
}

}  // namespace engine
